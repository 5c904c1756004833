/*
 * Fills a name-to-handler map once, family by family, and hands it back by value for lookups by
 * command name.
 */
#include "platform/shell_commands.h"

#include "platform/page_commands.h"

namespace vorendale::platform {

// A name added twice keeps only the later kind and handler, so registration order decides between
// duplicates.
void ShellCommandTable::add(std::string name, CommandKind kind, ShellHandler handler) {
  commands_.insert_or_assign(std::move(name), ShellCommand{kind, std::move(handler)});
}

// Null for an unknown name; otherwise the pointer refers into the map and must not outlive the
// table.
const ShellCommand* ShellCommandTable::find(std::string_view name) const {
  auto it = commands_.find(name);
  return it == commands_.end() ? nullptr : &it->second;
}

ShellCommandTable build_shell_command_table(ShellPlugins plugins) {
  ShellCommandTable table;
  register_app_commands(table, plugins.config);
  register_opener_commands(table);
  register_dialog_commands(table);
  register_fs_commands(table);
  register_path_commands(table);
  // Child processes: the page never runs one, so the family has no entries.
  register_http_commands(table);
  // `plugins` dies when this function returns, so a handler that needs the migrations later must
  // hold its own copy.
  register_sql_commands(table, plugins.migrations);
  return table;
}

// Each handler owns a copy of its string, so the table does not depend on `config` staying alive.
void register_app_commands(ShellCommandTable& table, const AppConfig& config) {
  auto constant = [](std::string value) {
    return [value](ShellCall&, const json::Json&) -> Result<json::Json> { return json::Json(value); };
  };
  table.add("app:name", CommandKind::kSync, constant(config.product_name));
  table.add("app:version", CommandKind::kSync, constant(config.version));
}

}  // namespace vorendale::platform
