/*
 * Starts a program and returns without waiting for it to finish, so success means only that it
 * started; its exit status is dropped.
 */
#include "opener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <thread>

#include <fmt/format.h>

#include "common/files.h"
#include "common/io.h"

extern char** environ;

namespace vorendale::api {

Result<void> spawn_detached(const std::vector<std::string>& argv) {
  if (argv.empty()) return fail("Nothing to run");
  std::vector<char*> args;
  // The pointers refer to argv's own strings, which stay alive until the spawn call has returned.
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  // The spawn call returns its error number directly, so rc is used for the message and not errno.
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return fail(fmt::format("Failed to start {}: {}", argv[0], errno_text(rc)));
  std::thread([pid] {
    int status = 0;
    ::waitpid(pid, &status, 0);
  }).detach();
  return {};
}

Result<void> open_with_default_handler(const std::string& path) {
  // An empty variable counts as unset and the desktop handler is used.
  if (const char* log = std::getenv("VORENDALE_API_OPEN_LOG"); log != nullptr && *log != '\0') {
    if (auto logged = files::append_line(log, path); !logged)
      return fail(files::write_failure(logged.error()));
    return {};
  }
  return spawn_detached({"xdg-open", path});
}

}  // namespace vorendale::api
