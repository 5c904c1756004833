#pragma once
// Fixtures of the start-up tests: a fake application, captured console output, fake programs, and
// reading the production log back.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/app_handle.h"
#include "common/json.h"
#include "test_support.h"

namespace vorendale::testing {

// An application with a chosen resource folder that records what was asked of it.
class FakeApp final : public AppHandle {
 public:
  explicit FakeApp(fs::path resource_dir) : resource_dir_(std::move(resource_dir)) {}
  Result<fs::path> resource_dir() const override { return resource_dir_; }
  void request_exit(int code) override { exit_code = code; }
  Result<void> set_always_on_top(bool) override { return fail("no window"); }
  void restore_main_window() override {}
  Result<void> open_with_system(const std::string& path) override {
    opened.push_back(path);
    return {};
  }
  Result<void> install_tray() override {
    ++trays;
    return {};
  }
  void install_close_handler() override { ++close_handlers; }

  std::optional<int> exit_code;
  std::vector<std::string> opened;
  int trays = 0;
  int close_handlers = 0;

 private:
  fs::path resource_dir_;
};

// Standard output and standard error redirected into files for the guard's lifetime.
class CapturedOutput {
 public:
  CapturedOutput();
  ~CapturedOutput();
  CapturedOutput(const CapturedOutput&) = delete;
  CapturedOutput& operator=(const CapturedOutput&) = delete;
  // Restores the real streams (so failing assertions are seen); the lines stay readable.
  void stop();
  std::vector<std::string> out_lines() const;
  std::vector<std::string> err_lines() const;

 private:
  TempDir dir_;
  int saved_out_ = -1;
  int saved_err_ = -1;
};

// A fresh HOME with the shipped default documents in a resource folder beside it.
struct Sandbox {
  TempDir root;
  fs::path home = root / "home";
  fs::path resources = root / "app";  // the resource folder (the app folder)
  ScopedEnv env{{"HOME", home.string()}, {"VORENDALE_RESOURCE_DIR", std::nullopt}};
  Sandbox();
  fs::path data_dir() const { return home / ".vorendale"; }
};

// Writes an executable shell script.
void write_script(const fs::path& path, const std::string& body);

// The production log lines of one level file, parsed.
std::vector<json::Json> log_lines(const fs::path& home, const std::string& file);

// Polls `check` every 20 ms for up to `seconds`.
bool eventually(const std::function<bool()>& check, int seconds = 10);

}  // namespace vorendale::testing
