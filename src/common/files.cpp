#include "common/files.h"
#include "common/unique_fd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <random>

#include <fmt/format.h>

namespace vorendale::files {

namespace {

std::string errno_text(int err) { return std::error_code(err, std::generic_category()).message(); }

// Writes all of `bytes`, retrying on EINTR and short writes. Returns 0 or the errno.
int write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

std::string unique_suffix() {
  static std::atomic<unsigned> counter{0};
  thread_local std::mt19937_64 rng{std::random_device{}()};
  return fmt::format("{}.{}.{:x}", ::getpid(), counter.fetch_add(1), rng() & 0xFFFFFFFFu);
}

}  // namespace

Result<void> write_atomically(const fs::path& path, std::string_view bytes, unsigned mode) {
  const auto failed = [&](const std::string& reason) {
    return fail(fmt::format("Failed to write {}: {}", path.string(), reason));
  };
  fs::path folder = path.parent_path();
  if (folder.empty()) folder = ".";
  const std::string name = path.filename().string();
  if (name.empty()) return failed(errno_text(EISDIR));

  fs::path temp;
  UniqueFd fd;
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = folder / fmt::format(".{}.tmp.{}", name, unique_suffix());
    const int opened = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (opened >= 0) {
      fd.reset(opened);
      break;
    }
    if (errno != EEXIST) return failed(errno_text(errno));
  }
  if (fd.get() < 0) return failed(errno_text(EEXIST));

  const auto abandon = [&](int err) {
    fd.reset();
    ::unlink(temp.c_str());
    return failed(errno_text(err));
  };
  if (const int err = write_all(fd.get(), bytes); err != 0) return abandon(err);
  if (::fsync(fd.get()) != 0) return abandon(errno);
  if (const int err = fd.close_checked(); err != 0) return abandon(err);
  if (::rename(temp.c_str(), path.c_str()) != 0) return abandon(errno);

  // Make the rename itself durable; a folder that cannot be synced does not undo the write.
  if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return {};
}

Result<void> append_line(const fs::path& path, std::string_view line) {
  const auto failed = [&](int err) {
    return fail(fmt::format("Failed to write {}: {}", path.string(), errno_text(err)));
  };
  UniqueFd fd(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666));
  if (fd.get() < 0) return failed(errno);
  std::string text;
  text.reserve(line.size() + 1);
  text.append(line);
  text += '\n';
  if (const int err = write_all(fd.get(), text); err != 0) return failed(err);
  if (const int err = fd.close_checked(); err != 0) return failed(err);
  return {};
}

Result<std::string> read_file(const fs::path& path) {
  const auto failed = [&](int err) {
    return fail(fmt::format("Failed to read {}: {}", path.string(), errno_text(err)));
  };
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return failed(errno);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return failed(errno);
  if (S_ISDIR(st.st_mode)) return failed(EISDIR);
  std::string out;
  if (st.st_size > 0) out.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[65536];
  while (true) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return failed(errno);
    }
    if (n == 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
  }
  return out;
}

}  // namespace vorendale::files
