/*
 * Holds the plain data that passes between the registry file, the shipped manifest, the import
 * steps and the skills commands. The registry and manifest records carry kWhat beside their field
 * table, while the import and report records have the table alone. Two structs have no table
 * because they stay inside the program and carry real paths. A registry is loaded into
 * SkillRegistry, its entries are changed in memory, and the whole is written back through the same
 * table. Statuses, levels and times are plain text here, so the types themselves do not reject an
 * unknown value.
 */
#pragma once
// The records of the skills subsystem: the registry file's content, the entries it holds and the
// result records of the skills commands. Each record declares its fields once (kFields: key,
// member, presence); the one reader and writer of common/record.h walk that table.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "common/json.h"
#include "common/record.h"
#include "common/result.h"

namespace vorendale::skills_registry {

namespace fs = std::filesystem;

// The validator's verdict on a skill in short form, kept inside its registry entry. The import
// preview has the same three values as fields of its own.
struct SkillValidationSummary {
  // An unsigned byte, so it can hold 0 to 255; no narrower limit is set here.
  std::uint8_t score = 0;
  std::string level;
  std::string summary;

  static constexpr std::string_view kWhat = "struct SkillValidationSummary";
  // Each row ties a JSON key to a member, and the row order is the key order in the output. A
  // member added to the struct but not to the table is neither read nor written.
  static constexpr auto kFields = std::tuple{record::required("score", &SkillValidationSummary::score),
                                             record::required("level", &SkillValidationSummary::level),
                                             record::required("summary", &SkillValidationSummary::summary)};
  bool operator==(const SkillValidationSummary&) const = default;
};

// Used both in the registry entry and in the import preview, so a renamed key here changes the
// registry file and the preview together.
struct SkillDependencyInfo {
  bool requires_confirmation = false;
  std::vector<json::Json> items;  // free-form: written with sorted keys

  static constexpr std::string_view kWhat = "struct SkillDependencyInfo";
  static constexpr auto kFields =
      std::tuple{record::required("requiresConfirmation", &SkillDependencyInfo::requires_confirmation),
                 record::required("items", &SkillDependencyInfo::items)};
  bool operator==(const SkillDependencyInfo&) const = default;
};

// How far a skill's private configuration is filled in. Listing works this out for each entry
// after loading the registry.
struct SkillPrivateConfigState {
  bool required = false;
  std::string status;
  std::optional<std::string> summary;
  // The two lists are required keys: no missing or invalid fields is an empty list, not an absent
  // one.
  std::vector<std::string> missing_fields;
  std::vector<std::string> invalid_fields;
  std::optional<std::string> entry_type;
  std::optional<std::string> storage_dir;
  std::optional<std::string> last_checked_at;

  static constexpr std::string_view kWhat = "struct SkillPrivateConfigState";
  static constexpr auto kFields =
      std::tuple{record::required("required", &SkillPrivateConfigState::required),
                 record::required("status", &SkillPrivateConfigState::status),
                 record::optional("summary", &SkillPrivateConfigState::summary),
                 record::required("missingFields", &SkillPrivateConfigState::missing_fields),
                 record::required("invalidFields", &SkillPrivateConfigState::invalid_fields),
                 record::optional("entryType", &SkillPrivateConfigState::entry_type),
                 record::optional("storageDir", &SkillPrivateConfigState::storage_dir),
                 record::optional("lastCheckedAt", &SkillPrivateConfigState::last_checked_at)};
  bool operator==(const SkillPrivateConfigState&) const = default;
};

// One skill as stored and as listed. The status says which root holds its folder and the code
// names the folder there, so changing either without moving the folder breaks the link between
// registry and disk.
struct SkillRegistryEntry {
  std::string id;
  // Also the lookup key: a status change takes the first entry with a matching code, so codes need
  // to be unique within a registry.
  std::string code;
  std::string name;
  std::string description;
  std::string version;
  // "active", "inactive", "broken" and "missing" have their own place in the display order. Other
  // text is accepted, sorts last and cannot be toggled.
  std::string status;
  std::string source_type;
  bool is_base_skill = false;
  // Outranks status in the display order and is recomputed from the code when a built-in entry is
  // normalized.
  bool is_pinned = false;
  // Absent and empty text are different values, so going from one to the other counts as a change
  // and leads to a write.
  std::optional<std::string> category;
  std::vector<std::string> tags;
  // The folder in display form, made relative to the home folder's handling in runtime_paths. A
  // status change rewrites it together with the status.
  std::string install_path;
  std::optional<std::string> backup_path;
  std::string created_at;
  std::string installed_at;
  // The time of this entry's own change; a status change sets it in RFC 3339 form.
  std::string updated_at;
  std::optional<std::string> last_validated_at;
  SkillValidationSummary validation;
  SkillDependencyInfo dependency_info;
  // Listing fills this in on a loaded copy, after any write of the registry.
  std::optional<SkillPrivateConfigState> private_config;  // the key is left out when absent
  // Normalizing replaces this when SKILL.md gives a non-empty map, and otherwise leaves it alone.
  json::Json metadata_raw;                                // null is kept

  static constexpr std::string_view kWhat = "struct SkillRegistryEntry";
  // The nested records are handled through their own tables, so their keys are declared there and
  // not here. privateConfig is the one omittable row.
  static constexpr auto kFields =
      std::tuple{record::required("id", &SkillRegistryEntry::id),
                 record::required("code", &SkillRegistryEntry::code),
                 record::required("name", &SkillRegistryEntry::name),
                 record::required("description", &SkillRegistryEntry::description),
                 record::required("version", &SkillRegistryEntry::version),
                 record::required("status", &SkillRegistryEntry::status),
                 record::required("sourceType", &SkillRegistryEntry::source_type),
                 record::required("isBaseSkill", &SkillRegistryEntry::is_base_skill),
                 record::required("isPinned", &SkillRegistryEntry::is_pinned),
                 record::optional("category", &SkillRegistryEntry::category),
                 record::required("tags", &SkillRegistryEntry::tags),
                 record::required("installPath", &SkillRegistryEntry::install_path),
                 record::optional("backupPath", &SkillRegistryEntry::backup_path),
                 record::required("createdAt", &SkillRegistryEntry::created_at),
                 record::required("installedAt", &SkillRegistryEntry::installed_at),
                 record::required("updatedAt", &SkillRegistryEntry::updated_at),
                 record::optional("lastValidatedAt", &SkillRegistryEntry::last_validated_at),
                 record::required("validation", &SkillRegistryEntry::validation),
                 record::required("dependencyInfo", &SkillRegistryEntry::dependency_info),
                 record::omittable("privateConfig", &SkillRegistryEntry::private_config),
                 record::required("metadataRaw", &SkillRegistryEntry::metadata_raw)};
  // Compares each member, the private-configuration state and the raw metadata included, so a
  // hydrated entry can differ from its stored form.
  bool operator==(const SkillRegistryEntry&) const = default;
};

// The whole content of the registry file. Writers save it as one piece, so a change to one skill
// rewrites the complete list.
struct SkillRegistry {
  // A registry built in memory starts at 1; a parsed one takes the number from the file.
  std::uint32_t version = 1;
  // Belongs to the list as a whole, apart from the updated_at each entry has.
  std::string updated_at;
  std::vector<SkillRegistryEntry> skills;

  static constexpr std::string_view kWhat = "struct SkillRegistry";
  static constexpr auto kFields = std::tuple{record::required("version", &SkillRegistry::version),
                                             record::required("updatedAt", &SkillRegistry::updated_at),
                                             record::required("skills", &SkillRegistry::skills)};
  bool operator==(const SkillRegistry&) const = default;
};

// The shipped manifest of built-in skills (skills-manifest.json).
struct ManifestSkillMetadata {
  // All four may be absent, which lets normalizing tell "not given" from "given as empty". A name
  // left out here and in SKILL.md falls back to the skill's code.
  std::optional<std::string> name;
  std::optional<std::string> description;
  std::optional<std::string> version;
  std::optional<std::string> category;

  static constexpr std::string_view kWhat = "struct ManifestSkillMetadata";
  static constexpr auto kFields =
      std::tuple{record::optional("name", &ManifestSkillMetadata::name),
                 record::optional("description", &ManifestSkillMetadata::description),
                 record::optional("version", &ManifestSkillMetadata::version),
                 record::optional("category", &ManifestSkillMetadata::category)};
  bool operator==(const ManifestSkillMetadata&) const = default;
};

// One built-in skill as the manifest declares it. Its id is compared with the code of a registry
// entry.
struct ManifestSkill {
  std::string id;
  // A disabled skill is not in ManifestIndex, so an installed entry with its id is left as it is
  // during normalizing.
  bool enabled = false;
  bool is_base_skill = false;
  // Absent is the same as a block with nothing in it when an entry is normalized: the lookups move
  // on to their fallbacks.
  std::optional<ManifestSkillMetadata> metadata;

  static constexpr std::string_view kWhat = "struct ManifestSkill";
  static constexpr auto kFields = std::tuple{record::required("id", &ManifestSkill::id),
                                             record::required("enabled", &ManifestSkill::enabled),
                                             record::required("isBaseSkill", &ManifestSkill::is_base_skill),
                                             record::optional("metadata", &ManifestSkill::metadata)};
  bool operator==(const ManifestSkill&) const = default;
};

// The manifest as a list in file order. Code that looks a skill up uses ManifestIndex instead,
// which holds one skill per id.
struct SkillsManifest {
  std::vector<ManifestSkill> skills;

  static constexpr std::string_view kWhat = "struct SkillsManifest";
  static constexpr auto kFields = std::tuple{record::required("skills", &SkillsManifest::skills)};
};

// Enabled manifest skills by id; no iteration order.
using ManifestIndex = std::unordered_map<std::string, ManifestSkill>;

// The input of the registry initialisation of the bootstrap.
struct InitializationInput {
  // Both paths may be absent. The struct has no field table, so it is passed between functions and
  // not read from JSON.
  std::optional<fs::path> builtin_source_dir;
  std::optional<fs::path> manifest_path;
  // Off unless the caller asks for the copy.
  bool copy_builtin_skills = false;
};

// One problem found in a skill by the validator, as the skills page shows it.
struct SkillImportIssue {
  std::string severity;
  std::string code;
  // File and line are separate options, so a problem can name a file without a line, or have no
  // place at all.
  std::optional<std::string> file;
  std::optional<std::uint32_t> line;
  std::string message;
  std::optional<std::string> evidence;

  static constexpr auto kFields = std::tuple{record::required("severity", &SkillImportIssue::severity),
                                             record::required("code", &SkillImportIssue::code),
                                             record::optional("file", &SkillImportIssue::file),
                                             record::optional("line", &SkillImportIssue::line),
                                             record::required("message", &SkillImportIssue::message),
                                             record::optional("evidence", &SkillImportIssue::evidence)};
  bool operator==(const SkillImportIssue&) const = default;
};

// An installed skill that already uses the code of a skill being imported.
struct SkillImportConflict {
  std::string skill_code;
  std::string installed_name;
  std::string status;
  std::string source_type;
  // Starts as true, so code that finds a conflict that must not be replaced has to clear it.
  bool can_replace = true;
  std::string message;

  static constexpr auto kFields =
      std::tuple{record::required("skillCode", &SkillImportConflict::skill_code),
                 record::required("installedName", &SkillImportConflict::installed_name),
                 record::required("status", &SkillImportConflict::status),
                 record::required("sourceType", &SkillImportConflict::source_type),
                 record::required("canReplace", &SkillImportConflict::can_replace),
                 record::required("message", &SkillImportConflict::message)};
  bool operator==(const SkillImportConflict&) const = default;
};

// A staged import as the evaluation and the install steps see it.
struct PreparedImportSource {
  // No field table here: the paths stay fs::path inside the program, and SkillImportPreview
  // carries text for the user interface.
  std::string import_token;
  std::string source_kind;  // "directory", "zip" or "prepared"
  fs::path source_path;
  fs::path import_dir;
  fs::path skill_dir;
};

// What the user is shown before an import is installed. It joins the validator's score and
// findings, the dependency information and a possible clash with an installed skill in one record.
struct SkillImportPreview {
  std::string import_token;
  std::string source_path;
  std::string source_kind;
  std::string skill_code;
  std::string skill_name;
  std::string staged_path;
  std::uint8_t score = 0;
  std::string level;
  std::string summary;
  // Starts as false, so a preview that was not fully evaluated does not offer installation.
  bool can_install = false;
  bool requires_confirmation = false;
  // Absent when no installed skill uses the code.
  std::optional<SkillImportConflict> conflict;
  // Two lists of the same issue type. Which list an issue is in tells completeness from security,
  // as the issue itself has no such field.
  std::vector<SkillImportIssue> completeness_issues;
  std::vector<SkillImportIssue> security_findings;
  SkillDependencyInfo dependency_info;

  static constexpr auto kFields =
      std::tuple{record::required("importToken", &SkillImportPreview::import_token),
                 record::required("sourcePath", &SkillImportPreview::source_path),
                 record::required("sourceKind", &SkillImportPreview::source_kind),
                 record::required("skillCode", &SkillImportPreview::skill_code),
                 record::required("skillName", &SkillImportPreview::skill_name),
                 record::required("stagedPath", &SkillImportPreview::staged_path),
                 record::required("score", &SkillImportPreview::score),
                 record::required("level", &SkillImportPreview::level),
                 record::required("summary", &SkillImportPreview::summary),
                 record::required("canInstall", &SkillImportPreview::can_install),
                 record::required("requiresConfirmation", &SkillImportPreview::requires_confirmation),
                 record::optional("conflict", &SkillImportPreview::conflict),
                 record::required("completenessIssues", &SkillImportPreview::completeness_issues),
                 record::required("securityFindings", &SkillImportPreview::security_findings),
                 record::required("dependencyInfo", &SkillImportPreview::dependency_info)};
};

// One mismatch between the skills folders and the registry. Skill code and path are both optional,
// since a problem need not concern one skill or one place.
struct SkillRegistryConsistencyIssue {
  std::string code;
  std::string severity;
  std::optional<std::string> skill_code;
  std::optional<std::string> path;
  std::string message;

  static constexpr auto kFields =
      std::tuple{record::required("code", &SkillRegistryConsistencyIssue::code),
                 record::required("severity", &SkillRegistryConsistencyIssue::severity),
                 record::optional("skillCode", &SkillRegistryConsistencyIssue::skill_code),
                 record::optional("path", &SkillRegistryConsistencyIssue::path),
                 record::required("message", &SkillRegistryConsistencyIssue::message)};
  bool operator==(const SkillRegistryConsistencyIssue&) const = default;
};

// The outcome of an inspection that changes nothing by itself; repair_registry runs one first and
// decides by it.
struct SkillRegistryConsistencyReport {
  std::string checked_at;
  // This and can_repair start as true, so the inspection has to clear them when it finds a reason.
  bool is_consistent = true;
  // When false, repair stops with the blocking messages and rebuilds nothing.
  bool can_repair = true;
  // Equal counts do not prove a match: folders a and b against entries b and c give 2 and 2, with
  // two mismatches.
  std::uint64_t scanned_skill_count = 0;
  std::uint64_t registry_skill_count = 0;
  std::vector<SkillRegistryConsistencyIssue> issues;

  static constexpr auto kFields = std::tuple{
      record::required("checkedAt", &SkillRegistryConsistencyReport::checked_at),
      record::required("isConsistent", &SkillRegistryConsistencyReport::is_consistent),
      record::required("canRepair", &SkillRegistryConsistencyReport::can_repair),
      record::required("scannedSkillCount", &SkillRegistryConsistencyReport::scanned_skill_count),
      record::required("registrySkillCount", &SkillRegistryConsistencyReport::registry_skill_count),
      record::required("issues", &SkillRegistryConsistencyReport::issues)};
};

// Pairs the state before with the state after: the issues come from the inspection made ahead of
// the rebuild, the skills from a fresh listing of the file written by it.
struct SkillRegistryRepairResult {
  // Taken once the registry is written and journaled, so a repair that failed earlier has no such
  // time.
  std::string repaired_at;
  std::vector<SkillRegistryConsistencyIssue> issues_before_repair;
  std::vector<SkillRegistryEntry> skills;

  static constexpr auto kFields =
      std::tuple{record::required("repairedAt", &SkillRegistryRepairResult::repaired_at),
                 record::required("issuesBeforeRepair", &SkillRegistryRepairResult::issues_before_repair),
                 record::required("skills", &SkillRegistryRepairResult::skills)};
};

// JSON forms of the records (and lists of them), keys in table order: the file form is dump_pretty
// of these, the IPC form dump_compact. Records are read with record::read<R>.
using record::to_json;

// The registry file's text: pretty, two-space indent, no line feed after the last brace.
std::string registry_file_text(const SkillRegistry& registry);
// Parses the registry file's text; only white space may follow the value.
Result<SkillRegistry> parse_registry_text(std::string_view text);

}  // namespace vorendale::skills_registry
