/*
 * Carries out window, tray and exit requests on the GTK main loop. Exit, keep-above and restore
 * requests are posted there, so the command or hook that makes them returns without touching a
 * widget itself. The window pointer is borrowed and stays null until attach_window, so code that
 * uses it tests it first.
 */
#include "lib/desktop_app.h"

#include <cstdlib>

#include <fmt/format.h>
#include <glib.h>
#include <gtk/gtk.h>

#include "common/console.h"
#include "common/paths.h"
#include "lib/window_events.h"
#include "platform/event_loop.h"
#include "platform/opener.h"

namespace vorendale {

namespace fs = std::filesystem;

DesktopApp::DesktopApp(const platform::AppContext& context, std::function<void()> on_exit_requested)
    : context_(context), on_exit_requested_(std::move(on_exit_requested)) {}

DesktopApp::~DesktopApp() = default;

bool DesktopApp::window_visible() const {
  return window_ != nullptr && window_->alive() && gtk_widget_get_visible(GTK_WIDGET(window_->window()));
}

Result<fs::path> DesktopApp::resource_dir() const { return default_resource_dir(); }

// The first request decides the exit code: after request_exit(101), a request_exit(0) from the
// window's destruction finds exit_requested_ set and leaves 101 in place.
void DesktopApp::request_exit(int code) {
  platform::post_to_main([this, code] {
    if (exit_requested_) return;
    exit_requested_ = true;
    exit_code_ = code;
    // Read before the window is hidden, because afterwards it would be false and on_run_event
    // would get the wrong state.
    const bool visible = window_visible();
    // The window goes at once; stopping the server and the rest of the exit follow.
    if (window_ != nullptr && window_->alive()) {
      window_->hide();
      // Hiding only queues a request to the display server; without the flush the window could
      // stay on screen while the exit step below blocks.
      gdk_display_flush(gdk_display_get_default());
    }
    on_run_event(*this, RunEvent::kExitRequested, visible, on_exit_requested_);
    // Quitting comes last, so gtk_main returns only after the exit step has finished.
    gtk_main_quit();
  });
}

Result<void> DesktopApp::set_always_on_top(bool always_on_top) {
  if (window_ == nullptr || !window_->alive()) return fail("no window");
  platform::post_to_main([this, always_on_top] {
    if (window_ != nullptr) window_->set_keep_above(always_on_top);
  });
  return {};
}

void DesktopApp::restore_main_window() {
  platform::post_to_main([this] {
    if (window_ == nullptr) return;
    window_->unminimize();
    window_->show();
    window_->focus();
  });
}

void DesktopApp::open_with_system(const std::string& path_or_url, std::function<void(Result<void>)> done) {
  platform::open_with_default_handler(path_or_url, std::move(done));
}

Result<void> DesktopApp::install_tray() {
  const char* cache = g_get_user_cache_dir();
  const fs::path icon_file = fs::path(cache) / paths::kAppIdentifier / "tray-icon.png";
  // The indicator reads its image from a file. Where it cannot be written (a full or read-only
  // cache), the program goes on without a tray icon: a second launch still shows the window.
  if (auto written = platform::write_tray_icon(context_.icon.png, icon_file); !written) {
    console::err(fmt::format("[Tray] {}; going on without a tray icon", written.error()));
    return {};
  }
  // Unlike an icon file that cannot be written, a tray that cannot be created is returned as an
  // error.
  auto tray = platform::Tray::create(
      tray_menu_items(), icon_file, [this](const std::string& id) { on_menu_event(*this, id); },
      [this] { on_tray_icon_click(*this); });
  if (!tray) return fail(tray.error());
  tray_ = std::move(*tray);
  return {};
}

void DesktopApp::install_close_handler() {
  if (window_ != nullptr && window_->alive()) window_->set_hide_on_close(true);
}

}  // namespace vorendale
