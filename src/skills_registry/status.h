#pragma once
// Enabling and disabling one skill by moving its folder between the two skills folders.
#include <string_view>

#include "common/result.h"
#include "skills_registry/runtime_paths.h"
#include "skills_registry/types.h"

namespace vorendale::skills_registry::status {

// Moves the folder, records the new status and journals "toggle_status"; a failed registry write
// moves the folder back.
Result<SkillRegistryEntry> set_skill_status(const SkillRuntimePaths& paths, std::string_view skill_code,
                                            std::string_view next_status);

}  // namespace vorendale::skills_registry::status
