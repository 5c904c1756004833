#pragma once
// The records the private-configuration commands exchange with the skills page: the form as shown,
// one submitted value, and the answer of the initialisation.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/json.h"
#include "skills_registry/types.h"

namespace vorendale::skills_registry {

struct SkillPrivateConfigFormField {
  std::string path;
  std::string label;
  std::string value;
  std::string example;

  static constexpr std::array<std::string_view, 4> kFields{"path", "label", "value", "example"};
  bool operator==(const SkillPrivateConfigFormField&) const = default;
};

struct SkillPrivateConfigFormFile {
  std::string file;
  std::string label;
  std::string description;
  std::vector<SkillPrivateConfigFormField> fields;

  static constexpr std::array<std::string_view, 4> kFields{"file", "label", "description", "fields"};
  bool operator==(const SkillPrivateConfigFormFile&) const = default;
};

struct SkillPrivateConfigForm {
  std::string skill_code;
  std::string title;
  std::string description;
  std::optional<std::string> storage_dir;
  std::string selected_file;
  std::vector<SkillPrivateConfigFormFile> files;
  SkillPrivateConfigState private_config;

  static constexpr std::array<std::string_view, 7> kFields{
      "skillCode", "title", "description", "storageDir", "selectedFile", "files", "privateConfig"};
};

// One value sent by the form.
struct SkillPrivateConfigFormInput {
  std::string file;
  std::string path;
  std::string value;

  static constexpr std::array<std::string_view, 3> kFields{"file", "path", "value"};
};

struct SkillPrivateConfigActionResult {
  std::string skill_code;
  std::optional<std::string> opened_path;
  std::vector<std::string> initialized_files;
  SkillPrivateConfigState private_config;

  static constexpr std::array<std::string_view, 4> kFields{"skillCode", "openedPath", "initializedFiles",
                                                           "privateConfig"};
};

json::OrderedJson to_json(const SkillPrivateConfigFormField& value);
json::OrderedJson to_json(const SkillPrivateConfigFormFile& value);
json::OrderedJson to_json(const SkillPrivateConfigForm& value);
json::OrderedJson to_json(const SkillPrivateConfigActionResult& value);

}  // namespace vorendale::skills_registry
