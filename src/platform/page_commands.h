#pragma once
// The page's command families served by the platform layer, each registered into the command table by
// its own module: application info, the opener, the file chooser, file access, paths, the native HTTP
// client and the SQL store. Each path and address goes through the permission set's scope before the
// command acts on it.
#include <map>
#include <string>
#include <vector>

#include "common/app_handle.h"
#include "platform/app_config.h"
#include "platform/command_table.h"
#include "platform/dialog_commands.h"
#include "platform/migration.h"

namespace vorendale::platform {

// The database migrations handed to the SQL store, by database URL.
using MigrationsByUrl = std::map<std::string, std::vector<Migration>>;

// What the families are set up with; `app` must outlive the table.
struct PageCommandsSetup {
  const AppConfig& config;
  AppHandle& app;
  MigrationsByUrl migrations;
  dialogs::FileChooser file_chooser = dialogs::no_display_chooser;
};

// Every family below, in the order the page's plug-ins are set up. The SQL store is created here,
// holding no file until the page's first `sql:load`. (Child processes: the page never runs one, so
// that family has no entries.)
void register_page_commands(CommandTable& table, PageCommandsSetup setup);

// The application-info family: `app:name` and `app:version`.
void register_app_commands(CommandTable& table, const AppConfig& config);

// The opener family: `opener:open_url` hands an address the opener scope allows to the system's
// default handler, through the application.
void register_opener_commands(CommandTable& table, AppHandle& app);

}  // namespace vorendale::platform
