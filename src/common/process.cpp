/*
 * Starts a program with fork and exec, collects its two output streams and reports how it ended.
 * The parent prepares argument, environment and path lists before fork, and the child only wires
 * up descriptors and tries each candidate path. A third pipe carries an exec failure back as an
 * errno value, which separates "could not start" from "ran and failed". After that the parent
 * drains output until both pipes close, waits for the process, and kills its whole group if the
 * deadline passes.
 */
#include "common/process.h"
#include "common/io.h"
#include "common/unique_fd.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>

extern char** environ;

namespace vorendale::process {

namespace {

using Clock = std::chrono::steady_clock;

// Both ends are close-on-exec, so a program started by another thread does not inherit them and
// hold a pipe open. open returns 0 or the errno value.
struct Pipe {
  UniqueFd read;
  UniqueFd write;
  int open() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return errno;
    read.reset(fds[0]);
    write.reset(fds[1]);
    return 0;
  }
};

// An entry without "=" is taken whole as the name, because substr accepts npos as a length.
std::string_view env_name(std::string_view entry) { return entry.substr(0, entry.find('=')); }

// Inherited entries named in either list are dropped first, then the settings are appended. A name
// that is both unset and set therefore ends up set.
std::vector<std::string> child_environment(const RunOptions& options) {
  std::vector<std::string> env;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    const std::string_view entry(*e);
    const std::string_view name = env_name(entry);
    bool drop = false;
    for (const auto& unset : options.unset_env) drop = drop || name == unset;
    for (const auto& [set, unused] : options.set_env) drop = drop || name == set;
    if (!drop) env.emplace_back(entry);
  }
  for (const auto& [name, value] : options.set_env) {
    // A later setting of the same name wins.
    std::erase_if(env, [&](const std::string& entry) { return env_name(entry) == name; });
    env.push_back(name + "=" + value);
  }
  return env;
}

// The paths exec tries, in order: argv[0] itself when it has a "/", else each PATH folder.
std::vector<std::string> exec_candidates(const std::string& program, const std::vector<std::string>& env) {
  if (program.find('/') != std::string::npos) return {program};
  std::string path_var = "/usr/local/bin:/usr/bin:/bin";
  // The child's own PATH, applied below, takes precedence over ours. If the child has none, ours
  // still serves for the lookup.
  if (const char* ours = std::getenv("PATH")) path_var = ours;
  for (const auto& entry : env) {
    if (entry.starts_with("PATH=")) path_var = entry.substr(5);
  }
  std::vector<std::string> out;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = path_var.find(':', start);
    std::string folder = path_var.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // An empty PATH element means the current folder: "/bin:" gives "/bin/prog" and "./prog". The
    // child changes folder before exec, so "." is then the requested working folder.
    if (folder.empty()) folder = ".";
    out.push_back(folder + "/" + program);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return out;
}

// Child side, between fork and exec: async-signal-safe calls only.
[[noreturn]] void child_exec(int status_fd, int out_fd, int err_fd, const char* working_dir,
                             const std::vector<const char*>& candidates, char* const* argv,
                             char* const* envp) {
  // The parent reads exactly one int from this pipe, so the raw errno is sent and the child ends
  // at once without running exit handlers.
  const auto report = [&](int err) {
    (void)write_all(status_fd, std::string_view(reinterpret_cast<const char*>(&err), sizeof err));
    ::_exit(127);
  };
  ::setpgid(0, 0);

  // The signal mask and ignored signals survive exec, so the program would otherwise start with
  // whatever the calling thread had blocked.
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  ::signal(SIGPIPE, SIG_DFL);

  const int null_fd = ::open("/dev/null", O_RDONLY);
  if (null_fd < 0) report(errno);
  const auto place = [&](int fd, int target) {
    if (fd == target) {
      ::fcntl(fd, F_SETFD, 0);  // dup2 onto itself would keep close-on-exec
    } else if (::dup2(fd, target) < 0) {
      report(errno);
    }
  };
  place(null_fd, STDIN_FILENO);
  place(out_fd, STDOUT_FILENO);
  place(err_fd, STDERR_FILENO);

#ifdef SYS_close_range
  // Nothing else of ours leaks into the program (descriptors from other threads included).
  ::syscall(SYS_close_range, 3u, ~0u, 4u /* CLOSE_RANGE_CLOEXEC */);
#endif

  // The descriptors above stderr were only marked close-on-exec, not closed, so the status pipe
  // can still report a failure here or in execve.
  if (working_dir != nullptr && ::chdir(working_dir) != 0) report(errno);

  int first_error = ENOENT;
  bool saw_eacces = false;
  // execve returns only on failure. Not found, not a folder and permission denied move on to the
  // next candidate, while any other error ends the search.
  for (const char* candidate : candidates) {
    ::execve(candidate, argv, envp);
    const int err = errno;
    if (err == EACCES) {
      saw_eacces = true;
    } else if (err != ENOENT && err != ENOTDIR) {
      first_error = err;
      break;
    }
  }
  // A denied candidate outranks "not found": EACCES in one folder and ENOENT in the rest reports
  // EACCES.
  report(saw_eacces && first_error == ENOENT ? EACCES : first_error);
  ::_exit(127);
}

}  // namespace

Result<RunOutput> run(const std::vector<std::string>& argv, const RunOptions& options) {
  if (argv.empty() || argv[0].empty()) return fail(errno_text(ENOENT));

  // Everything the child needs is built before fork.
  const std::vector<std::string> env = child_environment(options);
  // These arrays borrow the strings' storage, so env, argv and candidates must stay alive and
  // unchanged until the child has been forked.
  std::vector<char*> envp;
  for (const auto& entry : env) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);
  std::vector<char*> args;
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  const std::vector<std::string> candidates = exec_candidates(argv[0], env);
  std::vector<const char*> candidate_ptrs;
  for (const auto& c : candidates) candidate_ptrs.push_back(c.c_str());
  const std::string working_dir = options.working_dir ? options.working_dir->string() : std::string();

  Pipe out, err, status;
  if (int e = out.open(); e != 0) return fail(errno_text(e));
  if (int e = err.open(); e != 0) return fail(errno_text(e));
  if (int e = status.open(); e != 0) return fail(errno_text(e));

  const pid_t pid = ::fork();
  if (pid < 0) return fail(errno_text(errno));
  if (pid == 0) {
    child_exec(status.write.get(), out.write.get(), err.write.get(),
               options.working_dir ? working_dir.c_str() : nullptr, candidate_ptrs, args.data(), envp.data());
  }
  ::setpgid(pid, pid);  // also here, so a kill of the group cannot race the child's own call
  // The parent must drop its write ends, or its reads would never see end of file once the child
  // closes its own.
  out.write.reset();
  err.write.reset();
  status.write.reset();

  const auto reap = [&]() {
    int wstatus = 0;
    while (::waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
    }
    return wstatus;
  };

  // This blocks until exec settles. Success closes the child's end and read returns 0, while a
  // full int means the program never started.
  int exec_errno = 0;
  ssize_t got;
  do {
    got = ::read(status.read.get(), &exec_errno, sizeof exec_errno);
  } while (got < 0 && errno == EINTR);
  if (got == static_cast<ssize_t>(sizeof exec_errno)) {
    // The failed child has already exited or is about to, and waiting for it avoids leaving a
    // zombie.
    reap();
    return fail(errno_text(exec_errno));
  }
  status.read.reset();

  RunOutput result;
  const bool has_deadline = options.timeout.has_value();
  const Clock::time_point deadline = Clock::now() + options.timeout.value_or(std::chrono::milliseconds(0));
  std::optional<Clock::time_point> kill_deadline;  // after a kill, how long we still wait for the pipes
  // Acts once: later calls return early, so the two-second grace period is not extended. The
  // negative pid addresses the whole group, including the program's own children that stayed in
  // it.
  const auto kill_group = [&]() {
    if (result.timed_out) return;
    result.timed_out = true;
    ::kill(-pid, SIGKILL);
    kill_deadline = Clock::now() + std::chrono::seconds(2);
  };

  struct Stream {
    UniqueFd* fd;
    std::string* text;
  };
  Stream streams[2] = {{&out.read, &result.stdout_text}, {&err.read, &result.stderr_text}};
  std::string buffer(65536, '\0');
  while (out.read.get() >= 0 || err.read.get() >= 0) {
    int wait_ms = -1;
    const auto now = Clock::now();
    if (kill_deadline) {
      if (now >= *kill_deadline) break;  // a descendant outside the group still holds the pipes
      wait_ms = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(*kill_deadline - now).count());
    } else if (has_deadline) {
      if (now >= deadline) {
        kill_group();
        continue;
      }
      // Rounding up keeps a remainder of 0.4 ms from becoming a zero wait that spins. The one-hour
      // cap keeps the value within int, and longer deadlines simply go round the loop again.
      wait_ms = static_cast<int>(std::min<std::int64_t>(
          std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count(), 3'600'000));
    }
    pollfd fds[2];
    nfds_t count = 0;
    Stream* polled[2];
    // Closed streams are left out, so polled maps each poll slot back to its stream when only one
    // remains.
    for (auto& s : streams) {
      if (s.fd->get() >= 0) {
        fds[count] = {s.fd->get(), POLLIN, 0};
        polled[count++] = &s;
      }
    }
    const int ready = ::poll(fds, count, wait_ms);
    if (ready < 0) {
      if (errno == EINTR) continue;
      kill_group();
      break;
    }
    for (nfds_t i = 0; i < count; ++i) {
      // When poll times out no slot has events, and the loop returns to the deadline check. A
      // hang-up also counts as an event, and the read then drains what is left or returns 0.
      if (fds[i].revents == 0) continue;
      const ssize_t n = ::read(fds[i].fd, buffer.data(), buffer.size());
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n <= 0) {
        polled[i]->fd->reset();
        continue;
      }
      std::string& text = *polled[i]->text;
      // With a limit of 10 and 8 bytes kept, a read of 5 has room for 2, so 2 are appended and the
      // output is marked truncated. Reading goes on past the limit so the program does not block
      // on a full pipe.
      const std::size_t room =
          options.max_output_bytes > text.size() ? options.max_output_bytes - text.size() : 0;
      const std::size_t keep = std::min(room, static_cast<std::size_t>(n));
      text.append(buffer.data(), keep);
      if (keep < static_cast<std::size_t>(n)) result.output_truncated = true;
    }
  }
  out.read.reset();
  err.read.reset();

  // The pipes are closed; the program may still run until the timeout.
  int wstatus = 0;
  // A program may close its output and keep running, so the exit is polled every 5 ms against the
  // same deadline.
  if (has_deadline && !result.timed_out) {
    while (true) {
      const pid_t done = ::waitpid(pid, &wstatus, WNOHANG);
      if (done == pid) break;
      if (done < 0 && errno != EINTR) break;
      if (Clock::now() >= deadline) {
        kill_group();
        wstatus = reap();
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  } else {
    // Without a deadline this waits as long as the program runs. After a kill it collects the
    // killed process.
    wstatus = reap();
  }

  if (WIFEXITED(wstatus)) {
    result.exit_code = WEXITSTATUS(wstatus);
  } else if (WIFSIGNALED(wstatus)) {
    result.term_signal = WTERMSIG(wstatus);
  }
  // The program may have exited normally just before the kill, so its code is overwritten to keep
  // a timeout from carrying an exit status.
  if (result.timed_out) result.exit_code = -1;
  return result;
}

}  // namespace vorendale::process
