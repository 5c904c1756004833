/*
 * Runs a batch of commands against one command table and one set of scope folders, both built
 * before the first command, and turns each outcome into console output and an exit code.
 */
#include "invoke.h"

#include "common/console.h"
#include "common/json.h"
#include "lib/ipc_handler.h"
#include "platform/command_dispatch.h"

namespace vorendale::cli {

int invoke_commands(AppHandle& app, std::span<const std::pair<std::string_view, std::string_view>> commands) {
  auto config = compiled_app_config();
  if (!config) {
    console::err(config.error());
    return 1;
  }
  const auto table = build_command_table(app, *config);
  const auto folders = permissions::scope_folders_from_environment();
  for (const auto& [command, args_text] : commands) {
    // Arguments are parsed only when their turn comes: with bad JSON in the second of three pairs,
    // the first has already run and printed, and the third never starts.
    auto parsed = json::parse(args_text);
    if (!parsed) {
      console::err("Invalid JSON arguments: " + parsed.error());
      return 1;
    }
    auto result = platform::invoke_command(table, folders, command, json::to_json(*parsed));
    if (!result) {
      console::err(result.error());
      return 1;
    }
    console::out(json::dump_compact(*result));
  }
  return 0;
}

}  // namespace vorendale::cli
