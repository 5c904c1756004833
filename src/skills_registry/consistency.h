#pragma once
// Comparing the registry with the skill folders, changing neither.
#include <string>
#include <vector>

#include "common/result.h"
#include "skills_registry/runtime_paths.h"
#include "skills_registry/types.h"

namespace vorendale::skills_registry::consistency {

// Creates missing base folders, then reports every disagreement as an issue.
Result<SkillRegistryConsistencyReport> inspect_registry_consistency(const SkillRuntimePaths& paths);

// The messages of the issues that block a repair ("duplicate_directory", "invalid_skill_metadata").
std::vector<std::string> blocking_issue_messages(const std::vector<SkillRegistryConsistencyIssue>& issues);

}  // namespace vorendale::skills_registry::consistency
