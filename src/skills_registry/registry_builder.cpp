/*
 * Merges the skill folders found on disk, the manifest index and the previous registry into one
 * new registry. A scan yields folder records, each record becomes an entry whose fields are filled
 * by a precedence that differs from field to field, and previous entries without a folder are then
 * carried over as missing. The set of seen codes links the two passes: the folder pass fills it
 * and the carry-over pass reads it, so their order matters.
 */
#include "skills_registry/registry_builder.h"

#include "common/time.h"
#include "skills_registry/validator.h"

namespace vorendale::skills_registry::registry_builder {

bool is_pinned_code(std::string_view code) { return code == kSkillCreator || code == kSkillValidator; }

std::vector<std::string> build_skill_tags(std::string_view source_type, bool is_base_skill) {
  std::vector<std::string> tags;
  if (is_base_skill) tags.emplace_back("基础");
  if (source_type == "self_created" || source_type == "external_imported") tags.emplace_back("自建");
  return tags;
}

std::optional<SkillRegistryEntry> build_registry_entry(scanner::SkillDirRecord record, BuildInputs& inputs) {
  // The insert does two jobs: it detects a repeated code and marks the code as present for the
  // caller's later pass over missing skills. The scan lists active folders before inactive ones,
  // so when both roots hold the same code the active folder wins.
  if (!inputs.seen_codes.insert(record.code).second) return std::nullopt;

  const auto manifest_it = inputs.manifest.find(record.code);
  const ManifestSkill* manifest = manifest_it != inputs.manifest.end() ? &manifest_it->second : nullptr;
  const ManifestSkillMetadata* block = manifest && manifest->metadata ? &*manifest->metadata : nullptr;
  const auto existing_it = inputs.existing.find(record.code);
  const SkillRegistryEntry* existing = existing_it != inputs.existing.end() ? existing_it->second : nullptr;
  // A failed read becomes empty metadata, so the fallbacks below fill the entry. The failure
  // itself shows through `broken_codes`, which the caller takes from the scan.
  auto read = scanner::read_skill_metadata(record.path);
  const scanner::SkillMetadata metadata = read ? std::move(*read) : scanner::SkillMetadata{};

  SkillRegistryEntry entry;
  entry.id = record.code;
  entry.code = record.code;

  // A previous entry outranks the manifest: a skill registered as "external_imported" keeps that
  // type even if the manifest lists its code later. The base-skill flag below is instead taken
  // from the manifest on every build.
  if (existing) {
    entry.source_type = existing->source_type;
  } else if (manifest) {
    entry.source_type = "builtin";
  } else if (inputs.default_source_type) {
    entry.source_type = *inputs.default_source_type;
  } else {
    entry.source_type = "external_imported";
  }
  entry.is_base_skill = manifest && manifest->is_base_skill;

  // Presence decides, not content: a `name:` without a value reads as empty text and is used as it
  // is.
  entry.name = metadata.name ? *metadata.name : existing ? existing->name : record.code;
  if (metadata.description) {
    entry.description = *metadata.description;
  } else if (block) {
    entry.description = block->description.value_or("");
  } else {
    entry.description = existing ? existing->description : "";
  }
  // The previous entry comes before the manifest here, unlike for description and category. With
  // no version in the folder, "1.2.0" in the previous entry and "2.0.0" in the manifest, the
  // result is "1.2.0".
  if (metadata.version) {
    entry.version = *metadata.version;
  } else if (existing) {
    entry.version = existing->version;
  } else {
    entry.version = block && block->version ? *block->version : "1.0.0";
  }
  if (metadata.category) {
    entry.category = metadata.category;
  } else if (block && block->category) {
    entry.category = block->category;
  } else if (existing) {
    entry.category = existing->category;
  }
  // Null and an empty object both count as nothing read, so the previous raw metadata survives a
  // folder whose front matter cannot be read.
  const bool raw_empty = metadata.raw.is_null() || (metadata.raw.is_object() && metadata.raw.empty());
  entry.metadata_raw = !raw_empty ? metadata.raw : existing ? existing->metadata_raw : metadata.raw;

  entry.status = inputs.broken_codes.contains(record.code) ? "broken" : record.status;
  entry.is_pinned = is_pinned_code(record.code);
  // Needs the final source type and base flag, so it must stay below both assignments.
  entry.tags = build_skill_tags(entry.source_type, entry.is_base_skill);
  entry.install_path = runtime_paths::to_display_path(record.path, inputs.home);
  entry.backup_path = existing ? existing->backup_path : std::nullopt;
  entry.created_at = existing ? existing->created_at : inputs.now;
  entry.installed_at = existing ? existing->installed_at : inputs.now;
  entry.updated_at = inputs.now;
  entry.last_validated_at =
      existing && existing->last_validated_at ? *existing->last_validated_at : inputs.now;
  entry.validation = existing ? existing->validation : validator::default_validation(entry.source_type);
  entry.dependency_info = existing ? existing->dependency_info : SkillDependencyInfo{};
  return entry;
}

Result<SkillRegistry> build_registry_with_existing(const SkillRuntimePaths& paths,
                                                   const ManifestIndex& manifest,
                                                   const SkillRegistry* existing,
                                                   const std::optional<std::string>& default_source_type) {
  // Read once, so the registry and all entries updated by this build carry the same time.
  const std::string now = time::rfc3339_now();
  auto home = require_home_dir();
  if (!home) return fail(home.error());

  // Holds pointers into `existing->skills`, so that vector must not change during the build. If a
  // code occurs twice there, the last entry wins.
  std::unordered_map<std::string, const SkillRegistryEntry*> existing_by_code;
  if (existing) {
    for (const auto& entry : existing->skills) existing_by_code[entry.code] = &entry;
  }
  auto scan = scanner::scan_skill_dirs(paths);
  if (!scan) return fail(scan.error());
  std::unordered_set<std::string> broken_codes;
  for (const auto& error : scan->metadata_errors) broken_codes.insert(error.code);

  std::unordered_set<std::string> seen_codes;
  BuildInputs inputs{manifest, existing_by_code, default_source_type, broken_codes, *home, now, seen_codes};
  SkillRegistry registry;
  registry.version = 1;
  registry.updated_at = now;
  for (auto& record : scan->records) {
    if (auto entry = build_registry_entry(std::move(record), inputs))
      registry.skills.push_back(std::move(*entry));
  }
  // Only status and update time change in the copy; paths, validation and the other fields stay as
  // last known. The map is unordered, so missing entries follow the folder entries in no fixed
  // order.
  for (const auto& [code, entry] : existing_by_code) {
    if (seen_codes.contains(code)) continue;
    SkillRegistryEntry missing = *entry;
    missing.status = "missing";
    missing.updated_at = now;
    registry.skills.push_back(std::move(missing));
  }
  return registry;
}

}  // namespace vorendale::skills_registry::registry_builder
