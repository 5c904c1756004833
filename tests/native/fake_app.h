#pragma once
// The one fake application of the native tests: a chosen resource folder, and a record of what was
// asked of it.
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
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
  void open_with_system(const std::string& target, std::function<void(Result<void>)> done) override {
    calls.push_back("open " + target);
    Result<void> outcome = opener_error ? Result<void>(fail(*opener_error)) : Result<void>();
    if (!opener_error) opened.push_back(target);
    if (!opener_answers_later) return done(std::move(outcome));
    // As the window's opener does: the outcome comes later, from another thread.
    std::thread([done = std::move(done), outcome = std::move(outcome)]() mutable {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      done(std::move(outcome));
    }).detach();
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
  bool opener_answers_later = false;        // the outcome comes after open_with_system returned
  int trays = 0;
  int close_handlers = 0;

 private:
  std::filesystem::path resource_dir_;
};

}  // namespace vorendale::testing
