#pragma once
// The form view of a skill's private configuration: the form definition filled with the values now
// stored in the configuration files (or their templates), with the skill's state.
#include <filesystem>
#include <string>
#include <string_view>

#include "common/json.h"
#include "common/result.h"
#include "skills_registry/private_config.h"
#include "skills_registry/private_config_records.h"
#include "skills_registry/types.h"

namespace vorendale::skills_registry::private_config {

namespace fs = std::filesystem;

// Shown when the form definition's description is empty or blank.
inline constexpr std::string_view kDefaultFormDescription =
    "这些字段仅保存在本机，不会被上传、不会主动被 AI 读取。";

// A whole file as one JSON document of any kind. Errors: "Failed to read {path}: {reason}" (invalid
// UTF-8 included), "Failed to parse {path}: {reason at line L column C}".
Result<json::Value> read_json_file(const fs::path& path);

// The document a form file starts from: the stored file, else its declared template, else
// "<file>.template", else an empty object. The first of them that exists is read.
Result<json::Value> load_json_file_for_form(const fs::path& storage_dir, const std::string& file,
                                            const SkillPrivateConfigDeclaration& declaration);

// The value at a dotted key path as the form shows it; "" when the path leads nowhere.
std::string read_value_as_string(const json::Value& document, std::string_view path);

// What the form view and the save start from: the declaration, the install and storage folders and
// the form definition, every name checked to stay inside the skill folder.
struct FormSkill {
  SkillPrivateConfigDeclaration declaration;
  fs::path install_dir;
  fs::path storage_dir;
  FormDefinition definition;
};
// Errors: "Skill {code} does not require private config", and those of resolving the install folder
// and loading the form definition.
Result<FormSkill> open_form_skill(const SkillRegistryEntry& entry, const fs::path& home);

// Errors: those of open_form_skill and of reading the configuration files.
Result<SkillPrivateConfigForm> get_private_config_form(const SkillRegistryEntry& entry, const fs::path& home);

}  // namespace vorendale::skills_registry::private_config
