#include "platform/page_commands.h"

#include <memory>

#include "common/paths.h"
#include "platform/dialog_commands.h"
#include "platform/fs_commands.h"
#include "platform/http_client.h"
#include "platform/path_commands.h"
#include "platform/permissions.h"
#include "platform/sql_store.h"

namespace vorendale::platform {

namespace {

// Adds one entry per name, each handler given its own command name.
template <class Run>
void add_each(ShellCommandTable& table, std::initializer_list<const char*> names, CommandKind kind, Run run) {
  for (const char* name : names) {
    table.add(name, kind,
              [name, run](ShellCall& call, const json::Json& args) { return run(call, name, args); });
  }
}

}  // namespace

void register_dialog_commands(ShellCommandTable& table) {
  // Synchronous: the chooser is modal and runs the main loop while it is open.
  add_each(table, {"dialog:open", "dialog:save"}, CommandKind::kSync,
           [](ShellCall&, std::string_view name, const json::Json& args) -> Result<json::Json> {
             auto options = dialogs::parse_dialog_options(name, args);
             if (!options) return fail(std::move(options.error()));
             return dialogs::run_file_dialog(dialogs::dialog_parent(), *options);
           });
}

void register_fs_commands(ShellCommandTable& table) {
  const fs_commands::PathCheck check = [](std::string_view command, std::string_view path) {
    return permissions::check_fs_path(command, path);
  };
  add_each(table,
           {"fs:exists", "fs:mkdir", "fs:read_file", "fs:write_file", "fs:read_text_file",
            "fs:write_text_file", "fs:remove", "fs:stat"},
           CommandKind::kAsync, [check](ShellCall&, std::string_view name, const json::Json& args) {
             return fs_commands::run_fs_command(check, name, args);
           });
}

void register_path_commands(ShellCommandTable& table) {
  add_each(table, {"path:resolve_directory", "path:join"}, CommandKind::kSync,
           [](ShellCall&, std::string_view name, const json::Json& args) {
             return path_commands::run_path_command(name, args);
           });
}

void register_http_commands(ShellCommandTable& table) {
  auto client = std::make_shared<http::HttpClient>(
      [](std::string_view url) { return permissions::check_http_url("http:fetch", url); });
  add_each(table,
           {"http:fetch", "http:fetch_send", "http:fetch_read_body", "http:fetch_cancel",
            "http:fetch_cancel_body"},
           CommandKind::kAsync, [client](ShellCall&, std::string_view name, const json::Json& args) {
             return http::run_http_command(*client, name, args);
           });
}

void register_sql_commands(ShellCommandTable& table, const MigrationsByUrl& migrations) {
  auto store = std::make_shared<sql::SqlStore>(paths::app_config_dir());
  for (const auto& [url, list] : migrations) store->register_database(url, list);
  add_each(table, {"sql:load", "sql:execute", "sql:select", "sql:close"}, CommandKind::kAsync,
           [store](ShellCall&, std::string_view name, const json::Json& args) -> Result<json::Json> {
             auto result = sql::run_sql_command(*store, name, args);
             if (!result) return fail(std::move(result.error()));
             return json::Json(std::move(*result));
           });
}

}  // namespace vorendale::platform
