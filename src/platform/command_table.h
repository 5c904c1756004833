#pragma once
// The IPC command table: every command the page can call, by name, with how it runs and its handler.
// The program's own commands keep their bare names ("greet", "list_installed_skills"); the shell
// families are named "family:command" ("fs:read_text_file", "sql:select"). Each command has exactly
// one entry, added once when the table is built:
//
//   table.add("path:join", CommandKind::kSync, [](std::string_view command, const json::Json& args) {…});
//
// A handler takes its arguments with the texts of platform/ipc_args.h, using the `command` name it is
// given, and answers with its JSON result or its error text. A command whose results are large
// (`sql:select`) is added with `add_text` and answers with its result already written as JSON text,
// which the bridge hands on as it is; when that result is an array, it may hand its first elements
// on ahead of the rest (see ArrayPieces). `find` is the one source of
// "Unknown command: {name}": a name answers it exactly when the table holds no entry for it.
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/json.h"
#include "common/result.h"

namespace vorendale::platform {

// Synchronous commands are answered inside the dispatch on the main thread; asynchronous ones run on
// a worker thread and answer when done.
enum class CommandKind { kSync, kAsync };

using CommandHandler =
    std::function<Result<json::OrderedJson>(std::string_view command, const json::Json& args)>;
// Where a text command whose result is a JSON array hands on its elements as it writes them: once its
// text holds at least `bytes`, it gives `take` a complete array of the elements so far and goes on
// with a new one, so that the caller can pass each piece on while the next is written. The text the
// command returns holds the remaining elements; the pieces, in order, then that text, joined, are the
// result. Without `take`, the command returns its whole result as one text.
struct ArrayPieces {
  std::size_t bytes = 0;
  std::function<void(std::string_view piece)> take;
};

using TextCommandHandler = std::function<Result<std::string>(std::string_view command, const json::Json& args,
                                                             const ArrayPieces& pieces)>;

// Exactly one of the two handlers is set.
struct Command {
  std::string name;
  CommandKind kind = CommandKind::kSync;
  CommandHandler handler;
  TextCommandHandler text_handler;
};

class CommandTable {
 public:
  // Adds a command. A name added a second time is a fault of the program: it ends with a message
  // naming the command, so two handlers can never share a name.
  void add(std::string name, CommandKind kind, CommandHandler handler);
  void add_text(std::string name, CommandKind kind, TextCommandHandler handler);

  // The command's entry, or "Unknown command: {name}".
  Result<const Command*> find(std::string_view name) const;

  // Finds the command and runs it to completion on the calling thread (see run_command).
  Result<json::OrderedJson> invoke(std::string_view name, const json::Json& args) const;

  // Every name in the table, in name order.
  std::vector<std::string> names() const;

 private:
  std::map<std::string, Command, std::less<>> commands_;
};

// Runs one command to completion on the calling thread. An exception escaping the handler becomes
// "Command {name} failed: {what}".
Result<json::OrderedJson> run_command(const Command& command, const json::Json& args);
// The same, giving the result as compact JSON text (what the page receives); a text command may hand
// pieces of it to `pieces` first.
Result<std::string> run_command_text(const Command& command, const json::Json& args,
                                     const ArrayPieces& pieces = {});

}  // namespace vorendale::platform
