#pragma once
// The program's own IPC commands (greet, the Python runtime, the window, the skills). The IPC bridge
// asks for a command's kind, then runs it on the main thread (synchronous) or on a worker thread
// (asynchronous) and sends the reply back to the page.
#include <optional>
#include <string_view>

#include "common/json.h"
#include "common/result.h"
#include "lib/app_handle.h"
#include "platform/ipc_args.h"

namespace vorendale {

using ipc::CommandKind;

// The kind of one of the program's commands; nullopt when the name is not one of them (the bridge
// then tries the shell families or answers its unknown-command error).
std::optional<CommandKind> command_kind(std::string_view name);

// Runs one command to completion on the calling thread: its JSON result, or its error text (argument
// errors use the bridge's wording from platform/ipc_args.h).
Result<json::OrderedJson> invoke_command(AppHandle& app, std::string_view name, const json::Json& args);

}  // namespace vorendale
