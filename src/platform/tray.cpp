/*
 * Builds a tray indicator with a GTK menu and routes the picks to one handler by item id. The menu
 * widgets carry no id themselves: `items_` pairs each with its id, and both the signal handler and
 * `activate` search that list. The signals hold a raw pointer to the Tray, so it stays at one heap
 * address and disconnects them before it goes. The icon file has to be written before the
 * indicator is to show it.
 */
#include "platform/tray.h"

#include <fstream>

#include <fmt/format.h>
#include <gtk/gtk.h>
#include <libayatana-appindicator/app-indicator.h>

namespace vorendale::platform {

Result<void> write_tray_icon(std::string_view png, const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(png.data(), static_cast<std::streamsize>(png.size()));
  // The explicit flush brings a full disk to light here, as the stream's destructor would drop
  // that error. A failed open also ends up here, because the stream stays in its failed state.
  if (ec || !out.flush()) return fail(fmt::format("Failed to write the tray icon {}", file.string()));
  return {};
}

Result<std::unique_ptr<Tray>> Tray::create(const std::vector<TrayItem>& items,
                                           const std::filesystem::path& icon_file, MenuHandler on_menu_item,
                                           ClickHandler on_click) {
  // Owned from the start, so an early return below runs the destructor, which copes with a missing
  // indicator or menu.
  std::unique_ptr<Tray> tray(new Tray());
  tray->on_menu_item_ = std::move(on_menu_item);
  tray->on_click_ = std::move(on_click);

  tray->menu_ = gtk_menu_new();
  // Turns the new menu's floating reference into one this object owns and releases in its
  // destructor.
  g_object_ref_sink(tray->menu_);
  for (const auto& item : items) {
    GtkWidget* widget = gtk_menu_item_new_with_label(item.label.c_str());
    if (widget == nullptr) return fail(fmt::format("Failed to create the tray menu item {}", item.id));
    gtk_menu_shell_append(GTK_MENU_SHELL(tray->menu_), widget);
    tray->items_.emplace_back(item.id, widget);
    g_signal_connect(widget, "activate", G_CALLBACK(+[](GtkMenuItem* activated, gpointer data) {
                       auto* self = static_cast<Tray*>(data);
                       for (const auto& [id, w] : self->items_)
                         if (w == GTK_WIDGET(activated) && self->on_menu_item_) self->on_menu_item_(id);
                     }),
                     tray.get());
  }
  // GTK 3 menu items start hidden, and without this the menu would open with no entries.
  gtk_widget_show_all(tray->menu_);

  tray->indicator_ =
      app_indicator_new("vorendale", icon_file.c_str(), APP_INDICATOR_CATEGORY_APPLICATION_STATUS);
  if (tray->indicator_ == nullptr) return fail("Failed to create the tray icon");
  app_indicator_set_icon_full(tray->indicator_, icon_file.c_str(), "");
  app_indicator_set_menu(tray->indicator_, GTK_MENU(tray->menu_));
  app_indicator_set_status(tray->indicator_, APP_INDICATOR_STATUS_ACTIVE);
  return tray;
}

// Handlers are disconnected before the widgets are destroyed, so none can run with a dangling
// `this`. Destroying the menu takes its items along; the last unref gives back the reference taken
// in `create`.
Tray::~Tray() {
  if (indicator_ != nullptr) {
    g_signal_handlers_disconnect_by_data(indicator_, this);
    g_object_unref(indicator_);
  }
  if (menu_ != nullptr) {
    for (const auto& [id, widget] : items_) g_signal_handlers_disconnect_by_data(widget, this);
    gtk_widget_destroy(menu_);
    g_object_unref(menu_);
  }
}

bool Tray::activate(std::string_view item_id) {
  for (const auto& [id, widget] : items_) {
    // With duplicate ids the first item is activated. The pick goes through the widget's own
    // signal and so reaches the same handler as a real one.
    if (id == item_id) {
      gtk_menu_item_activate(GTK_MENU_ITEM(widget));
      return true;
    }
  }
  return false;
}

void Tray::click() {
  if (on_click_) on_click_();
}

}  // namespace vorendale::platform
