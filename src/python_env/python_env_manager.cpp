/*
 * Checks a bundled Python and its pip, and runs pip once for each skill folder that has a
 * requirements.txt. The three paths are derived from the resource folder without looking at the
 * disk, so `verify` is what shows whether they lead to working programs. Progress and per-skill
 * failures go to the console, while a Result error is kept for a failed check or a skills folder
 * that cannot be read.
 */
#include "python_env/python_env_manager.h"

#include <fmt/format.h>

#include "common/console.h"
#include "common/process.h"
#include "common/python_layout.h"
#include "common/unicode.h"

namespace vorendale {

namespace fs = std::filesystem;

// Bytes that are not valid UTF-8 are repaired before escaping, so the result can be printed. The
// name a"b\c comes out as "a\"b\\c".
std::string quoted_form(const fs::path& path) {
  std::string out = "\"";
  for (char c : unicode::make_valid_utf8(path.native())) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

PythonEnvManager PythonEnvManager::from_resource_dir(const fs::path& resources) {
  PythonEnvManager manager;
  manager.python_home_ = python_layout::home(resources);
  manager.python_path_ = python_layout::python(resources);
  manager.pip_path_ = python_layout::pip(resources);
  return manager;
}

namespace {

// Looks at the entry itself and does not follow links: a dangling symlink counts as existing, and
// is then reported by the version check instead of as "not found".
bool entry_exists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

// Runs `program --version`; prints "✓ {label} verified: {version}" on success.
Result<void> check_version(const fs::path& program, std::string_view label) {
  auto ran = process::run({program.string(), "--version"});
  // The two messages separate a run that gave no result from a program that ran and reported
  // failure.
  if (!ran) return fail(fmt::format("Failed to get {} version", label));
  if (!ran->success()) return fail(fmt::format("Failed to execute {}", label));
  console::out(
      fmt::format("✓ {} verified: {}", label, unicode::trim(unicode::make_valid_utf8(ran->stdout_text))));
  return {};
}

}  // namespace

// Existence is tested for both programs before either is started, so a missing pip is reported
// without running Python.
Result<void> PythonEnvManager::verify() const {
  if (!entry_exists(python_path_))
    return fail(fmt::format("Python executable not found at {}", quoted_form(python_path_)));
  if (!entry_exists(pip_path_))
    return fail(fmt::format("pip executable not found at {}", quoted_form(pip_path_)));
  if (auto ok = check_version(python_path_, "Python"); !ok) return ok;
  return check_version(pip_path_, "pip");
}

Result<std::vector<std::string>> PythonEnvManager::install_all_skills(const fs::path& skills_dir) const {
  std::error_code ec;
  // A missing skills folder is no error: the caller gets an empty list and a console warning.
  if (!fs::exists(skills_dir, ec)) {
    console::out(fmt::format("⚠️  Skills directory does not exist: {}", quoted_form(skills_dir)));
    return std::vector<std::string>{};
  }
  console::out(fmt::format("Scanning Skills directory: {}", quoted_form(skills_dir)));
  fs::directory_iterator it(skills_dir, ec);
  if (ec) return fail("Failed to read skills dir");

  std::vector<std::string> installed;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) return fail(ec.message());
    std::error_code type_ec;
    // This test follows symlinks, so a link to a folder counts as a skill. An entry whose type
    // cannot be read gives false and is passed over.
    if (!it->is_directory(type_ec)) continue;
    const std::string raw_name = it->path().filename().native();
    // Console lines show "unknown" for a folder name that is not valid UTF-8, while the returned
    // list holds the repaired name.
    const std::string name = unicode::is_valid_utf8(raw_name) ? raw_name : "unknown";
    const fs::path requirements = it->path() / "requirements.txt";
    if (fs::exists(requirements, type_ec)) {
      console::out(fmt::format("Installing requirements for {}...", name));
      process::RunOptions options;
      // PYTHONHOME tells the interpreter where its standard library is, so pip works with the
      // bundled one and not with a value inherited from the user's environment.
      options.set_env = {{"PYTHONHOME", python_home_.string()}};
      auto ran = process::run({pip_path_.string(), "install", "--quiet", "--no-warn-script-location", "-r",
                               requirements.string()},
                              options);
      std::string error;
      if (!ran) {
        error = "Failed to install requirements";
      } else if (!ran->success()) {
        error = fmt::format("pip install failed for {}: {}", name,
                            unicode::trim(unicode::make_valid_utf8(ran->stderr_text)));
      }
      if (!error.empty()) {
        console::err(fmt::format("⚠️  Failed to install {}: {}", quoted_form(name), error));
        // One failed install does not stop the others; the folder is just left out of the result.
        continue;
      }
      console::out(fmt::format("  ✓ Dependencies installed for {}", name));
    }
    // Folders without a requirements.txt arrive here too. Given three folders, one with no
    // requirements, one installed and one failed, the list has two names and the closing line says
    // 2.
    installed.push_back(unicode::make_valid_utf8(raw_name));
  }
  if (!installed.empty())
    console::out(fmt::format("✓ Installed dependencies for {} Skills", installed.size()));
  return installed;
}

}  // namespace vorendale
