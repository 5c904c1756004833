#pragma once
// The page's file chooser (family `dialog`), shown over the main window.
//
// Commands:
//   open {title?, defaultPath?, directory?=false, multiple?=false, filters?=[{name, extensions:[…]}]}
//        -> null (cancelled) | path | [paths] (with `multiple`)
//   save {title?, defaultPath?, filters?} -> null (cancelled) | path
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/json.h"
#include "common/result.h"
#include "platform/command_table.h"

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

// Shows a chooser for `options` and gives the answer described above. The window program shows
// GTK's (gtk_file_chooser.h); a program without a window answers with no_display_chooser. Kept
// apart from the commands so that a program without a window links no window toolkit.
using FileChooser = std::function<Result<json::Json>(const DialogOptions&)>;

// "Failed to show the file chooser: no display".
Result<json::Json> no_display_chooser(const DialogOptions& options);

// Adds `dialog:open` and `dialog:save`, answered by `show_chooser`: synchronous, as a chooser is
// modal and runs the main loop while it is open. With VORENDALE_TEST_DIALOG set they answer from that
// file instead (scripted_dialogs.h).
void register_dialog_commands(platform::CommandTable& table, FileChooser show_chooser = no_display_chooser);

}  // namespace vorendale::dialogs
