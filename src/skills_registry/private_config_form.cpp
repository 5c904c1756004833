/*
 * Gathers the data for a skill's configuration form: its current state plus, for each file of the
 * form definition, the field values as text. open_form_skill first collects the declaration,
 * folders and definition; get_private_config_form then loads each document and converts its
 * fields. Values come from the stored file, else from a template, else from an empty object. A
 * document that exists but cannot be read or parsed fails the whole form.
 */
#include "skills_registry/private_config_form.h"

#include <fmt/format.h>

#include "common/files.h"
#include "common/io.h"
#include "common/unicode.h"
#include "skills_registry/private_config_paths.h"
#include "skills_registry/runtime_paths.h"

namespace vorendale::skills_registry::private_config {

namespace {

SkillPrivateConfigFormFile form_file_of(const FormDefinitionFile& definition, const json::Value& document) {
  // Filled by position here and in the field initialiser below, so the order must follow the
  // member order of the record types.
  SkillPrivateConfigFormFile out{definition.file, definition.label, definition.description, {}};
  out.fields.reserve(definition.fields.size());
  for (const auto& field : definition.fields)
    out.fields.push_back(
        {field.path, field.label, read_value_as_string(document, field.path), field.example});
  return out;
}

}  // namespace

Result<json::Value> read_json_file(const fs::path& path) {
  auto text = files::read_regular_text(path);
  if (!text) return fail(files::read_failure(text.error()));
  auto document = json::parse(*text);
  if (!document) return fail(fmt::format("Failed to parse {}: {}", path.string(), document.error()));
  return document;
}

Result<json::Value> load_json_file_for_form(const fs::path& storage_dir, const std::string& file,
                                            const SkillPrivateConfigDeclaration& declaration) {
  // Order is priority. For config.json with the declared template base.json, the candidates are
  // config.json, base.json and config.json.template, all in the storage folder. If a target is
  // declared twice, its first template is used.
  std::vector<fs::path> candidates{storage_dir / file};
  for (const auto& item : declaration.template_files) {
    if (item.target == file) {
      candidates.push_back(storage_dir / item.template_name);
      break;
    }
  }
  candidates.push_back(storage_dir / (file + ".template"));
  for (const auto& path : candidates) {
    // The first existing candidate is final: a broken stored file gives its error and is not
    // hidden by a template.
    if (path_exists(path)) return read_json_file(path);
  }
  // With an empty object each field reads as "", so a form can be shown before anything is stored.
  return json::Value{json::Object{}};
}

std::string read_value_as_string(const json::Value& document, std::string_view path) {
  const json::Value* value = lookup_key_path(document, path);
  // A missing value and an empty text look the same to the caller, whereas a JSON null comes out
  // as the text "null".
  if (value == nullptr) return "";
  if (const std::string* text = value->string()) return *text;
  // Scalars, arrays and objects as compact JSON: keys sorted, a whole double keeps its ".0".
  return json::dump_compact(json::to_json(*value));
}

Result<FormSkill> open_form_skill(const SkillRegistryEntry& entry, const fs::path& home) {
  auto declaration = parse_private_config_declaration(entry.metadata_raw);
  if (!declaration.required) return fail(fmt::format("Skill {} does not require private config", entry.code));
  auto install_dir = resolve_checked_install_dir(entry, declaration, home);
  if (!install_dir) return fail(install_dir.error());
  auto definition = load_checked_form_definition(*install_dir, declaration);
  if (!definition) return fail(definition.error());
  // Computed before the return statement moves the folder and the declaration it is built from.
  fs::path storage = storage_dir_of(*install_dir, declaration);
  return FormSkill{std::move(declaration), std::move(*install_dir), std::move(storage),
                   std::move(*definition)};
}

Result<SkillPrivateConfigForm> get_private_config_form(const SkillRegistryEntry& entry,
                                                       const fs::path& home) {
  auto skill = open_form_skill(entry, home);
  if (!skill) return fail(skill.error());
  // These names bind by position to FormSkill's members and refer into skill, which must stay
  // alive while they are used.
  const auto& [declaration, install_dir, storage, definition] = *skill;

  SkillPrivateConfigForm form;
  // A missing or invalid state does not stop the form; it is returned beside the fields so that
  // they can still be filled in.
  form.private_config = compute_private_config_state(install_dir, declaration, home);
  for (const auto& file : definition.files) {
    auto document = load_json_file_for_form(storage, file.file, declaration);
    if (!document) return fail(document.error());
    form.files.push_back(form_file_of(file, *document));
  }
  form.skill_code = entry.code;
  form.title = definition.title;
  form.description = unicode::is_blank(definition.description) ? std::string(kDefaultFormDescription)
                                                               : definition.description;
  form.storage_dir = runtime_paths::to_display_path(storage, home);
  // Selects the first file; front() on an empty vector is undefined, hence the test.
  form.selected_file = form.files.empty() ? "" : form.files.front().file;
  return form;
}

}  // namespace vorendale::skills_registry::private_config
