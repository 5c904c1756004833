/*
 * Provides guards that change process-wide state in their constructors and put it back in their
 * destructors, plus helpers for files, scripts and waiting. The environment, resource limits and
 * output descriptors belong to the whole process, so overlapping guards of one kind must end in
 * reverse order of creation, as nested scopes do. CapturedOutput builds on TempDir for its files
 * and on read_text and split_lines to hand them back.
 */
#include "test_support.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <future>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace vorendale::testing {

namespace {

// After dup2 the stream's descriptor refers to the file by itself, so the temporary one can be
// closed. Child processes inherit the redirection too.
void redirect(int fd, const fs::path& file) {
  int target = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0644);
  ::dup2(target, fd);
  ::close(target);
}

}  // namespace

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TempDir::TempDir() {
  // mkdtemp overwrites the six X characters in place, so it needs a writable buffer, and the same
  // string then holds the real folder name.
  std::string pattern = (fs::temp_directory_path() / "vorendale-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // Errors go into a code because an exception leaving a destructor would end the test program.
  std::error_code ec;
  // Tests may leave read-only folders behind; make them writable so the removal succeeds.
  for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    // Permissions are added before the iterator steps into the folder, so a closed one can still
    // be entered. is_directory follows links, hence the second test: without it the change would
    // reach a link's target outside this tree.
    if (it->is_directory(ec) && !it->is_symlink(ec))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  // The iterator yields only what lies below the root, so the root needs its own call.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

ScopedEnv::ScopedEnv(std::initializer_list<std::pair<std::string, std::optional<std::string>>> vars) {
  for (const auto& [name, value] : vars) {
    const char* old = std::getenv(name.c_str());
    // The value is copied at once because a later setenv may invalidate the pointer from getenv.
    // An unset variable is kept as nullopt, distinct from an empty one.
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (value) {
      ::setenv(name.c_str(), value->c_str(), 1);
    } else {
      ::unsetenv(name.c_str());
    }
  }
}

ScopedEnv::~ScopedEnv() {
  // Going backwards matters when a name is listed twice: with X=a set to b and then c, the saved
  // values are a and b, and restoring b first leaves a at the end.
  for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
    if (it->second) {
      ::setenv(it->first.c_str(), it->second->c_str(), 1);
    } else {
      ::unsetenv(it->first.c_str());
    }
  }
}

void write_text(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// A file that cannot be opened yields "", so callers cannot tell it from an empty one.
std::string read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

static fs::path env_path(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  // A variable that is set but empty counts as unset and gives the fallback.
  return value != nullptr && *value != '\0' ? fs::path(value) : fs::path(fallback);
}

fs::path source_dir() { return env_path("VORENDALE_SOURCE_DIR", VORENDALE_SOURCE_DIR_DEFAULT); }
fs::path app_dir() { return env_path("VORENDALE_APP_DIR", VORENDALE_APP_DIR_DEFAULT); }

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
  // By default SIGXFSZ kills the process, so it is ignored before the limit drops, and the
  // destructor raises the limit before putting the handler back.
  saved_handler_ = std::signal(SIGXFSZ, SIG_IGN);
  ::getrlimit(RLIMIT_FSIZE, &saved_);
  rlimit limit = saved_;
  // Only the soft limit moves. The hard limit stays, so an unprivileged process may raise the soft
  // one again.
  limit.rlim_cur = bytes;
  ::setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
  ::setrlimit(RLIMIT_FSIZE, &saved_);
  std::signal(SIGXFSZ, saved_handler_);
}

DescriptorLimit::DescriptorLimit() {
  ::getrlimit(RLIMIT_NOFILE, &saved_);
  // The lowest free descriptor is the one the next open(2) would get.
  const int lowest = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  ::close(lowest);
  rlimit limit = saved_;
  // The limit is one above the highest number allowed: if 0 to 4 are open, the lowest free is 5,
  // and a limit of 5 leaves no number for a new file while the open ones keep working.
  limit.rlim_cur = static_cast<rlim_t>(lowest);
  ::setrlimit(RLIMIT_NOFILE, &limit);
}

DescriptorLimit::~DescriptorLimit() { ::setrlimit(RLIMIT_NOFILE, &saved_); }

CapturedOutput::CapturedOutput() {
  // Text still buffered by stdio would otherwise be written after the switch and appear as
  // captured output.
  std::fflush(stdout);
  std::fflush(stderr);
  saved_out_ = ::dup(STDOUT_FILENO);
  saved_err_ = ::dup(STDERR_FILENO);
  redirect(STDOUT_FILENO, dir_ / "out");
  redirect(STDERR_FILENO, dir_ / "err");
}

CapturedOutput::~CapturedOutput() { stop(); }

void CapturedOutput::stop() {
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

void write_script(const fs::path& path, const std::string& body) {
  write_text(path, "#!/bin/sh\n" + body);
  // The mode comes to 0750: everything for the owner, read and execute for the group, nothing for
  // others.
  fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
}

bool eventually(const std::function<bool()>& check, int seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!check()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

bool finishes_within(const std::function<void()>& work, int seconds, const std::function<void()>& release) {
  std::promise<void> done;
  std::future<void> finished = done.get_future();
  std::thread worker([&] {
    work();
    done.set_value();
  });
  // The verdict is fixed here, before any release, so work that ends only because it was released
  // still counts as late. Work that ended in time makes the loop below exit at once without
  // calling release.
  const bool in_time = finished.wait_for(std::chrono::seconds(seconds)) == std::future_status::ready;
  while (finished.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) release();
  worker.join();
  return in_time;
}

std::function<void()> make_fifo(const fs::path& path) {
  fs::create_directories(path.parent_path());
  if (::mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("mkfifo " + path.string());
  return [path] {
    // Without O_NONBLOCK this open would itself block until a reader came. With no reader it fails
    // instead, and finishes_within simply calls again after 50 ms.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) ::close(fd);
  };
}

}  // namespace vorendale::testing
