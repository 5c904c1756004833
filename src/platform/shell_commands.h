#pragma once
// The shell's own command families ("app:name", "fs:read_text_file", "sql:select", …): a table from
// the command's name to its handler. The IPC bridge looks a command up here after the permission
// check has passed. Each family adds its entries in one registration function:
//
//   void register_sql_commands(ShellCommandTable& table, const MigrationsByUrl& migrations) {
//     table.add("sql:load", CommandKind::kAsync, [](ShellCall& call, const json::Json& args) { … });
//   }
//
// and `build_shell_command_table` calls every family's registration, in the order the plug-ins are
// registered.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/json.h"
#include "common/result.h"
#include "lib/migrations.h"
#include "platform/app_config.h"
#include "platform/ipc_args.h"

namespace vorendale {
class AppHandle;
}

namespace vorendale::platform {

using ipc::CommandKind;

// What a shell command may use of the running program.
struct ShellCall {
  AppHandle& app;
};

using ShellHandler = std::function<Result<json::OrderedJson>(ShellCall& call, const json::Json& args)>;

struct ShellCommand {
  CommandKind kind = CommandKind::kSync;
  ShellHandler handler;
};

class ShellCommandTable {
 public:
  void add(std::string name, CommandKind kind, ShellHandler handler);
  const ShellCommand* find(std::string_view name) const;

 private:
  std::map<std::string, ShellCommand, std::less<>> commands_;
};

// The database migrations handed to the SQL store, by database URL.
using MigrationsByUrl = std::map<std::string, std::vector<Migration>>;

// What the families are configured with.
struct ShellPlugins {
  const AppConfig& config;
  MigrationsByUrl migrations;
};

// Every family's commands.
ShellCommandTable build_shell_command_table(ShellPlugins plugins);

// The opener family: `opener:open_url`.
void register_opener_commands(ShellCommandTable& table);

// The application-info family: `app:name` and `app:version`.
void register_app_commands(ShellCommandTable& table, const AppConfig& config);

}  // namespace vorendale::platform
