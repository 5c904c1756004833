/*
 * Builds a throwaway skills environment for tests and reads its state back. The constructor writes
 * a stub validator and an empty manifest into the resource folder; each run of the stub adds a
 * line to a log, and validator_runs counts those lines. invoke_cli hands the same HOME and
 * resource folder to the command line program, so both work on one set of files.
 */
#include "import_rig.h"

#include <algorithm>
#include <vector>

namespace vorendale::skills_registry::testing {

namespace {
// The log sits beside the script, not in the skill, so a run leaves the judged folder unchanged.
// It is opened for appending because each run is a new process.
const char kStubValidator[] = R"(import json, os, sys
skill = sys.argv[1]
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "runs.log"), "a") as log:
    log.write(skill + "\n")
blocked = os.path.exists(os.path.join(skill, "BLOCKED"))
print(json.dumps({"completeness": {"passed": not blocked, "issues": []},
                  "security": {"status": "pass", "risk_level": None, "findings": []}}))
)";

fs::path script_dir(const Resources& resources) {
  return resources.root() / "skills-builtin/skill-validator/scripts";
}
}  // namespace

ImportRig::ImportRig() {
  write_text(script_dir(resources) / "validate.py", kStubValidator);
  resources.write_manifest(R"({"skills": []})");
  // The system interpreter as the shipped one: a version manager's shim in PATH can take seconds
  // to start.
  if (fs::exists("/usr/bin/python3")) {
    fs::create_directories(resources.root() / "python/bin");
    fs::create_symlink("/usr/bin/python3", resources.root() / "python/bin/python3");
  }
}

int ImportRig::validator_runs() const {
  const fs::path log = script_dir(resources) / "runs.log";
  return fs::exists(log) ? static_cast<int>(read_lines(log).size()) : 0;
}

void ImportRig::break_manifest() const { resources.write_manifest("{ not json"); }

process::RunOutput invoke_cli(const ImportRig& rig, const std::string& command, const std::string& args) {
  process::RunOptions options;
  options.set_env = {{"HOME", rig.home.home().string()},
                     {"VORENDALE_RESOURCE_DIR", rig.resources.dir.path().string()}};
  options.timeout = std::chrono::seconds(60);
  auto ran = process::run({VORENDALE_CLI_PATH, "invoke", command, args}, options);
  if (!ran) throw std::runtime_error(ran.error());
  return *ran;
}

std::string tree_snapshot(const fs::path& root) {
  std::vector<std::string> lines;
  std::error_code ec;
  // A missing root sets ec at once, so the loop body never runs and the snapshot is empty.
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string rel = fs::relative(it->path(), root).string();
    // The link test comes first because is_directory follows links: a link to a folder would
    // otherwise be listed as a folder and its target lost.
    if (it->is_symlink())
      lines.push_back(rel + " -> " + fs::read_symlink(it->path()).string());
    else if (it->is_directory())
      lines.push_back(rel + "/");
    else
      lines.push_back(rel + " = " + read_text(it->path()));
  }
  std::sort(lines.begin(), lines.end());
  std::string out;
  for (const auto& line : lines) out += line + "\n";
  return out;
}

size_t entry_count(const fs::path& dir) {
  std::error_code ec;
  size_t n = 0;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) ++n;
  return n;
}

}  // namespace vorendale::skills_registry::testing
