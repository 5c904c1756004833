/*
 * Builds the test data for skills: SKILL.md text, skill folders, registry entries and a registry
 * on disk, plus small readers for checking results. Entries from make_entry are usually adjusted
 * by a test and then saved with write_registry, which goes through the real registry store so that
 * the file has the form the program reads.
 */
#include "skills_fixture.h"

#include <fstream>

#include "skills_registry/registry_store.h"

namespace vorendale::skills_registry::testing {

// The values go in unquoted, so one containing ": " makes invalid YAML. `extra` is placed right
// before the closing line and must end with a newline, as in "version: 1.0.0\n".
std::string skill_md(const std::string& name, const std::string& description, const std::string& extra) {
  return "---\nname: " + name + "\ndescription: " + description + "\n" + extra + "---\n\n# " + name + "\n";
}

// Returns the skill's folder, not the path of the SKILL.md in it.
fs::path write_skill(const fs::path& root, const std::string& code, const std::string& skill_md_text) {
  write_text(root / code / "SKILL.md", skill_md_text);
  return root / code;
}

SkillRegistryEntry make_entry(const std::string& code, const std::string& status, const fs::path& home,
                              const fs::path& root) {
  SkillRegistryEntry entry;
  entry.id = code;
  entry.code = code;
  entry.name = code;
  entry.description = "about " + code;
  entry.version = "1.0.0";
  entry.status = status;
  entry.source_type = "external_imported";
  entry.tags = {"自建"};
  entry.install_path = runtime_paths::to_display_path(root / code, home);
  // Fixed times keep the written registry the same from run to run.
  entry.created_at = entry.installed_at = entry.updated_at = "2026-01-02T03:04:05+00:00";
  entry.last_validated_at = entry.created_at;
  entry.validation = {20, "medium", "Initialized from local skill directory"};
  entry.metadata_raw = json::Json{{"name", code}, {"description", "about " + code}};
  return entry;
}

void write_registry(const SkillRuntimePaths& paths, const std::vector<SkillRegistryEntry>& entries) {
  fs::create_directories(paths.root_dir);
  SkillRegistry registry;
  registry.updated_at = "2026-01-02T03:04:05+00:00";
  registry.skills = entries;
  auto written = registry_store::write_registry_atomically(paths, registry);
  // A failed setup throws, so the test stops here instead of failing later for an unclear reason.
  if (!written) throw std::runtime_error(written.error());
}

std::vector<std::string> codes_of(const std::vector<SkillRegistryEntry>& entries) {
  std::vector<std::string> codes;
  for (const auto& entry : entries) codes.push_back(entry.code);
  return codes;
}

// A file that cannot be opened gives an empty list, and a final newline adds no empty line.
std::vector<std::string> read_lines(const fs::path& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

void Resources::write_manifest(const std::string& json_text) const {
  write_text(root() / "skills-manifest.json", json_text);
}

void Resources::add_builtin(const std::string& code) const {
  write_skill(root() / "skills-builtin", code, skill_md(code, "built-in " + code));
}

}  // namespace vorendale::skills_registry::testing
