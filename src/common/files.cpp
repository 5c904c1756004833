#include "common/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <random>

#include <fmt/format.h>

#include "common/console.h"
#include "common/unicode.h"
#include "common/unique_fd.h"

namespace vorendale::files {

namespace {

using Step = IoError::Step;

std::unexpected<IoError> failed(Step step, const fs::path& path, int error) {
  return std::unexpected(IoError{step, path, errno_text(error)});
}

std::string unique_suffix() {
  static std::atomic<unsigned> counter{0};
  thread_local std::mt19937_64 rng{std::random_device{}()};
  return fmt::format("{}.{}.{:x}", ::getpid(), counter.fetch_add(1), rng() & 0xFFFFFFFFu);
}

// The temporary file's name: the target's name, cut so that the whole stays within one path component's
// limit (a target named with all 255 bytes must still be writable), and a unique suffix.
std::string temp_name(const std::string& name) {
  const std::string suffix = ".tmp." + unique_suffix();
  const std::size_t room = NAME_MAX - 1 - suffix.size();
  return "." + name.substr(0, std::min(name.size(), room)) + suffix;
}

// Creates the temporary file under a fresh name in `folder`, never shared with another writer (thread or
// process), so concurrent writers each replace the file whole and the last rename wins. 0 or the errno.
int open_temp(const fs::path& folder, const std::string& name, const AtomicWriteOptions& options,
              fs::path& temp, UniqueFd& fd) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = folder / temp_name(name);
    fd.reset(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, options.mode));
    if (fd.valid()) return 0;
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

}  // namespace

IoResult<void> write_atomically(const fs::path& path, std::string_view bytes,
                                const AtomicWriteOptions& options) {
  fs::path folder = path.parent_path();
  if (folder.empty()) folder = ".";
  const std::string name = path.filename().string();
  if (name.empty()) return failed(Step::kOpen, path, EISDIR);

  fs::path temp;
  UniqueFd fd;
  if (const int err = open_temp(folder, name, options, temp, fd); err != 0)
    return std::unexpected(IoError{Step::kOpen, path, errno_text(err), temp});

  const auto abandon = [&](Step step, int err) {
    fd.reset();
    ::unlink(temp.c_str());
    return std::unexpected(IoError{step, path, errno_text(err), temp});
  };
  if (const int err = write_all(fd.get(), bytes); err != 0) return abandon(Step::kWrite, err);
  if (::fsync(fd.get()) != 0) return abandon(Step::kSync, errno);
  if (const int err = fd.close_checked(); err != 0) return abandon(Step::kWrite, err);
  if (::rename(temp.c_str(), path.c_str()) != 0) return abandon(Step::kRename, errno);

  // Make the rename itself durable. The new content is in place already: a folder that cannot be
  // synced is worth a line, not a failure that would make callers undo a complete write.
  UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.valid() || ::fsync(dir.get()) != 0)
    console::err(fmt::format("Failed to sync folder {} after replacing {}: {}", folder.string(), name,
                             errno_text(errno)));
  return {};
}

IoResult<void> append(const fs::path& path, std::string_view bytes) {
  UniqueFd fd(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666));
  if (!fd.valid()) return failed(Step::kOpen, path, errno);
  if (const int err = write_all(fd.get(), bytes); err != 0) return failed(Step::kWrite, path, err);
  if (const int err = fd.close_checked(); err != 0) return failed(Step::kWrite, path, err);
  return {};
}

IoResult<void> append_line(const fs::path& path, std::string_view line) {
  std::string text;
  text.reserve(line.size() + 1);
  text.append(line);
  text += '\n';
  return append(path, text);
}

namespace {

// Reads the rest of an open file.
IoResult<std::string> read_all(const fs::path& path, const UniqueFd& fd) {
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return failed(Step::kRead, path, errno);
  if (S_ISDIR(st.st_mode)) return failed(Step::kRead, path, EISDIR);
  std::string out;
  if (st.st_size > 0) out.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[65536];
  while (true) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return failed(Step::kRead, path, errno);
    }
    if (n == 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
  }
  return out;
}

IoResult<std::string> as_text(IoResult<std::string> bytes, const fs::path& path) {
  if (bytes && !unicode::is_valid_utf8(*bytes))
    return std::unexpected(IoError{Step::kRead, path, "stream did not contain valid UTF-8"});
  return bytes;
}

}  // namespace

IoResult<std::string> read_file(const fs::path& path) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return failed(Step::kOpen, path, errno);
  return read_all(path, fd);
}

IoResult<std::string> read_text(const fs::path& path) { return as_text(read_file(path), path); }

IoResult<UniqueFd> open_regular(const fs::path& path) {
  const auto kind_failure = [&](mode_t mode) {
    return std::unexpected(
        IoError{Step::kOpen, path, S_ISDIR(mode) ? errno_text(EISDIR) : std::string("not a regular file")});
  };
  // Looked at before opening, so that opening has no side effect on a device; checked again on the
  // descriptor, which O_NONBLOCK keeps from waiting for a FIFO's writer meanwhile.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return failed(Step::kOpen, path, errno);
  if (!S_ISREG(st.st_mode)) return kind_failure(st.st_mode);
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd.valid()) return failed(Step::kOpen, path, errno);
  if (::fstat(fd.get(), &st) != 0) return failed(Step::kOpen, path, errno);
  if (!S_ISREG(st.st_mode)) return kind_failure(st.st_mode);
  return fd;
}

IoResult<std::string> read_regular_file(const fs::path& path) {
  auto fd = open_regular(path);
  if (!fd) return std::unexpected(fd.error());
  return read_all(path, *fd);
}

IoResult<std::string> read_regular_text(const fs::path& path) {
  return as_text(read_regular_file(path), path);
}

std::string read_failure(const IoError& error) {
  return fmt::format("Failed to read {}: {}", error.path.string(), error.reason);
}

std::string write_failure(const IoError& error) {
  return fmt::format("Failed to write {}: {}", error.path.string(), error.reason);
}

}  // namespace vorendale::files
