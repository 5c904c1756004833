#pragma once
// Running a program to completion with empty stdin and both output streams captured.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/result.h"

namespace vorendale::process {

struct RunOptions {
  std::optional<std::filesystem::path> working_dir;
  std::vector<std::pair<std::string, std::string>> set_env;  // added to (or replacing in) our environment
  std::vector<std::string> unset_env;
  std::optional<std::chrono::milliseconds> timeout;  // then the whole process group is killed
  std::size_t max_output_bytes = 64 * 1024 * 1024;   // per stream; more is drained and dropped
};

struct RunOutput {
  int exit_code = -1;      // when it exited normally
  int term_signal = 0;     // when a signal ended it
  bool timed_out = false;  // killed because the timeout passed
  bool output_truncated = false;
  std::string stdout_text;  // raw bytes
  std::string stderr_text;
  bool success() const { return exit_code == 0 && term_signal == 0 && !timed_out; }
};

// argv[0] is looked up through PATH when it has no "/". The child gets /dev/null as stdin and runs
// in its own process group. Both pipes are drained together, so large output never deadlocks.
// Fails only when the program cannot be started: "{reason}" from exec (e.g. "No such file or directory").
Result<RunOutput> run(const std::vector<std::string>& argv, const RunOptions& options = {});

}  // namespace vorendale::process
