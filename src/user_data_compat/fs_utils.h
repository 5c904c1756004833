#pragma once
// Small file-system helpers every step of the migration shares.
#include <filesystem>
#include <string>
#include <string_view>

#include "common/io.h"  // path_exists and errno_text, which every step uses too
#include "common/result.h"

namespace vorendale::user_data_compat {

namespace fs = std::filesystem;

// A path as messages and stored files show it: its bytes as UTF-8, ill-formed sequences as U+FFFD.
std::string display_text(const fs::path& path);

// True when the path, after following symbolic links, is a folder.
bool is_folder(const fs::path& path);

// Creates a folder with every missing ancestor (0777 before the umask); an existing folder is fine.
// Error: "Failed to create {path}: {reason}".
Result<void> create_folder(const fs::path& path);

}  // namespace vorendale::user_data_compat
