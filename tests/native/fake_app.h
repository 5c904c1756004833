#pragma once
// The one fake application of the native tests: a chosen resource folder, and a record of what was
// asked of it.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/app_handle.h"

namespace vorendale::testing {

class FakeApp final : public AppHandle {
 public:
  explicit FakeApp(std::filesystem::path resource_dir = "/") : resource_dir_(std::move(resource_dir)) {}

  Result<std::filesystem::path> resource_dir() const override { return resource_dir_; }
  void request_exit(int code) override {
    exit_code = code;
    calls.push_back("exit " + std::to_string(code));
  }
  // A fake has no window to keep on top.
  Result<void> set_always_on_top(bool) override { return fail("no window"); }
  void restore_main_window() override { calls.push_back("restore"); }
  Result<void> open_with_system(const std::string& target) override {
    calls.push_back("open " + target);
    if (opener_error) return fail(*opener_error);
    opened.push_back(target);
    return {};
  }
  Result<void> install_tray() override {
    ++trays;
    return {};
  }
  void install_close_handler() override { ++close_handlers; }

  std::vector<std::string> calls;  // exit, restore and open requests in order
  std::optional<int> exit_code;
  std::vector<std::string> opened;
  std::optional<std::string> opener_error;  // set: opening fails with this text
  int trays = 0;
  int close_handlers = 0;

 private:
  std::filesystem::path resource_dir_;
};

}  // namespace vorendale::testing
