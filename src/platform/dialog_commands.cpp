#include "platform/dialog_commands.h"

#include <gtk/gtk.h>

#include <filesystem>

#include "common/ascii.h"
#include "platform/ipc_args.h"
#include "platform/scripted_dialogs.h"

namespace vorendale::dialogs {

namespace {

Result<std::vector<FileFilter>> filters_arg(std::string_view command, const json::Json& args) {
  std::vector<FileFilter> filters;
  if (!args.is_object() || !args.contains("filters") || args["filters"].is_null()) return filters;
  const auto& list = args["filters"];
  const auto invalid = ipc::invalid_argument_error(command, "filters", "a list of {name, extensions}");
  if (!list.is_array()) return fail(invalid);
  for (const auto& entry : list) {
    if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string() ||
        !entry.contains("extensions") || !entry["extensions"].is_array()) {
      return fail(invalid);
    }
    FileFilter filter{entry["name"].get<std::string>(), {}};
    for (const auto& ext : entry["extensions"]) {
      if (!ext.is_string()) return fail(invalid);
      filter.extensions.push_back(ext.get<std::string>());
    }
    filters.push_back(std::move(filter));
  }
  return filters;
}

// The chosen paths: one path, the list with `multiple`, or null when nothing was chosen.
json::Json chosen_paths(GtkFileChooser* chooser, bool multiple) {
  json::Json paths = json::Json::array();
  GSList* files = gtk_file_chooser_get_filenames(chooser);
  for (GSList* it = files; it != nullptr; it = it->next) paths.push_back(static_cast<const char*>(it->data));
  g_slist_free_full(files, g_free);
  if (multiple) return paths;
  return paths.empty() ? json::Json(nullptr) : paths[0];
}

// The answer of VORENDALE_TEST_DIALOG in the chooser's own form.
Result<json::Json> scripted_answer(const std::filesystem::path& file, const DialogOptions& options) {
  auto paths = take_scripted_answer(file, dialog_options_json(options));
  if (!paths) return fail(std::move(paths.error()));
  if (!*paths) return json::Json(nullptr);
  if (options.multiple) return json::Json(**paths);
  return json::Json((*paths)->front());
}

}  // namespace

json::OrderedJson dialog_options_json(const DialogOptions& options) {
  json::OrderedJson filters = json::OrderedJson::array();
  for (const auto& filter : options.filters)
    filters.push_back(json::OrderedJson{{"name", filter.name}, {"extensions", filter.extensions}});
  json::OrderedJson record{{"command", options.save ? "save" : "open"},
                           {"title", options.title},
                           {"defaultPath", nullptr},
                           {"directory", options.directory},
                           {"multiple", options.multiple},
                           {"filters", std::move(filters)}};
  if (options.default_path) record["defaultPath"] = *options.default_path;
  return record;
}

Result<DialogOptions> parse_dialog_options(std::string_view command, Chooser chooser,
                                           const json::Json& args) {
  DialogOptions options;
  options.save = chooser == Chooser::kSave;
  auto title = ipc::optional_string_arg(command, args, "title");
  if (!title) return fail(std::move(title.error()));
  options.title = title->value_or("");
  auto default_path = ipc::optional_string_arg(command, args, "defaultPath");
  if (!default_path) return fail(std::move(default_path.error()));
  options.default_path = std::move(*default_path);
  for (auto [key, target] :
       {std::pair{"directory", &options.directory}, std::pair{"multiple", &options.multiple}}) {
    auto value = ipc::optional_bool_arg(command, args, key);
    if (!value) return fail(std::move(value.error()));
    *target = !options.save && value->value_or(false);
  }
  auto filters = filters_arg(command, args);
  if (!filters) return fail(std::move(filters.error()));
  options.filters = std::move(*filters);
  return options;
}

json::Json run_file_dialog(GtkWindow* parent, const DialogOptions& options) {
  const GtkFileChooserAction action = options.save        ? GTK_FILE_CHOOSER_ACTION_SAVE
                                      : options.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                                                          : GTK_FILE_CHOOSER_ACTION_OPEN;
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(options.title.c_str(), parent, action,
                                                             options.save ? "_Save" : "_Open", "_Cancel");
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_select_multiple(chooser, options.multiple);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, options.save);
  if (options.default_path && !options.default_path->empty()) {
    const std::filesystem::path path(*options.default_path);
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
      gtk_file_chooser_set_current_folder(chooser, path.c_str());
    } else if (options.save) {
      if (path.has_parent_path()) gtk_file_chooser_set_current_folder(chooser, path.parent_path().c_str());
      gtk_file_chooser_set_current_name(chooser, path.filename().c_str());
    } else {
      gtk_file_chooser_set_filename(chooser, path.c_str());
    }
  }
  for (const auto& filter : options.filters) {
    GtkFileFilter* gtk_filter = gtk_file_filter_new();
    gtk_file_filter_set_name(gtk_filter, filter.name.c_str());
    for (const auto& ext : filter.extensions) {
      for (const auto& variant : {ascii_lower(ext), ascii_upper(ext)}) {
        gtk_file_filter_add_pattern(gtk_filter, variant == "*" ? "*" : ("*." + variant).c_str());
      }
    }
    gtk_file_chooser_add_filter(chooser, gtk_filter);  // the chooser takes the floating reference
  }
  const bool accepted = gtk_native_dialog_run(GTK_NATIVE_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT;
  json::Json answer = accepted ? chosen_paths(chooser, options.multiple) : json::Json(nullptr);
  g_object_unref(dialog);
  return answer;
}

GtkWindow* dialog_parent() {
  GtkWindow* parent = nullptr;
  GList* windows = gtk_window_list_toplevels();
  for (GList* it = windows; it != nullptr && parent == nullptr; it = it->next) {
    auto* window = GTK_WINDOW(it->data);
    if (gtk_window_get_window_type(window) == GTK_WINDOW_TOPLEVEL &&
        gtk_widget_get_visible(GTK_WIDGET(window))) {
      parent = window;
    }
  }
  g_list_free(windows);
  return parent;
}

void register_dialog_commands(platform::CommandTable& table) {
  auto show = [](Chooser chooser) {
    return [chooser](std::string_view command, const json::Json& args) -> Result<json::OrderedJson> {
      auto options = parse_dialog_options(command, chooser, args);
      if (!options) return fail(std::move(options.error()));
      if (auto file = scripted_dialog_file()) return scripted_answer(*file, *options);
      // Without a display (vorendale-cli) GTK cannot build the chooser at all.
      if (gdk_display_get_default() == nullptr) return fail("Failed to show the file chooser: no display");
      return run_file_dialog(dialog_parent(), *options);
    };
  };
  table.add("dialog:open", platform::CommandKind::kSync, show(Chooser::kOpen));
  table.add("dialog:save", platform::CommandKind::kSync, show(Chooser::kSave));
}

}  // namespace vorendale::dialogs
