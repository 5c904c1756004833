/*
 * Turns a command name and its arguments into a table entry and, for invoke_command, into a
 * finished result, with the permission check standing before the table lookup.
 */
#include "platform/command_dispatch.h"

#include "platform/asset_protocol.h"

namespace vorendale::platform {

namespace {

constexpr const char* kMainWindow = "main";

}  // namespace

Result<const Command*> find_allowed_command(const CommandTable& table,
                                            const permissions::ScopeFolders& folders, std::string_view name,
                                            const json::Json& args) {
  // A bare name such as "greet" goes straight to the table. "fs:read_text_file" is checked first,
  // so a refused name gets the refusal text even when the table has no such entry.
  if (name.find(':') != std::string_view::npos) {
    auto allowed = permissions::check_command(permissions::compiled_permission_set(), folders, name,
                                              {kMainWindow, assets::kPageOrigin}, args);
    if (!allowed) return fail(std::move(allowed.error()));
  }
  return table.find(name);
}

Result<json::OrderedJson> invoke_command(const CommandTable& table, const permissions::ScopeFolders& folders,
                                         std::string_view name, const json::Json& args) {
  auto command = find_allowed_command(table, folders, name, args);
  if (!command) return fail(std::move(command.error()));
  return run_command(**command, args);
}

}  // namespace vorendale::platform
