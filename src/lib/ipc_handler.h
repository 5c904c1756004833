#pragma once
// The program's IPC command table: its own commands (greet, the Python runtime, the window), the
// skills commands and the page's command families of the platform layer, one entry per name. The
// window's IPC bridge and vorendale-cli both serve this one table.
#include "common/app_handle.h"
#include "platform/app_config.h"
#include "platform/command_table.h"
#include "platform/dialog_commands.h"

namespace vorendale {

// Every command, bound to `app`, which must outlive the table. Building the table touches no file.
// The page's file dialogs are shown by `file_chooser` (the window program: GTK's); a program
// without a window leaves it out and links no window toolkit.
platform::CommandTable build_command_table(AppHandle& app, const AppConfig& config,
                                           dialogs::FileChooser file_chooser = dialogs::no_display_chooser);

// The program's own six commands: greet, get_python_path, get_desktop_arch, quit_application,
// set_always_on_top and setup_python_environment. Argument errors use the texts of
// platform/ipc_args.h.
void register_program_commands(platform::CommandTable& table, AppHandle& app);

}  // namespace vorendale
