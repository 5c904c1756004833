#pragma once
// Skill folders and the front matter of their SKILL.md.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/json.h"
#include "common/result.h"
#include "skills_registry/runtime_paths.h"

namespace vorendale::skills_registry::scanner {

namespace fs = std::filesystem;

struct SkillMetadata {
  std::optional<std::string> name;
  std::optional<std::string> description;
  std::optional<std::string> version;
  std::optional<std::string> category;
  // Every top-level key of the YAML block (the last occurrence wins): scalars as text, lists and
  // mappings as JSON arrays and objects. Empty when there is no block or YAML cannot read it.
  json::Json raw = json::Json::object();
};

struct SkillDirRecord {
  std::string code;
  fs::path path;
  std::string status;  // "active" or "inactive"
};

struct DuplicateSkillRecord {
  std::string code;
  fs::path active_path;
  fs::path inactive_path;
};

struct SkillMetadataErrorRecord {
  std::string code;
  fs::path path;
  std::string message;
};

struct SkillDirScan {
  std::vector<SkillDirRecord> records;
  std::vector<DuplicateSkillRecord> duplicates;
  std::vector<SkillMetadataErrorRecord> metadata_errors;
};

// The front-matter text of a SKILL.md (the block's lines joined with "\n"), or nullopt when the
// first line, trimmed, is not "---".
std::optional<std::string> frontmatter_block(std::string_view text);

// Parses SKILL.md text, its front matter as YAML: the four named values (first occurrence) and the raw
// map (last occurrence). A block that YAML cannot read, or that is not a mapping, gives empty metadata.
SkillMetadata parse_skill_metadata(std::string_view text);

// Reads SKILL.md in `skill_dir`. Error: "Failed to read {SKILL.md path}: {reason}".
Result<SkillMetadata> read_skill_metadata(const fs::path& skill_dir);

// Walks the active, then the inactive skills folder.
Result<SkillDirScan> scan_skill_dirs(const SkillRuntimePaths& paths);

// The metadata error of a folder, if any: the read error, missing front matter, or a blank name or
// description.
std::optional<std::string> metadata_error(const Result<SkillMetadata>& metadata);

}  // namespace vorendale::skills_registry::scanner
