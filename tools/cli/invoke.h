#pragma once
// Running IPC commands without a window, as vorendale-cli and the kill -9 runs' driver do: through the
// window's dispatch (permission and argument checks included), each result printed as one compact
// JSON line on standard output.
#include <span>
#include <string_view>
#include <utility>

#include "common/app_handle.h"

namespace vorendale::cli {

// Runs the (command, JSON arguments) pairs in order; stops at the first failure, whose text goes to
// standard error. 0 when every command succeeded, else 1.
int invoke_commands(AppHandle& app, std::span<const std::pair<std::string_view, std::string_view>> commands);

}  // namespace vorendale::cli
