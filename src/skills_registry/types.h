#pragma once
// The records of the skills subsystem: the registry file's content, the entries it holds and the
// result records of the skills commands. Each record declares its JSON keys once (kFields); the
// readers and writers in types.cpp use that one declaration.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/json.h"
#include "common/result.h"

namespace vorendale::skills_registry {

namespace fs = std::filesystem;

struct SkillValidationSummary {
  std::uint8_t score = 0;
  std::string level;
  std::string summary;

  static constexpr std::string_view kWhat = "struct SkillValidationSummary";
  static constexpr std::array<std::string_view, 3> kFields{"score", "level", "summary"};
  bool operator==(const SkillValidationSummary&) const = default;
};

struct SkillDependencyInfo {
  bool requires_confirmation = false;
  std::vector<json::Json> items;  // free-form: written with sorted keys

  static constexpr std::string_view kWhat = "struct SkillDependencyInfo";
  static constexpr std::array<std::string_view, 2> kFields{"requiresConfirmation", "items"};
  bool operator==(const SkillDependencyInfo&) const = default;
};

struct SkillPrivateConfigState {
  bool required = false;
  std::string status;
  std::optional<std::string> summary;
  std::vector<std::string> missing_fields;
  std::vector<std::string> invalid_fields;
  std::optional<std::string> entry_type;
  std::optional<std::string> storage_dir;
  std::optional<std::string> last_checked_at;

  static constexpr std::string_view kWhat = "struct SkillPrivateConfigState";
  static constexpr std::array<std::string_view, 8> kFields{"required",      "status",        "summary",
                                                           "missingFields", "invalidFields", "entryType",
                                                           "storageDir",    "lastCheckedAt"};
  bool operator==(const SkillPrivateConfigState&) const = default;
};

struct SkillRegistryEntry {
  std::string id;
  std::string code;
  std::string name;
  std::string description;
  std::string version;
  std::string status;
  std::string source_type;
  bool is_base_skill = false;
  bool is_pinned = false;
  std::optional<std::string> category;
  std::vector<std::string> tags;
  std::string install_path;
  std::optional<std::string> backup_path;
  std::string created_at;
  std::string installed_at;
  std::string updated_at;
  std::optional<std::string> last_validated_at;
  SkillValidationSummary validation;
  SkillDependencyInfo dependency_info;
  std::optional<SkillPrivateConfigState> private_config;  // the key is left out when absent
  json::Json metadata_raw;                                // null is kept

  static constexpr std::string_view kWhat = "struct SkillRegistryEntry";
  static constexpr std::array<std::string_view, 21> kFields{"id",
                                                            "code",
                                                            "name",
                                                            "description",
                                                            "version",
                                                            "status",
                                                            "sourceType",
                                                            "isBaseSkill",
                                                            "isPinned",
                                                            "category",
                                                            "tags",
                                                            "installPath",
                                                            "backupPath",
                                                            "createdAt",
                                                            "installedAt",
                                                            "updatedAt",
                                                            "lastValidatedAt",
                                                            "validation",
                                                            "dependencyInfo",
                                                            "privateConfig",
                                                            "metadataRaw"};
  bool operator==(const SkillRegistryEntry&) const = default;
};

struct SkillRegistry {
  std::uint32_t version = 1;
  std::string updated_at;
  std::vector<SkillRegistryEntry> skills;

  static constexpr std::string_view kWhat = "struct SkillRegistry";
  static constexpr std::array<std::string_view, 3> kFields{"version", "updatedAt", "skills"};
};

// The shipped manifest of built-in skills (skills-manifest.json).
struct ManifestSkillMetadata {
  std::optional<std::string> name;
  std::optional<std::string> description;
  std::optional<std::string> version;
  std::optional<std::string> category;

  static constexpr std::string_view kWhat = "struct ManifestSkillMetadata";
  static constexpr std::array<std::string_view, 4> kFields{"name", "description", "version", "category"};
};

struct ManifestSkill {
  std::string id;
  bool enabled = false;
  bool is_base_skill = false;
  std::optional<ManifestSkillMetadata> metadata;

  static constexpr std::string_view kWhat = "struct ManifestSkill";
  static constexpr std::array<std::string_view, 4> kFields{"id", "enabled", "isBaseSkill", "metadata"};
};

struct SkillsManifest {
  std::vector<ManifestSkill> skills;

  static constexpr std::string_view kWhat = "struct SkillsManifest";
  static constexpr std::array<std::string_view, 1> kFields{"skills"};
};

// Enabled manifest skills by id; no iteration order.
using ManifestIndex = std::unordered_map<std::string, ManifestSkill>;

// The input of the registry initialisation of the bootstrap.
struct InitializationInput {
  std::optional<fs::path> builtin_source_dir;
  std::optional<fs::path> manifest_path;
  bool copy_builtin_skills = false;
};

// One problem found in a skill by the validator, as the skills page shows it.
struct SkillImportIssue {
  std::string severity;
  std::string code;
  std::optional<std::string> file;
  std::optional<std::uint32_t> line;
  std::string message;
  std::optional<std::string> evidence;

  static constexpr std::array<std::string_view, 6> kFields{"severity", "code",    "file",
                                                           "line",     "message", "evidence"};
  bool operator==(const SkillImportIssue&) const = default;
};

// An installed skill that already uses the code of a skill being imported.
struct SkillImportConflict {
  std::string skill_code;
  std::string installed_name;
  std::string status;
  std::string source_type;
  bool can_replace = true;
  std::string message;

  static constexpr std::array<std::string_view, 6> kFields{"skillCode",  "installedName", "status",
                                                           "sourceType", "canReplace",    "message"};
  bool operator==(const SkillImportConflict&) const = default;
};

// A staged import as the evaluation and the install steps see it.
struct PreparedImportSource {
  std::string import_token;
  std::string source_kind;  // "directory", "zip" or "prepared"
  fs::path source_path;
  fs::path import_dir;
  fs::path skill_dir;
};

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
  bool can_install = false;
  bool requires_confirmation = false;
  std::optional<SkillImportConflict> conflict;
  std::vector<SkillImportIssue> completeness_issues;
  std::vector<SkillImportIssue> security_findings;
  SkillDependencyInfo dependency_info;

  static constexpr std::array<std::string_view, 15> kFields{"importToken",
                                                            "sourcePath",
                                                            "sourceKind",
                                                            "skillCode",
                                                            "skillName",
                                                            "stagedPath",
                                                            "score",
                                                            "level",
                                                            "summary",
                                                            "canInstall",
                                                            "requiresConfirmation",
                                                            "conflict",
                                                            "completenessIssues",
                                                            "securityFindings",
                                                            "dependencyInfo"};
};

struct SkillRegistryConsistencyIssue {
  std::string code;
  std::string severity;
  std::optional<std::string> skill_code;
  std::optional<std::string> path;
  std::string message;

  static constexpr std::array<std::string_view, 5> kFields{"code", "severity", "skillCode", "path",
                                                           "message"};
  bool operator==(const SkillRegistryConsistencyIssue&) const = default;
};

struct SkillRegistryConsistencyReport {
  std::string checked_at;
  bool is_consistent = true;
  bool can_repair = true;
  std::uint64_t scanned_skill_count = 0;
  std::uint64_t registry_skill_count = 0;
  std::vector<SkillRegistryConsistencyIssue> issues;

  static constexpr std::array<std::string_view, 6> kFields{
      "checkedAt", "isConsistent", "canRepair", "scannedSkillCount", "registrySkillCount", "issues"};
};

struct SkillRegistryRepairResult {
  std::string repaired_at;
  std::vector<SkillRegistryConsistencyIssue> issues_before_repair;
  std::vector<SkillRegistryEntry> skills;

  static constexpr std::array<std::string_view, 3> kFields{"repairedAt", "issuesBeforeRepair", "skills"};
};

// JSON forms of the records, keys in declaration order. The file form is dump_pretty of these, the
// IPC form dump_compact.
json::OrderedJson to_json(const SkillValidationSummary& value);
json::OrderedJson to_json(const SkillDependencyInfo& value);
json::OrderedJson to_json(const SkillPrivateConfigState& value);
json::OrderedJson to_json(const SkillRegistryEntry& value);
json::OrderedJson to_json(const SkillRegistry& value);
json::OrderedJson to_json(const std::vector<SkillRegistryEntry>& entries);
json::OrderedJson to_json(const SkillImportIssue& value);
json::OrderedJson to_json(const SkillImportConflict& value);
json::OrderedJson to_json(const SkillImportPreview& value);
json::OrderedJson to_json(const SkillRegistryConsistencyIssue& value);
json::OrderedJson to_json(const SkillRegistryConsistencyReport& value);
json::OrderedJson to_json(const SkillRegistryRepairResult& value);

// Readers with the registry's rules (exact keys, record or array form, nullable optionals).
Result<SkillValidationSummary> read_validation_summary(const json::Value& value);
Result<SkillDependencyInfo> read_dependency_info(const json::Value& value);
Result<SkillPrivateConfigState> read_private_config_state(const json::Value& value);
Result<SkillRegistryEntry> read_registry_entry(const json::Value& value);
Result<SkillRegistry> read_registry(const json::Value& value);

Result<SkillsManifest> read_skills_manifest(const json::Value& value);

// The registry file's text: pretty, two-space indent, no line feed after the last brace.
std::string registry_file_text(const SkillRegistry& registry);
// Parses the registry file's text; only white space may follow the value.
Result<SkillRegistry> parse_registry_text(std::string_view text);

}  // namespace vorendale::skills_registry
