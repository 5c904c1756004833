#pragma once
// The page's file chooser (family `dialog`), shown over the main window.
//
// Commands:
//   open {title?, defaultPath?, directory?=false, multiple?=false, filters?=[{name, extensions:[…]}]}
//        -> null (cancelled) | path | [paths] (with `multiple`)
//   save {title?, defaultPath?, filters?} -> null (cancelled) | path
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/json.h"
#include "common/result.h"
#include "platform/command_table.h"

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

enum class Chooser { kOpen, kSave };

// The options of `dialog:open` or `dialog:save` (named `command` in the argument errors).
Result<DialogOptions> parse_dialog_options(std::string_view command, Chooser chooser, const json::Json& args);

// The options as one record: {command: "open"|"save", title, defaultPath (or null), directory,
// multiple, filters: [{name, extensions}]}.
json::OrderedJson dialog_options_json(const DialogOptions& options);

// Shows the chooser modal over `parent` and waits for the user (the main loop keeps running inside);
// gives the answer described above. Call on the main thread.
json::Json run_file_dialog(GtkWindow* parent, const DialogOptions& options);

// The window the page's dialogs belong to: the visible top-level window, or none.
GtkWindow* dialog_parent();

// Adds `dialog:open` and `dialog:save`: synchronous, as the chooser is modal and runs the main loop
// while it is open. With VORENDALE_TEST_DIALOG set they answer from that file instead (scripted_dialogs.h).
// Without a display they answer "Failed to show the file chooser: no display".
void register_dialog_commands(platform::CommandTable& table);

}  // namespace vorendale::dialogs
