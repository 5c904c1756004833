#pragma once
// The page's file chooser (family `dialog`), shown over the main window.
//
// Commands:
//   open {title?, defaultPath?, directory?=false, multiple?=false, filters?=[{name, extensions:[…]}]}
//        -> null (cancelled) | path | [paths] (with `multiple`)
//   save {title?, defaultPath?, filters?} -> null (cancelled) | path
// Every other command of the family answers "Unknown command: dialog:<name>".
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/json.h"
#include "common/result.h"

typedef struct _GtkWindow GtkWindow;

namespace vorendale::dialogs {

struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;  // without the dot; "*" matches every file
};

struct DialogOptions {
  bool save = false;
  std::string title;
  std::optional<std::string> default_path;
  bool directory = false;
  bool multiple = false;
  std::vector<FileFilter> filters;
};

// The options of `dialog:open` or `dialog:save`, or the argument error.
Result<DialogOptions> parse_dialog_options(std::string_view command, const json::Json& args);

// Shows the chooser modal over `parent` and waits for the user (the main loop keeps running inside);
// gives the answer described above. Call on the main thread.
json::Json run_file_dialog(GtkWindow* parent, const DialogOptions& options);

// The window the page's dialogs belong to: the visible top-level window, or none.
GtkWindow* dialog_parent();

}  // namespace vorendale::dialogs
