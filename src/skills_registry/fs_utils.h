#pragma once
// Small file-system steps shared by the skills modules.
#include <filesystem>
#include <string>

#include "common/result.h"

namespace vorendale::skills_registry::fs_utils {

namespace fs = std::filesystem;

// Copies `source` into `target` (created with parents): folders recursively, anything else as a
// file (content and permission bits; an existing target file is overwritten; a symbolic link is
// followed). The first failure stops the copy and is returned as the system's error text; what was
// copied so far stays.
Result<void> copy_dir_recursively(const fs::path& source, const fs::path& target);

// True when `dir` can be listed and holds at least one entry of any kind.
bool dir_has_entries(const fs::path& dir);

}  // namespace vorendale::skills_registry::fs_utils
