#include "platform/shell_commands.h"

namespace vorendale::platform {

void ShellCommandTable::add(std::string name, CommandKind kind, ShellHandler handler) {
  commands_.insert_or_assign(std::move(name), ShellCommand{kind, std::move(handler)});
}

const ShellCommand* ShellCommandTable::find(std::string_view name) const {
  auto it = commands_.find(name);
  return it == commands_.end() ? nullptr : &it->second;
}

ShellCommandTable build_shell_command_table(ShellPlugins plugins) {
  ShellCommandTable table;
  register_app_commands(table, plugins.config);
  register_opener_commands(table);
  // The dialogs, file system, paths, child processes, HTTP client and SQL store (with
  // `plugins.migrations`) register here, in that order.
  return table;
}

void register_app_commands(ShellCommandTable& table, const AppConfig& config) {
  auto constant = [](std::string value) {
    return [value](ShellCall&, const json::Json&) -> Result<json::Json> { return json::Json(value); };
  };
  table.add("app:name", CommandKind::kSync, constant(config.product_name));
  table.add("app:version", CommandKind::kSync, constant(config.version));
}

}  // namespace vorendale::platform
