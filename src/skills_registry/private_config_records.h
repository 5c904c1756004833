/*
 * Plain data holders, each listing its JSON keys beside the matching members in kFields. A form
 * contains files and a file contains fields, so one setting is identified by a file name together
 * with a key path, and a submitted input carries that same pair back with new text. The form and
 * the initialisation result also carry the skill's state. A new member needs its entry in kFields
 * as well, or it has no declared key.
 */
#pragma once
// The records the private-configuration commands exchange with the skills page: the form as shown,
// one submitted value, and the answer of the initialisation.
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "common/json.h"
#include "common/record.h"
#include "skills_registry/types.h"

namespace vorendale::skills_registry {

struct SkillPrivateConfigFormField {
  // The dotted key path inside the file: "a.b" means key "b" of the object under "a".
  std::string path;
  std::string label;
  // Held as text whatever the JSON type in the file; saving works out the type again from the
  // submitted text.
  std::string value;
  std::string example;

  static constexpr auto kFields =
      std::tuple{record::required("path", &SkillPrivateConfigFormField::path),
                 record::required("label", &SkillPrivateConfigFormField::label),
                 record::required("value", &SkillPrivateConfigFormField::value),
                 record::required("example", &SkillPrivateConfigFormField::example)};
  bool operator==(const SkillPrivateConfigFormField&) const = default;
};

struct SkillPrivateConfigFormFile {
  std::string file;
  std::string label;
  std::string description;
  // Each path in this list is relative to the root of this one file, so the same path may occur
  // under two files without clashing.
  std::vector<SkillPrivateConfigFormField> fields;

  static constexpr auto kFields =
      std::tuple{record::required("file", &SkillPrivateConfigFormFile::file),
                 record::required("label", &SkillPrivateConfigFormFile::label),
                 record::required("description", &SkillPrivateConfigFormFile::description),
                 record::required("fields", &SkillPrivateConfigFormFile::fields)};
  bool operator==(const SkillPrivateConfigFormFile&) const = default;
};

struct SkillPrivateConfigForm {
  std::string skill_code;
  std::string title;
  std::string description;
  // Empty is a valid state, which is why the key is declared optional while its neighbours are
  // required.
  std::optional<std::string> storage_dir;
  std::string selected_file;
  std::vector<SkillPrivateConfigFormFile> files;
  SkillPrivateConfigState private_config;

  static constexpr auto kFields =
      std::tuple{record::required("skillCode", &SkillPrivateConfigForm::skill_code),
                 record::required("title", &SkillPrivateConfigForm::title),
                 record::required("description", &SkillPrivateConfigForm::description),
                 record::optional("storageDir", &SkillPrivateConfigForm::storage_dir),
                 record::required("selectedFile", &SkillPrivateConfigForm::selected_file),
                 record::required("files", &SkillPrivateConfigForm::files),
                 record::required("privateConfig", &SkillPrivateConfigForm::private_config)};
};

// One value sent by the form.
struct SkillPrivateConfigFormInput {
  // Matched as an exact string against the file names of the form definition, so "./a.json" does
  // not reach an entry called "a.json".
  std::string file;
  std::string path;
  // The raw text as typed: "42" is stored as a number and "TRUE" as a boolean, while "4.2" stays a
  // string.
  std::string value;

  static constexpr std::string_view kWhat = "struct SkillPrivateConfigFormInput";
  static constexpr auto kFields = std::tuple{record::required("file", &SkillPrivateConfigFormInput::file),
                                             record::required("path", &SkillPrivateConfigFormInput::path),
                                             record::required("value", &SkillPrivateConfigFormInput::value)};
};

struct SkillPrivateConfigActionResult {
  std::string skill_code;
  // A display path, not one to hand to the file system. It stays empty for a skill that needs no
  // private configuration.
  std::optional<std::string> opened_path;
  // Only the targets created by this very call, as display paths; files that were already there
  // are not listed.
  std::vector<std::string> initialized_files;
  // Computed after the templates were copied, so it describes the folder as the call left it.
  SkillPrivateConfigState private_config;

  static constexpr auto kFields =
      std::tuple{record::required("skillCode", &SkillPrivateConfigActionResult::skill_code),
                 record::optional("openedPath", &SkillPrivateConfigActionResult::opened_path),
                 record::required("initializedFiles", &SkillPrivateConfigActionResult::initialized_files),
                 record::required("privateConfig", &SkillPrivateConfigActionResult::private_config)};
};

}  // namespace vorendale::skills_registry
