#pragma once
// Files only their owner may read (accounts, keys): written to a 0600 temporary file beside the
// target, flushed, renamed over it and the folder synced, so no reader ever sees a torn or an
// open copy of the secret.
#include <filesystem>
#include <string>
#include <string_view>

#include "common/result.h"

namespace vorendale::api {

Result<void> write_private_file(const std::filesystem::path& path, std::string_view bytes);

// Moves a state file that cannot be read aside, to "<name>.unreadable-<UTC stamp>", so that writing a
// fresh one loses nothing; gives the new path.
Result<std::filesystem::path> move_aside(const std::filesystem::path& path);

// Random bytes from the kernel, as lower-case hex text (2 characters a byte).
std::string random_hex(std::size_t bytes);

}  // namespace vorendale::api
