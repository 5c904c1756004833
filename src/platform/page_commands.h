#pragma once
// The page's command families served by the platform layer, as entries of the shell command table:
// the file chooser, file access, paths, the native HTTP client and the SQL store. Each
// path and address goes through the permission set's scope before the command acts on it.
#include "platform/shell_commands.h"

namespace vorendale::platform {

void register_dialog_commands(ShellCommandTable& table);
void register_fs_commands(ShellCommandTable& table);
void register_path_commands(ShellCommandTable& table);
void register_http_commands(ShellCommandTable& table);
// The store is created here, holding no file until the page's first `sql:load`.
void register_sql_commands(ShellCommandTable& table, const MigrationsByUrl& migrations);

}  // namespace vorendale::platform
