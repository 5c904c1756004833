#pragma once
// A skill's private configuration: its declaration in the front matter, its form definition, and
// the state that says whether the configuration is complete.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/json.h"
#include "common/record.h"
#include "common/result.h"
#include "skills_registry/types.h"

namespace vorendale::skills_registry::private_config {

namespace fs = std::filesystem;

struct SkillPrivateConfigTemplateFile {
  std::string target;
  std::string template_name;
  bool operator==(const SkillPrivateConfigTemplateFile&) const = default;
};

struct SkillPrivateConfigDeclaration {
  bool required = false;
  std::optional<std::string> schema_path;
  std::optional<std::string> form_path;
  std::optional<std::string> storage_dir;
  std::optional<std::string> entry_type;
  std::optional<bool> ui_supported;
  std::optional<bool> fallback_supported;
  std::optional<std::string> exposure;
  std::vector<std::string> required_files;
  std::vector<SkillPrivateConfigTemplateFile> template_files;
  std::optional<std::string> validator;
};

struct FormDefinitionField {
  std::string path;
  std::string label;
  std::string example;
  bool required = false;
  std::optional<json::Value> expected_value;  // kept as parsed: 1 and 1.0 stay different

  static constexpr std::string_view kWhat = "struct FormDefinitionField";
  static constexpr std::size_t kMinArrayLength = 2;
  static constexpr auto kFields =
      std::tuple{record::required("path", &FormDefinitionField::path),
                 record::required("label", &FormDefinitionField::label),
                 record::defaulted("example", &FormDefinitionField::example),
                 record::defaulted("required", &FormDefinitionField::required),
                 record::optional("expectedValue", &FormDefinitionField::expected_value)};
};

struct FormDefinitionFile {
  std::string file;
  std::string label;
  std::string description;
  bool required = false;
  std::vector<FormDefinitionField> fields;

  static constexpr std::string_view kWhat = "struct FormDefinitionFile";
  static constexpr std::size_t kMinArrayLength = 2;
  static constexpr auto kFields =
      std::tuple{record::required("file", &FormDefinitionFile::file),
                 record::required("label", &FormDefinitionFile::label),
                 record::defaulted("description", &FormDefinitionFile::description),
                 record::defaulted("required", &FormDefinitionFile::required),
                 record::defaulted("fields", &FormDefinitionFile::fields)};
};

struct FormDefinition {
  std::string title;
  std::string description;
  std::vector<FormDefinitionFile> files;

  static constexpr std::string_view kWhat = "struct FormDefinition";
  static constexpr auto kFields = std::tuple{record::required("title", &FormDefinition::title),
                                             record::defaulted("description", &FormDefinition::description),
                                             record::required("files", &FormDefinition::files)};
};

// "true"/"yes"/"1" and "false"/"no"/"0" (trimmed, ASCII case folded); anything else is absent.
std::optional<bool> parse_optional_bool(const json::Json* value);
SkillPrivateConfigDeclaration parse_private_config_declaration(const json::Json& metadata);
// The install folder joined with the declared storage folder, or ".skilldata".
fs::path storage_dir_of(const fs::path& install_dir, const SkillPrivateConfigDeclaration& declaration);
// Declared required files plus the form's required files: sorted, each once.
std::vector<std::string> required_file_names(const std::vector<std::string>& declared,
                                             const FormDefinition* form);
// "~/rest" joined to home, an absolute path unchanged; else
// "Unable to resolve install path for skill {code}: {installPath}".
Result<fs::path> resolve_install_path(const SkillRegistryEntry& entry, const fs::path& home);

Result<FormDefinition> parse_form_definition(std::string_view text);
// Errors: "Failed to read {}: {}", "Failed to parse {}: {}", "{} does not declare any config files".
Result<FormDefinition> load_form_definition(const fs::path& install_dir,
                                            const SkillPrivateConfigDeclaration& declaration);

// The value at a dotted key path (object keys only), or nullptr.
const json::Value* lookup_key_path(const json::Value& document, std::string_view path);
// JSON equality where 1, -1 and 1.0 are numbers of three different kinds.
bool json_values_equal(const json::Value& a, const json::Value& b);

SkillPrivateConfigState not_required_state();
SkillPrivateConfigState compute_private_config_state(const fs::path& install_dir,
                                                     const SkillPrivateConfigDeclaration& declaration,
                                                     const fs::path& home);
Result<SkillPrivateConfigState> get_private_config_status(const SkillRegistryEntry& entry,
                                                          const fs::path& home);
Result<void> hydrate_private_config(SkillRegistryEntry& entry, const fs::path& home);

}  // namespace vorendale::skills_registry::private_config
