#pragma once
// How a call of the page reaches its command, the same for the window's IPC bridge and for
// vorendale-cli: a "family:command" name passes the whole permission check first (as the main
// window's own page), then every name needs its entry in the command table.
#include <string_view>

#include "common/json.h"
#include "common/result.h"
#include "platform/command_table.h"
#include "platform/permissions.h"

namespace vorendale::platform {

// The command to run, or the text the page receives: the permission check's refusal, or the table's
// "Unknown command: {name}".
Result<const Command*> find_allowed_command(const CommandTable& table,
                                            const permissions::ScopeFolders& folders, std::string_view name,
                                            const json::Json& args);

// Finds the command as above and runs it to completion on the calling thread.
Result<json::OrderedJson> invoke_command(const CommandTable& table, const permissions::ScopeFolders& folders,
                                         std::string_view name, const json::Json& args);

}  // namespace vorendale::platform
