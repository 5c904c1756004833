#pragma once
// What the IPC commands and the start-up hook need of the running application. The window program
// implements it over GTK (the main window "main", the tray, the event loop); vorendale-cli implements
// it without a window.
#include <filesystem>
#include <functional>
#include <string>

#include "common/result.h"

namespace vorendale {

// The folder of the running executable.
Result<std::filesystem::path> program_dir();

// The folder of the running executable, or VORENDALE_RESOURCE_DIR when that is set and not empty.
Result<std::filesystem::path> default_resource_dir();

class AppHandle {
 public:
  virtual ~AppHandle() = default;

  // The folder of the running executable, or VORENDALE_RESOURCE_DIR when set (tests, development).
  virtual Result<std::filesystem::path> resource_dir() const = 0;

  // Raises the exit-requested event (the API server is stopped there), then ends the event loop with
  // `code`. Safe to call from any thread.
  virtual void request_exit(int code) = 0;

  // Holds the main window above the others, or releases it. The error is the window system's text
  // ("no window" without one). Safe to call from any thread.
  virtual Result<void> set_always_on_top(bool always_on_top) = 0;

  // Unminimises, shows and focuses the main window. Safe to call from any thread.
  virtual void restore_main_window() = 0;

  // Hands a path or URL to the system's default handler. `done` gets the outcome once the handler
  // has been launched or has failed to (the error is the opener's text): in the window program on the
  // main thread, later; without a window at once. Never waits itself.
  virtual void open_with_system(const std::string& path_or_url, std::function<void(Result<void>)> done) = 0;

  // The same, waiting for the outcome. For commands, which wait off the main thread: in the window
  // program the launch runs on the main loop, so calling this there would never return.
  Result<void> open_with_system_and_wait(const std::string& path_or_url);

  // Start-up hook steps that need the window system: the tray icon with its menu, and the main
  // window's close handler (close hides). Without a window both succeed and do nothing.
  virtual Result<void> install_tray() = 0;
  virtual void install_close_handler() = 0;
};

}  // namespace vorendale
