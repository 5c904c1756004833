#pragma once
// A skill with private configuration in a fresh HOME: its registry entry (kept in memory, or written
// to the registry file), its install folder and its storage folder.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "common/json.h"
#include "skills_fixture.h"
#include "skills_registry/types.h"

namespace vorendale::skills_registry::testing {

// Front-matter keys and values.
using Declaration = std::vector<std::pair<std::string, std::string>>;

struct ConfigSkill {
  SkillsHome home;
  SkillRegistryEntry entry;

  // A skill "demo" under ~/.vorendale/skills whose front matter adds `declaration` to
  // "private-config-required: true".
  explicit ConfigSkill(const Declaration& declaration = {});

  fs::path install_dir() const { return home.paths.skills_dir / entry.code; }
  fs::path storage() const { return install_dir() / ".skilldata"; }
  // Writes private-config.form.json into the install folder.
  void write_form(const std::string& text) const;
  // Writes a file of the storage folder.
  void write_config(const std::string& name, const std::string& text) const;
  // Writes the registry file with this skill's entry.
  void register_entry() const;
};

// A form definition with one file `file` whose fields are given as JSON text.
std::string one_file_form(const std::string& file, const std::string& fields_json, bool required = false);

}  // namespace vorendale::skills_registry::testing
