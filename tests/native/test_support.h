#pragma once
// Fixtures shared by the native tests.
#include <sys/resource.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/result.h"

namespace vorendale::testing {

namespace fs = std::filesystem;

// A fresh folder under the temporary folder, removed with everything in it when the guard goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }
  fs::path operator/(const fs::path& rest) const { return path_ / rest; }

 private:
  fs::path path_;
};

// Sets environment variables for the guard's lifetime (nullopt unsets), restoring the old values.
class ScopedEnv {
 public:
  ScopedEnv(std::initializer_list<std::pair<std::string, std::optional<std::string>>> vars);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// The error text of a result, or "" when it succeeded.
template <class T>
std::string error_of(const Result<T>& result) {
  return result ? std::string() : result.error();
}

void write_text(const fs::path& path, const std::string& text);  // creates parent folders
std::string read_text(const fs::path& path);
std::vector<std::string> split_lines(const std::string& text);

// The source tree (tests read committed fixtures) and the built app folder.
fs::path source_dir();
fs::path app_dir();

// Lowers the file-size limit for the guard's lifetime (SIGXFSZ ignored), so writes beyond `bytes`
// fail with EFBIG: a write interrupted half-way.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*saved_handler_)(int) = nullptr;
};

// Lowers the open-file limit to the descriptors already open for the guard's lifetime, so the next
// open(2) fails with EMFILE: a file that cannot be created.
class DescriptorLimit {
 public:
  DescriptorLimit();
  ~DescriptorLimit();
  DescriptorLimit(const DescriptorLimit&) = delete;
  DescriptorLimit& operator=(const DescriptorLimit&) = delete;

 private:
  rlimit saved_{};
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

// Writes an executable shell script.
void write_script(const fs::path& path, const std::string& body);

// Polls `check` every 20 ms for up to `seconds`.
bool eventually(const std::function<bool()>& check, int seconds = 10);

// A watchdog: runs `work` on a thread of its own and answers whether it finished within `seconds`.
// When it did not, `release` is called until `work` returns (it must unblock what `work` waits on),
// so a hang fails the test instead of stopping the whole run.
bool finishes_within(const std::function<void()>& work, int seconds, const std::function<void()>& release);

// Makes a FIFO at `path` and answers a `release` for finishes_within: it opens the FIFO for
// writing and closes it again, so a reader blocked in opening it goes on and reads nothing.
std::function<void()> make_fifo(const fs::path& path);

}  // namespace vorendale::testing
