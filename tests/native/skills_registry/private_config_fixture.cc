/*
 * Sets up on disk the skill that the private-configuration tests work on. Construction creates the
 * install folder and SKILL.md but neither a form definition nor a storage folder, so each test
 * adds just what it needs.
 */
#include "private_config_fixture.h"

#include <fmt/format.h>

namespace vorendale::skills_registry::testing {

ConfigSkill::ConfigSkill(const Declaration& declaration) {
  entry = make_entry("demo", "active", home.home(), home.paths.skills_dir);
  entry.metadata_raw["private-config-required"] = "true";
  // Applied after the default, so a declaration can override "private-config-required".
  for (const auto& [key, value] : declaration) entry.metadata_raw[key] = value;
  fs::create_directories(install_dir());
  write_text(install_dir() / "SKILL.md", skill_md("demo", "about demo"));
}

void ConfigSkill::write_form(const std::string& text) const {
  write_text(install_dir() / "private-config.form.json", text);
}

void ConfigSkill::write_config(const std::string& name, const std::string& text) const {
  write_text(storage() / name, text);
}

void ConfigSkill::register_entry() const { write_registry(home.paths, {entry}); }

std::string one_file_form(const std::string& file, const std::string& fields_json, bool required) {
  // Both texts are pasted in unescaped, so `fields_json` must be a valid JSON array and `file`
  // must need no escaping.
  return fmt::format(
      R"({{"title":"Demo","files":[{{"file":"{}","label":"Config","required":{},"fields":{}}}]}})", file,
      required ? "true" : "false", fields_json);
}

}  // namespace vorendale::skills_registry::testing
