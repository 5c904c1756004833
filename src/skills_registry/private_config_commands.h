#pragma once
// The five private-configuration commands of the skills page: each finds the skill's registry entry
// by its exact code and hands it, with the home folder, to the private-configuration module.
#include <filesystem>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "skills_registry/private_config_records.h"
#include "skills_registry/runtime_paths.h"
#include "skills_registry/types.h"

namespace vorendale::skills_registry {

namespace fs = std::filesystem;

// Each fails with "Unable to determine home directory", the registry's read error or
// "Skill not found: {code}" before any file of the skill is touched.
Result<SkillPrivateConfigState> get_skill_private_config_status(const SkillRuntimePaths& paths,
                                                                std::string_view skill_code);
Result<SkillPrivateConfigActionResult> init_skill_private_config(const SkillRuntimePaths& paths,
                                                                 std::string_view skill_code);
Result<SkillPrivateConfigForm> get_skill_private_config_form_data(const SkillRuntimePaths& paths,
                                                                  std::string_view skill_code);
Result<SkillPrivateConfigForm> save_skill_private_config_form_data(
    const SkillRuntimePaths& paths, std::string_view skill_code,
    std::vector<SkillPrivateConfigFormInput> inputs);
// The full path the open command hands to the system.
Result<fs::path> get_skill_private_config_open_path(const SkillRuntimePaths& paths,
                                                    std::string_view skill_code);

}  // namespace vorendale::skills_registry
