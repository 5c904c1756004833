#pragma once
// GTK's file chooser for the page's `dialog:open` and `dialog:save` (dialog_commands.h), shown over
// the main window. Only the window program links it.
#include "common/json.h"
#include "common/result.h"
#include "platform/dialog_commands.h"

typedef struct _GtkWindow GtkWindow;

namespace vorendale::dialogs {

// Shows the chooser modal over `parent` and waits for the user (the main loop keeps running inside);
// gives the answer of dialog_commands.h. Call on the main thread.
json::Json run_file_dialog(GtkWindow* parent, const DialogOptions& options);

// The window the page's dialogs belong to: the visible top-level window, or none.
GtkWindow* dialog_parent();

// The chooser over dialog_parent(); without a display, no_display_chooser's answer.
Result<json::Json> show_gtk_file_chooser(const DialogOptions& options);

}  // namespace vorendale::dialogs
