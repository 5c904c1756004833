#pragma once
// Where the names a skill package gives its private configuration may lead: the storage folder, the
// form definition, the configuration files and their templates must all stay inside the skill's own
// folder. A name that is absolute, or whose ".." steps climb out, makes the declaration unusable.
#include <filesystem>
#include <string>
#include <vector>

#include "common/result.h"
#include "skills_registry/private_config.h"
#include "skills_registry/types.h"

namespace vorendale::skills_registry::private_config {

namespace fs = std::filesystem;

// True when `path` is `base` or lies below it, after resolving "." and ".." without touching the
// file system.
bool lies_within(const fs::path& path, const fs::path& base);

// A name of the declaration (or of the form's files, when `form` is given) that leaves the skill
// folder, with the path it leads to.
struct EscapingName {
  std::string name;
  fs::path path;
};
// The storage folder and form names first, then required files, templates and the form's files.
std::vector<EscapingName> names_outside_skill(const fs::path& install_dir,
                                              const SkillPrivateConfigDeclaration& declaration,
                                              const FormDefinition* form);

// Fails with "Private config path {path} is outside the skill folder {install_dir}" for the first
// escaping name; nothing is touched before this check.
Result<void> require_names_inside(const fs::path& install_dir,
                                  const SkillPrivateConfigDeclaration& declaration,
                                  const FormDefinition* form);

// resolve_install_path, then require_names_inside for the declaration's own names.
Result<fs::path> resolve_checked_install_dir(const SkillRegistryEntry& entry,
                                             const SkillPrivateConfigDeclaration& declaration,
                                             const fs::path& home);
// load_form_definition, then require_names_inside for the form's files as well.
Result<FormDefinition> load_checked_form_definition(const fs::path& install_dir,
                                                    const SkillPrivateConfigDeclaration& declaration);

// Creates the storage folder with its missing parents. Error: "Failed to create {path}: {reason}".
Result<void> create_storage_dir(const fs::path& storage_dir);

// Turns `state` into the "invalid" state that names the escaping names.
void mark_names_outside(SkillPrivateConfigState& state, const std::vector<EscapingName>& names);

}  // namespace vorendale::skills_registry::private_config
