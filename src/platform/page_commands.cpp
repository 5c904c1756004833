/*
 * Connects the page's command families to the services and permission checks behind them. The
 * setup arrives by value, so its chooser and migrations can be moved out.
 */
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

void register_page_commands(CommandTable& table, PageCommandsSetup setup) {
  register_app_commands(table, setup.config);
  register_opener_commands(table, setup.app);
  dialogs::register_dialog_commands(table, std::move(setup.file_chooser));
  fs_commands::register_fs_commands(table, [](std::string_view command, std::string_view path) {
    return permissions::check_fs_path(command, path);
  });
  path_commands::register_path_commands(table);
  // The client knows just the URL, so the command name is fixed here: each address it asks about
  // is judged by the scope of http:fetch.
  http::register_http_commands(table, std::make_shared<http::HttpClient>([](std::string_view url) {
                                 return permissions::check_http_url("http:fetch", url);
                               }));
  auto store = std::make_shared<sql::SqlStore>(paths::app_config_dir());
  // Migrations are in the store before its commands are registered, so a load cannot come ahead of
  // them.
  for (auto& [url, migrations] : setup.migrations) store->register_database(url, std::move(migrations));
  sql::register_sql_commands(table, std::move(store));
}

void register_app_commands(CommandTable& table, const AppConfig& config) {
  // The handler holds its own copy of the text and ignores its arguments.
  auto constant = [](std::string value) {
    return [value](std::string_view, const json::Json&) -> Result<json::OrderedJson> {
      return json::Json(value);
    };
  };
  table.add("app:name", CommandKind::kSync, constant(config.product_name));
  table.add("app:version", CommandKind::kSync, constant(config.version));
}

}  // namespace vorendale::platform
