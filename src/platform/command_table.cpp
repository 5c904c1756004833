/*
 * Keeps the commands in a map sorted by name and runs them through whichever of their two handlers
 * is set. Both run functions take either kind of command and convert when the handler's form is
 * not the one asked for: text is parsed into JSON, JSON is dumped to text. The handler and the
 * conversion run inside one wrapper, so a std::exception from either becomes an error result.
 */
#include "platform/command_table.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

#include <fmt/format.h>

#include "platform/ipc_args.h"

namespace vorendale::platform {

namespace {

void add_command(std::map<std::string, Command, std::less<>>& commands, Command command) {
  // The key needs its own copy, since the call below takes `command` as an rvalue while still
  // reading the name.
  const std::string name = command.name;
  if (!commands.try_emplace(name, std::move(command)).second) {
    std::fprintf(stderr, "IPC command %s is registered twice\n", name.c_str());
    std::abort();
  }
}

// Runs `run` with the command's exceptions turned into its error text.
template <class T, class Run>
Result<T> guarded(const Command& command, Run run) {
  try {
    return run();
  } catch (const std::exception& e) {
    return fail(fmt::format("Command {} failed: {}", command.name, e.what()));
  }
}

}  // namespace

void CommandTable::add(std::string name, CommandKind kind, CommandHandler handler) {
  add_command(commands_, Command{std::move(name), kind, std::move(handler), {}});
}

void CommandTable::add_text(std::string name, CommandKind kind, TextCommandHandler handler) {
  add_command(commands_, Command{std::move(name), kind, {}, std::move(handler)});
}

Result<const Command*> CommandTable::find(std::string_view name) const {
  auto it = commands_.find(name);
  if (it == commands_.end()) return fail(ipc::unknown_command_error(name));
  // Map nodes stay in place, so this pointer survives later additions; it must not outlive the
  // table.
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
  return guarded<json::OrderedJson>(command, [&]() -> Result<json::OrderedJson> {
    if (command.handler) return command.handler(command.name, args);
    // Empty pieces carry no `take`, so the handler returns the whole array; otherwise the parse
    // below would see only its tail.
    auto text = command.text_handler(command.name, args, {});
    if (!text) return fail(std::move(text.error()));
    return json::OrderedJson::parse(*text);
  });
}

Result<std::string> run_command_text(const Command& command, const json::Json& args,
                                     const ArrayPieces& pieces) {
  return guarded<std::string>(command, [&]() -> Result<std::string> {
    if (command.text_handler) return command.text_handler(command.name, args, pieces);
    // A JSON handler knows nothing of `pieces`: `take` is not called and the returned text is the
    // complete result.
    auto value = command.handler(command.name, args);
    if (!value) return fail(std::move(value.error()));
    return json::dump_compact(*value);
  });
}

}  // namespace vorendale::platform
