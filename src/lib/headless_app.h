#pragma once
// The application handle without a window, for vorendale-cli: no window to hold on top, a tray and
// close handler that do nothing, and an exit request that is only recorded.
#include <filesystem>
#include <optional>

#include "common/app_handle.h"
#include "common/result.h"

namespace vorendale {

class HeadlessApp final : public AppHandle {
 public:
  Result<std::filesystem::path> resource_dir() const override { return default_resource_dir(); }
  void request_exit(int code) override { exit_code_ = code; }
  Result<void> set_always_on_top(bool) override { return fail("no window"); }
  void restore_main_window() override {}
  // Launches at once and answers before returning.
  void open_with_system(const std::string& path_or_url, std::function<void(Result<void>)> done) override;
  Result<void> install_tray() override { return {}; }
  void install_close_handler() override {}

  std::optional<int> requested_exit() const { return exit_code_; }

 private:
  std::optional<int> exit_code_;
};

}  // namespace vorendale
