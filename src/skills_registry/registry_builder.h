#pragma once
// Builds a registry from the skill folders, the manifest index and the previous registry.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common/result.h"
#include "skills_registry/runtime_paths.h"
#include "skills_registry/scanner.h"
#include "skills_registry/types.h"

namespace vorendale::skills_registry::registry_builder {

inline constexpr std::string_view kSkillCreator = "skill-creator";
inline constexpr std::string_view kSkillValidator = "skill-validator";

// True exactly for the two pinned codes.
bool is_pinned_code(std::string_view code);

// What every record of one build sees. `seen_codes` grows by one code per record.
struct BuildInputs {
  const ManifestIndex& manifest;
  const std::unordered_map<std::string, const SkillRegistryEntry*>& existing;
  const std::optional<std::string>& default_source_type;
  const std::unordered_set<std::string>& broken_codes;
  const fs::path& home;
  const std::string& now;
  std::unordered_set<std::string>& seen_codes;
};

// One entry per folder record, or nothing when an earlier record of the build had the same code.
std::optional<SkillRegistryEntry> build_registry_entry(scanner::SkillDirRecord record, BuildInputs& inputs);

// Scans the folders and builds a whole registry (version 1). Writes nothing.
Result<SkillRegistry> build_registry_with_existing(const SkillRuntimePaths& paths,
                                                   const ManifestIndex& manifest,
                                                   const SkillRegistry* existing,
                                                   const std::optional<std::string>& default_source_type);

// "基础" for a base skill, then "自建" for "self_created" or "external_imported".
std::vector<std::string> build_skill_tags(std::string_view source_type, bool is_base_skill);

}  // namespace vorendale::skills_registry::registry_builder
