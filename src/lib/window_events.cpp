/*
 * Turns tray, menu, second-launch and run events into restoring the main window or requesting exit
 * on the application handle. It keeps no state: the caller supplies the window's visibility and
 * the step that stops the API server.
 */
#include "lib/window_events.h"

namespace vorendale {

std::vector<platform::TrayItem> tray_menu_items() {
  return {{kTrayShowItem, "显示窗口"}, {kTrayQuitItem, "退出"}};
}

void on_menu_event(AppHandle& app, std::string_view item_id) {
  if (item_id == kTrayShowItem)
    app.restore_main_window();
  else if (item_id == kTrayQuitItem)
    app.request_exit(0);
}

void on_tray_icon_click(AppHandle& app) { app.restore_main_window(); }

void on_second_launch(AppHandle& app) { app.restore_main_window(); }

void on_run_event(AppHandle& app, RunEvent event, bool window_visible,
                  const std::function<void()>& stop_api_server) {
  switch (event) {
    case RunEvent::kExitRequested:
      // Calling an empty std::function throws, so a caller with nothing to stop may pass one.
      if (stop_api_server) stop_api_server();
      break;
    case RunEvent::kReopen:
      if (!window_visible) app.restore_main_window();
      break;
    case RunEvent::kOther:
      break;
  }
}

}  // namespace vorendale
