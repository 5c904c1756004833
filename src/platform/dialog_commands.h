#pragma once
// The page's file chooser (family `dialog`), shown over the main window.
//
// Commands:
//   open {title?, defaultPath?, directory?=false, multiple?=false, filters?=[{name, extensions:[…]}]}
//        -> null (cancelled) | path | [paths] (with `multiple`)
//   save {title?, defaultPath?, filters?} -> null (cancelled) | path
// Every other command of the family answers "Unknown command: dialog:<name>".
#include <functional>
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

// Shows the chooser without blocking the main loop; `done` runs on the main thread with the answer
// described above. Call on the main thread.
void show_file_dialog(GtkWindow* parent, const DialogOptions& options, std::function<void(json::Json)> done);

}  // namespace vorendale::dialogs
