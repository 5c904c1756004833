#pragma once
// The system opener: hands a URL or a path to the user's default handler (GIO's default handlers,
// set by xdg-settings). It never blocks the event loop.
//
// Test aid: with VORENDALE_OPENER_LOG=<file> set, each URL or path is appended to that file as one
// line instead, and nothing is launched.
#include <functional>
#include <string>

#include "common/result.h"

namespace vorendale::platform {

// Opens `target` (a URL, or an absolute path) on the main loop, whichever thread asks. `done` gets
// the outcome there, once the handler has been launched or has failed to: nothing, or the opener's
// error text.
void open_with_default_handler(const std::string& target, std::function<void(Result<void>)> done);

}  // namespace vorendale::platform
