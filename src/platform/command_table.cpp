#include "platform/command_table.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

#include <fmt/format.h>

#include "platform/ipc_args.h"

namespace vorendale::platform {

void CommandTable::add(std::string name, CommandKind kind, CommandHandler handler) {
  auto [it, added] = commands_.try_emplace(name, Command{name, kind, std::move(handler)});
  if (!added) {
    std::fprintf(stderr, "IPC command %s is registered twice\n", name.c_str());
    std::abort();
  }
}

Result<const Command*> CommandTable::find(std::string_view name) const {
  auto it = commands_.find(name);
  if (it == commands_.end()) return fail(ipc::unknown_command_error(name));
  return &it->second;
}

Result<json::OrderedJson> CommandTable::invoke(std::string_view name, const json::Json& args) const {
  auto command = find(name);
  if (!command) return fail(std::move(command.error()));
  return run_command(**command, args);
}

std::vector<std::string> CommandTable::names() const {
  std::vector<std::string> names;
  names.reserve(commands_.size());
  for (const auto& [name, command] : commands_) names.push_back(name);
  return names;
}

Result<json::OrderedJson> run_command(const Command& command, const json::Json& args) {
  try {
    return command.handler(command.name, args);
  } catch (const std::exception& e) {
    return fail(fmt::format("Command {} failed: {}", command.name, e.what()));
  }
}

}  // namespace vorendale::platform
