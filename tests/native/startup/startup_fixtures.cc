/*
 * Runs start-up code against a throwaway HOME and collects what it leaves behind: console text and
 * JSON log lines. CapturedOutput keeps duplicates of the real output descriptors, points the
 * standard ones at files in its own temporary folder, and puts the real ones back in stop(), which
 * the destructor also calls. split_lines cuts up both the captured text and the logs that
 * log_lines parses.
 */
#include "startup_fixtures.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <thread>

namespace vorendale::testing {

namespace {

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // A final newline adds no empty line, but blank lines inside count: "a\n\nb\n" gives "a", "",
  // "b", and empty text gives none.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

void redirect(int fd, const fs::path& file) {
  int target = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0644);
  ::dup2(target, fd);
  ::close(target);
}

}  // namespace

CapturedOutput::CapturedOutput() {
  std::fflush(stdout);
  std::fflush(stderr);
  saved_out_ = ::dup(STDOUT_FILENO);
  saved_err_ = ::dup(STDERR_FILENO);
  redirect(STDOUT_FILENO, dir_ / "out");
  redirect(STDERR_FILENO, dir_ / "err");
}

CapturedOutput::~CapturedOutput() { stop(); }

void CapturedOutput::stop() {
  // The saved descriptor doubles as the state flag: -1 means already restored, so the destructor
  // does nothing after an explicit stop().
  if (saved_out_ < 0) return;
  std::fflush(stdout);
  std::fflush(stderr);
  ::dup2(saved_out_, STDOUT_FILENO);
  ::dup2(saved_err_, STDERR_FILENO);
  ::close(saved_out_);
  ::close(saved_err_);
  saved_out_ = saved_err_ = -1;
}

std::vector<std::string> CapturedOutput::out_lines() const { return split_lines(read_text(dir_ / "out")); }
std::vector<std::string> CapturedOutput::err_lines() const { return split_lines(read_text(dir_ / "err")); }

Sandbox::Sandbox() {
  fs::create_directories(home);
  write_text(resources / "resources" / "client-defaults" / "AGENTS.md", "# Default agents\n");
  write_text(resources / "resources" / "client-defaults" / "SOUL.md", "# Default soul\n");
}

void write_script(const fs::path& path, const std::string& body) {
  write_text(path, "#!/bin/sh\n" + body);
  fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
}

// A log file that does not exist reads as empty text and so gives an empty list, not an error.
std::vector<json::Json> log_lines(const fs::path& home, const std::string& file) {
  std::vector<json::Json> lines;
  for (const auto& line : split_lines(read_text(home / ".vorendale" / "logs" / file))) {
    lines.push_back(json::Json::parse(line));
  }
  return lines;
}

bool eventually(const std::function<bool()>& check, int seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  // The check runs before the deadline is looked at, so it is tried at least once even with zero
  // seconds.
  while (!check()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

}  // namespace vorendale::testing
