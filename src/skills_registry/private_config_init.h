#pragma once
// Preparing a skill's private configuration (the storage folder, and configuration files created
// from their templates) and choosing the file or folder to open for the user.
#include <filesystem>
#include <optional>

#include "common/result.h"
#include "skills_registry/private_config.h"
#include "skills_registry/private_config_records.h"
#include "skills_registry/types.h"

namespace vorendale::skills_registry::private_config {

namespace fs = std::filesystem;

// The first existing required file, else the first existing template target, else the storage folder
// when it exists. Only paths inside the storage folder are chosen.
std::optional<fs::path> pick_primary_open_path(const fs::path& install_dir,
                                               const SkillPrivateConfigDeclaration& declaration);

// Creates the storage folder and every missing template target from its template (an existing target
// or a missing template is passed over). A skill without private configuration gets the not-required
// state and nothing is touched. Errors: those of resolving the install folder, "Failed to create {}: {}",
// "Failed to initialize {target} from {template}: {reason}".
Result<SkillPrivateConfigActionResult> init_private_config(const SkillRegistryEntry& entry,
                                                           const fs::path& home);

// The full path to open: pick_primary_open_path, else the storage folder even when it does not exist.
Result<fs::path> resolve_private_config_open_path(const SkillRegistryEntry& entry, const fs::path& home);

}  // namespace vorendale::skills_registry::private_config
