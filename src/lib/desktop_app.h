#pragma once
// The running window program as the commands and the start-up hook see it (AppHandle over GTK): the
// main window "main", the tray and the event loop's exit.
#include <functional>
#include <memory>

#include "common/app_handle.h"
#include "platform/app_context.h"
#include "platform/main_window.h"
#include "platform/tray.h"

namespace vorendale {

class DesktopApp final : public AppHandle {
 public:
  // `on_exit_requested` is the run-event handler's exit branch (it stops the API server).
  DesktopApp(const platform::AppContext& context, std::function<void()> on_exit_requested);
  ~DesktopApp() override;

  void attach_window(platform::MainWindow* window) { window_ = window; }
  // The code the process ends with (that of the first exit request).
  int exit_code() const { return exit_code_; }
  // The tray, once installed (tests drive its menu).
  platform::Tray* tray() const { return tray_.get(); }
  bool window_visible() const;

  Result<std::filesystem::path> resource_dir() const override;
  void request_exit(int code) override;
  Result<void> set_always_on_top(bool always_on_top) override;
  void restore_main_window() override;
  void open_with_system(const std::string& path_or_url, std::function<void(Result<void>)> done) override;
  Result<void> install_tray() override;
  void install_close_handler() override;

 private:
  const platform::AppContext& context_;
  std::function<void()> on_exit_requested_;
  platform::MainWindow* window_ = nullptr;
  std::unique_ptr<platform::Tray> tray_;
  bool exit_requested_ = false;
  int exit_code_ = 0;
};

}  // namespace vorendale
