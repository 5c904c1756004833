#pragma once
// Handing a file to the desktop: the default handler (xdg-open) or an editor, started without a
// shell and reaped in the background so no zombie is left.
#include <string>
#include <vector>

#include "common/result.h"

namespace vorendale::api {

// Starts argv (argv[0] looked up on PATH) detached from our stdin; gives once it has started.
Result<void> spawn_detached(const std::vector<std::string>& argv);
// xdg-open <path>, or, with VORENDALE_API_OPEN_LOG=<file>, appends the path to that file instead.
Result<void> open_with_default_handler(const std::string& path);

}  // namespace vorendale::api
