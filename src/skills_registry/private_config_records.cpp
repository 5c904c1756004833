/*
 * Turns the private-configuration records into JSON objects whose keys keep the order in which
 * they are written. Plain members go through put, while nested records and lists of records are
 * converted by their own to_json first, from the form down to its files and their fields.
 */
#include "skills_registry/private_config_records.h"

#include "skills_registry/record_fields.h"

namespace vorendale::skills_registry {

using record_fields::put;

namespace {

template <class Items>
json::OrderedJson to_json_array(const Items& items) {
  // Starting from an explicit array makes an empty list come out as [] and not as null.
  json::OrderedJson out = json::OrderedJson::array();
  // The call depends on the item type, so the overload is looked up in the item's namespace at
  // instantiation; that is how the overloads defined further down are found.
  for (const auto& item : items) out.push_back(to_json(item));
  return out;
}

}  // namespace

json::OrderedJson to_json(const SkillPrivateConfigFormField& value) {
  const auto& f = SkillPrivateConfigFormField::kFields;
  json::OrderedJson out = json::OrderedJson::object();
  put(out, f[0], value.path);
  put(out, f[1], value.label);
  put(out, f[2], value.value);
  put(out, f[3], value.example);
  return out;
}

json::OrderedJson to_json(const SkillPrivateConfigFormFile& value) {
  const auto& f = SkillPrivateConfigFormFile::kFields;
  json::OrderedJson out = json::OrderedJson::object();
  put(out, f[0], value.file);
  put(out, f[1], value.label);
  put(out, f[2], value.description);
  out[std::string(f[3])] = to_json_array(value.fields);
  return out;
}

json::OrderedJson to_json(const SkillPrivateConfigForm& value) {
  const auto& f = SkillPrivateConfigForm::kFields;
  json::OrderedJson out = json::OrderedJson::object();
  put(out, f[0], value.skill_code);
  put(out, f[1], value.title);
  put(out, f[2], value.description);
  put(out, f[3], value.storage_dir);
  put(out, f[4], value.selected_file);
  out[std::string(f[5])] = to_json_array(value.files);
  out[std::string(f[6])] = to_json(value.private_config);
  return out;
}

json::OrderedJson to_json(const SkillPrivateConfigActionResult& value) {
  const auto& f = SkillPrivateConfigActionResult::kFields;
  json::OrderedJson out = json::OrderedJson::object();
  put(out, f[0], value.skill_code);
  // When no path was opened, the key is still written, with null as its value.
  put(out, f[1], value.opened_path);
  put(out, f[2], value.initialized_files);
  out[std::string(f[3])] = to_json(value.private_config);
  return out;
}

}  // namespace vorendale::skills_registry
