#include "skills_registry/types.h"

#include "skills_registry/record_fields.h"

namespace vorendale::skills_registry {

using record_fields::put;
using record_fields::Reader;

namespace {

json::OrderedJson to_json_array(const auto& items) {
  json::OrderedJson out = json::OrderedJson::array();
  for (const auto& item : items) out.push_back(to_json(item));
  return out;
}

Result<std::vector<json::Json>> read_any_list(const json::Value& value) {
  return record_fields::read_list(value, record_fields::read_any);
}

Result<std::vector<std::string>> read_strings(const json::Value& value) {
  return json::read_string_array(value);
}

}  // namespace

json::OrderedJson to_json(const SkillValidationSummary& value) {
  const auto& f = SkillValidationSummary::kFields;
  json::OrderedJson out = json::OrderedJson::object();
  put(out, f[0], value.score);
  put(out, f[1], value.level);
  put(out, f[2], value.summary);
  return out;
}

json::OrderedJson to_json(const SkillDependencyInfo& value) {
  const auto& f = SkillDependencyInfo::kFields;
  json::OrderedJson out = json::OrderedJson::object();
  put(out, f[0], value.requires_confirmation);
  json::OrderedJson items = json::OrderedJson::array();
  for (const json::Json& item : value.items) items.push_back(json::OrderedJson(item));
  out[std::string(f[1])] = std::move(items);
  return out;
}

json::OrderedJson to_json(const SkillPrivateConfigState& value) {
  const auto& f = SkillPrivateConfigState::kFields;
  json::OrderedJson out = json::OrderedJson::object();
  put(out, f[0], value.required);
  put(out, f[1], value.status);
  put(out, f[2], value.summary);
  put(out, f[3], value.missing_fields);
  put(out, f[4], value.invalid_fields);
  put(out, f[5], value.entry_type);
  put(out, f[6], value.storage_dir);
  put(out, f[7], value.last_checked_at);
  return out;
}

json::OrderedJson to_json(const SkillRegistryEntry& value) {
  const auto& f = SkillRegistryEntry::kFields;
  json::OrderedJson out = json::OrderedJson::object();
  put(out, f[0], value.id);
  put(out, f[1], value.code);
  put(out, f[2], value.name);
  put(out, f[3], value.description);
  put(out, f[4], value.version);
  put(out, f[5], value.status);
  put(out, f[6], value.source_type);
  put(out, f[7], value.is_base_skill);
  put(out, f[8], value.is_pinned);
  put(out, f[9], value.category);
  put(out, f[10], value.tags);
  put(out, f[11], value.install_path);
  put(out, f[12], value.backup_path);
  put(out, f[13], value.created_at);
  put(out, f[14], value.installed_at);
  put(out, f[15], value.updated_at);
  put(out, f[16], value.last_validated_at);
  out[std::string(f[17])] = to_json(value.validation);
  out[std::string(f[18])] = to_json(value.dependency_info);
  // The one key that is left out rather than written as null.
  if (value.private_config) out[std::string(f[19])] = to_json(*value.private_config);
  out[std::string(f[20])] = json::OrderedJson(value.metadata_raw);
  return out;
}

json::OrderedJson to_json(const SkillRegistry& value) {
  const auto& f = SkillRegistry::kFields;
  json::OrderedJson out = json::OrderedJson::object();
  put(out, f[0], value.version);
  put(out, f[1], value.updated_at);
  out[std::string(f[2])] = to_json_array(value.skills);
  return out;
}

json::OrderedJson to_json(const std::vector<SkillRegistryEntry>& entries) { return to_json_array(entries); }

json::OrderedJson to_json(const SkillImportIssue& value) {
  const auto& f = SkillImportIssue::kFields;
  json::OrderedJson out = json::OrderedJson::object();
  put(out, f[0], value.severity);
  put(out, f[1], value.code);
  put(out, f[2], value.file);
  put(out, f[3], value.line);
  put(out, f[4], value.message);
  put(out, f[5], value.evidence);
  return out;
}

json::OrderedJson to_json(const SkillImportConflict& value) {
  const auto& f = SkillImportConflict::kFields;
  json::OrderedJson out = json::OrderedJson::object();
  put(out, f[0], value.skill_code);
  put(out, f[1], value.installed_name);
  put(out, f[2], value.status);
  put(out, f[3], value.source_type);
  put(out, f[4], value.can_replace);
  put(out, f[5], value.message);
  return out;
}

json::OrderedJson to_json(const SkillImportPreview& value) {
  const auto& f = SkillImportPreview::kFields;
  json::OrderedJson out = json::OrderedJson::object();
  put(out, f[0], value.import_token);
  put(out, f[1], value.source_path);
  put(out, f[2], value.source_kind);
  put(out, f[3], value.skill_code);
  put(out, f[4], value.skill_name);
  put(out, f[5], value.staged_path);
  put(out, f[6], value.score);
  put(out, f[7], value.level);
  put(out, f[8], value.summary);
  put(out, f[9], value.can_install);
  put(out, f[10], value.requires_confirmation);
  out[std::string(f[11])] = value.conflict ? to_json(*value.conflict) : json::OrderedJson(nullptr);
  out[std::string(f[12])] = to_json_array(value.completeness_issues);
  out[std::string(f[13])] = to_json_array(value.security_findings);
  out[std::string(f[14])] = to_json(value.dependency_info);
  return out;
}

json::OrderedJson to_json(const SkillRegistryConsistencyIssue& value) {
  const auto& f = SkillRegistryConsistencyIssue::kFields;
  json::OrderedJson out = json::OrderedJson::object();
  put(out, f[0], value.code);
  put(out, f[1], value.severity);
  put(out, f[2], value.skill_code);
  put(out, f[3], value.path);
  put(out, f[4], value.message);
  return out;
}

json::OrderedJson to_json(const SkillRegistryConsistencyReport& value) {
  const auto& f = SkillRegistryConsistencyReport::kFields;
  json::OrderedJson out = json::OrderedJson::object();
  put(out, f[0], value.checked_at);
  put(out, f[1], value.is_consistent);
  put(out, f[2], value.can_repair);
  put(out, f[3], value.scanned_skill_count);
  put(out, f[4], value.registry_skill_count);
  out[std::string(f[5])] = to_json_array(value.issues);
  return out;
}

json::OrderedJson to_json(const SkillRegistryRepairResult& value) {
  const auto& f = SkillRegistryRepairResult::kFields;
  json::OrderedJson out = json::OrderedJson::object();
  put(out, f[0], value.repaired_at);
  out[std::string(f[1])] = to_json_array(value.issues_before_repair);
  out[std::string(f[2])] = to_json_array(value.skills);
  return out;
}

Result<SkillValidationSummary> read_validation_summary(const json::Value& value) {
  using R = SkillValidationSummary;
  auto reader = Reader::open(value, R::kWhat, R::kFields);
  if (!reader) return fail(reader.error());
  R out;
  const auto& f = R::kFields;
  auto done = reader->required(f[0], out.score, record_fields::read_u8)
                  .required(f[1], out.level, json::read_string)
                  .required(f[2], out.summary, json::read_string)
                  .done();
  if (!done) return fail(done.error());
  return out;
}

Result<SkillDependencyInfo> read_dependency_info(const json::Value& value) {
  using R = SkillDependencyInfo;
  auto reader = Reader::open(value, R::kWhat, R::kFields);
  if (!reader) return fail(reader.error());
  R out;
  const auto& f = R::kFields;
  auto done = reader->required(f[0], out.requires_confirmation, json::read_bool)
                  .required(f[1], out.items, read_any_list)
                  .done();
  if (!done) return fail(done.error());
  return out;
}

Result<SkillPrivateConfigState> read_private_config_state(const json::Value& value) {
  using R = SkillPrivateConfigState;
  auto reader = Reader::open(value, R::kWhat, R::kFields);
  if (!reader) return fail(reader.error());
  R out;
  const auto& f = R::kFields;
  auto done = reader->required(f[0], out.required, json::read_bool)
                  .required(f[1], out.status, json::read_string)
                  .optional(f[2], out.summary, json::read_string)
                  .required(f[3], out.missing_fields, read_strings)
                  .required(f[4], out.invalid_fields, read_strings)
                  .optional(f[5], out.entry_type, json::read_string)
                  .optional(f[6], out.storage_dir, json::read_string)
                  .optional(f[7], out.last_checked_at, json::read_string)
                  .done();
  if (!done) return fail(done.error());
  return out;
}

Result<SkillRegistryEntry> read_registry_entry(const json::Value& value) {
  using R = SkillRegistryEntry;
  auto reader = Reader::open(value, R::kWhat, R::kFields);
  if (!reader) return fail(reader.error());
  R out;
  const auto& f = R::kFields;
  auto done = reader->required(f[0], out.id, json::read_string)
                  .required(f[1], out.code, json::read_string)
                  .required(f[2], out.name, json::read_string)
                  .required(f[3], out.description, json::read_string)
                  .required(f[4], out.version, json::read_string)
                  .required(f[5], out.status, json::read_string)
                  .required(f[6], out.source_type, json::read_string)
                  .required(f[7], out.is_base_skill, json::read_bool)
                  .required(f[8], out.is_pinned, json::read_bool)
                  .optional(f[9], out.category, json::read_string)
                  .required(f[10], out.tags, read_strings)
                  .required(f[11], out.install_path, json::read_string)
                  .optional(f[12], out.backup_path, json::read_string)
                  .required(f[13], out.created_at, json::read_string)
                  .required(f[14], out.installed_at, json::read_string)
                  .required(f[15], out.updated_at, json::read_string)
                  .optional(f[16], out.last_validated_at, json::read_string)
                  .required(f[17], out.validation, read_validation_summary)
                  .required(f[18], out.dependency_info, read_dependency_info)
                  .optional(f[19], out.private_config, read_private_config_state)
                  .required(f[20], out.metadata_raw, record_fields::read_any)
                  .done();
  if (!done) return fail(done.error());
  return out;
}

Result<SkillRegistry> read_registry(const json::Value& value) {
  using R = SkillRegistry;
  auto reader = Reader::open(value, R::kWhat, R::kFields);
  if (!reader) return fail(reader.error());
  R out;
  const auto& f = R::kFields;
  auto read_entries = [](const json::Value& list) {
    return record_fields::read_list(list, read_registry_entry);
  };
  auto done = reader->required(f[0], out.version, record_fields::read_u32)
                  .required(f[1], out.updated_at, json::read_string)
                  .required(f[2], out.skills, read_entries)
                  .done();
  if (!done) return fail(done.error());
  return out;
}

namespace {

Result<ManifestSkillMetadata> read_manifest_metadata(const json::Value& value) {
  using R = ManifestSkillMetadata;
  auto reader = Reader::open(value, R::kWhat, R::kFields);
  if (!reader) return fail(reader.error());
  R out;
  const auto& f = R::kFields;
  auto done = reader->optional(f[0], out.name, json::read_string)
                  .optional(f[1], out.description, json::read_string)
                  .optional(f[2], out.version, json::read_string)
                  .optional(f[3], out.category, json::read_string)
                  .done();
  if (!done) return fail(done.error());
  return out;
}

Result<ManifestSkill> read_manifest_skill(const json::Value& value) {
  using R = ManifestSkill;
  auto reader = Reader::open(value, R::kWhat, R::kFields);
  if (!reader) return fail(reader.error());
  R out;
  const auto& f = R::kFields;
  auto done = reader->required(f[0], out.id, json::read_string)
                  .required(f[1], out.enabled, json::read_bool)
                  .required(f[2], out.is_base_skill, json::read_bool)
                  .optional(f[3], out.metadata, read_manifest_metadata)
                  .done();
  if (!done) return fail(done.error());
  return out;
}

}  // namespace

Result<SkillsManifest> read_skills_manifest(const json::Value& value) {
  using R = SkillsManifest;
  auto reader = Reader::open(value, R::kWhat, R::kFields);
  if (!reader) return fail(reader.error());
  R out;
  auto read_skills = [](const json::Value& list) {
    return record_fields::read_list(list, read_manifest_skill);
  };
  auto done = reader->required(R::kFields[0], out.skills, read_skills).done();
  if (!done) return fail(done.error());
  return out;
}

std::string registry_file_text(const SkillRegistry& registry) { return json::dump_pretty(to_json(registry)); }

Result<SkillRegistry> parse_registry_text(std::string_view text) {
  auto value = json::parse(text);
  if (!value) return fail(value.error());
  return read_registry(*value);
}

}  // namespace vorendale::skills_registry
