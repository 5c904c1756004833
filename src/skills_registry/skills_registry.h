#pragma once
// The skills commands' operations: listing, status changes, refresh and repair. The IPC command
// table builds SkillRuntimePaths from the home folder and calls one of these per command.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "skills_registry/runtime_paths.h"
#include "skills_registry/types.h"
#include "skills_registry/validator.h"

namespace vorendale::skills_registry {

// The display order's status rank: active 0, inactive 1, broken 2, missing 3, other text 4.
unsigned skill_status_rank(std::string_view status);

// The registry's entries with their private-configuration state, in display order. Never writes.
Result<std::vector<SkillRegistryEntry>> list_skills(const SkillRuntimePaths& paths);

// Brings built-in entries into line with the manifest and their SKILL.md (writing only on change),
// then lists.
Result<std::vector<SkillRegistryEntry>> list_skills_for_app(const std::optional<fs::path>& resource_dir,
                                                            const SkillRuntimePaths& paths);

// Moves a skill between "active" and "inactive".
Result<SkillRegistryEntry> set_skill_status(const SkillRuntimePaths& paths, std::string_view skill_code,
                                            std::string_view next_status);

// Rebuilds the registry from the folders (validating new skills of `default_source_type`),
// writes it, journals "refresh_registry" and lists. The entry of `uninstalled_code` is left out
// instead of being kept as "missing": an uninstalled skill leaves the list. A new skill whose
// validator report is kept (`kept_report`, an installation's preview) is judged by it while unchanged.
Result<std::vector<SkillRegistryEntry>> refresh_registry(
    const std::optional<fs::path>& resource_dir, const SkillRuntimePaths& paths,
    const std::optional<std::string>& default_source_type,
    const std::optional<std::string>& uninstalled_code = std::nullopt,
    const std::optional<validator::KeptReportFor>& kept_report = std::nullopt);

// Inspects, then rebuilds the registry unless a blocking issue stands.
Result<SkillRegistryRepairResult> repair_registry(const std::optional<fs::path>& resource_dir,
                                                  const SkillRuntimePaths& paths);

}  // namespace vorendale::skills_registry
