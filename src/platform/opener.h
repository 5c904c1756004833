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

// Starts opening `target` (a URL, or an absolute path). A failure to start is the result; a failure
// found later, while the handler is launched, goes to `on_failure` on the main thread.
Result<void> open_with_default_handler(const std::string& target,
                                       std::function<void(const std::string& error)> on_failure = {});

}  // namespace vorendale::platform
