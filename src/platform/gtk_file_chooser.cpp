/*
 * Builds GTK's native file chooser from the page's options, runs it and turns the choice into
 * JSON. show_gtk_file_chooser tests for a display first, takes the parent from dialog_parent and
 * leaves the dialog itself to run_file_dialog, which reads the choice through chosen_paths before
 * it releases the dialog.
 */
#include "platform/gtk_file_chooser.h"

#include <gtk/gtk.h>

#include <filesystem>

#include "common/ascii.h"

namespace vorendale::dialogs {

namespace {

// The chosen paths: one path, the list with `multiple`, or null when nothing was chosen.
json::Json chosen_paths(GtkFileChooser* chooser, bool multiple) {
  json::Json paths = json::Json::array();
  GSList* files = gtk_file_chooser_get_filenames(chooser);
  for (GSList* it = files; it != nullptr; it = it->next) paths.push_back(static_cast<const char*>(it->data));
  // GTK hands over both the list and its strings; the JSON array has its own copies by now.
  g_slist_free_full(files, g_free);
  // With `multiple`, a single choice is still a list of one.
  if (multiple) return paths;
  return paths.empty() ? json::Json(nullptr) : paths[0];
}

}  // namespace

json::Json run_file_dialog(GtkWindow* parent, const DialogOptions& options) {
  // `save` wins when `directory` is set too.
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
      // For saving, "/docs/new.txt" opens /docs with "new.txt" in the name field, and the file
      // need not exist. A bare "new.txt" has no parent, so it sets the name alone.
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
      // Patterns are case-sensitive, so "png" adds *.png and *.PNG; "photo.Png" matches neither. A
      // "*" stays alone, because "*.*" would hide names without a dot.
      for (const auto& variant : {ascii_lower(ext), ascii_upper(ext)}) {
        gtk_file_filter_add_pattern(gtk_filter, variant == "*" ? "*" : ("*." + variant).c_str());
      }
    }
    gtk_file_chooser_add_filter(chooser, gtk_filter);  // the chooser takes the floating reference
  }
  const bool accepted = gtk_native_dialog_run(GTK_NATIVE_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT;
  json::Json answer = accepted ? chosen_paths(chooser, options.multiple) : json::Json(nullptr);
  // `chooser` is the same object as `dialog`, so the answer has to be read before this.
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
  // Frees the list alone; the windows in it are not owned here.
  g_list_free(windows);
  return parent;
}

Result<json::Json> show_gtk_file_chooser(const DialogOptions& options) {
  // Without a display GTK cannot build the chooser at all.
  if (gdk_display_get_default() == nullptr) return no_display_chooser(options);
  return run_file_dialog(dialog_parent(), options);
}

}  // namespace vorendale::dialogs
