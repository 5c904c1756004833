#pragma once
// The handlers of the main window, the tray and the application's events: closing hides the window,
// the tray and a second launch bring it back, and only an exit request ends the program (after the
// API server has been stopped).
#include <functional>
#include <string_view>
#include <vector>

#include "common/app_handle.h"
#include "platform/tray.h"

namespace vorendale {

inline constexpr const char* kMainWindowLabel = "main";
inline constexpr const char* kTrayShowItem = "show";
inline constexpr const char* kTrayQuitItem = "quit";

// The tray menu: `show` "显示窗口", then `quit` "退出", in every interface language.
std::vector<platform::TrayItem> tray_menu_items();

// A pick in any menu of the program; only the two tray items act.
void on_menu_event(AppHandle& app, std::string_view item_id);

// A click on the tray icon, whatever the button.
void on_tray_icon_click(AppHandle& app);

// A later launch handed over to this one; its arguments and working folder are not used.
void on_second_launch(AppHandle& app);

enum class RunEvent { kExitRequested, kReopen, kOther };

// The run-event handler. `stop_api_server` is the exit step; it never holds the exit back.
// `window_visible` matters only for a reopen.
void on_run_event(AppHandle& app, RunEvent event, bool window_visible,
                  const std::function<void()>& stop_api_server);

}  // namespace vorendale
