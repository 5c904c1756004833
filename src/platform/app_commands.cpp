/*
 * Answers the two identity commands by exact match, prefix included, and fails on others; replies
 * are owned copies of the views.
 */
#include "platform/app_commands.h"

#include <string>

#include "platform/ipc_args.h"

namespace vorendale::app_commands {

Result<json::Json> run_app_command(const AppIdentity& identity, std::string_view command) {
  if (command == "app:name") return std::string(identity.name);
  if (command == "app:version") return std::string(identity.version);
  return fail(ipc::unknown_command_error(command));
}

}  // namespace vorendale::app_commands
