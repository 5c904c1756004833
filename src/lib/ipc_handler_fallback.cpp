// Temporary stand-in for the program's command table until the real one lands: answers `greet` and
// `get_desktop_arch` so that the IPC bridge can be tested. Delete this file when ipc_handler.cpp
// arrives.
#include <fmt/format.h>

#include "lib/ipc_handler.h"

namespace vorendale {

std::optional<CommandKind> command_kind(std::string_view name) {
  if (name == "greet" || name == "get_desktop_arch") return CommandKind::kSync;
  return std::nullopt;
}

Result<json::Json> invoke_command(AppHandle&, std::string_view name, const json::Json& args) {
  if (name == "greet") {
    auto who = ipc::string_arg(name, args, "name");
    if (!who) return fail(who.error());
    return json::Json(fmt::format("Hello, {}! You've been greeted from the desktop shell!", *who));
  }
  if (name == "get_desktop_arch") return json::Json("x86_64");
  return fail(ipc::unknown_command_error(name));
}

}  // namespace vorendale
