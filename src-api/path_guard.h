#pragma once
// Paths that arrive in requests: "~" expanded, normalised, symbolic links resolved, and accepted
// only when they lie under the home folder or the temporary folder.
#include <filesystem>
#include <string_view>

#include "common/result.h"

namespace vorendale::api {

namespace fs = std::filesystem;

// The checked absolute path. Errors: "Path is required", "Path must be absolute: <p>",
// "Path is outside the allowed folders: <p>".
Result<fs::path> resolve_user_path(std::string_view text, bool expand_home = true);

// True when `path` equals `base` or lies below it, compared component by component.
bool is_within(const fs::path& path, const fs::path& base);

}  // namespace vorendale::api
