#include "private_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "common/time.h"

namespace vorendale::api {

namespace {

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

std::string errno_text() { return std::strerror(errno); }

}  // namespace

Result<void> write_private_file(const std::filesystem::path& path, std::string_view bytes) {
  const auto folder = path.parent_path();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return fail(fmt::format("Failed to write {}: {}", path.string(), ec.message()));
  const auto temp = folder / fmt::format(".{}.{}.tmp", path.filename().string(), random_hex(6));
  auto failed = [&](const std::string& reason) {
    ::unlink(temp.c_str());
    return fail(fmt::format("Failed to write {}: {}", path.string(), reason));
  };
  {
    Fd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (fd.get() < 0) return fail(fmt::format("Failed to write {}: {}", path.string(), errno_text()));
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return failed(errno_text());
      done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd.get()) != 0) return failed(errno_text());
    if (::close(fd.release()) != 0) return failed(errno_text());
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) return failed(errno_text());
  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) ::fsync(dir.get());
  return {};
}

Result<std::filesystem::path> move_aside(const std::filesystem::path& path) {
  auto aside = path;
  aside += fmt::format(".unreadable-{}", time::utc_stamp_millis(time::now()));
  std::error_code ec;
  std::filesystem::rename(path, aside, ec);
  if (ec) return fail(fmt::format("Failed to move {} aside: {}", path.string(), ec.message()));
  std::fprintf(stderr, "[API] %s could not be read; kept as %s\n", path.c_str(), aside.c_str());
  return aside;
}

std::string random_hex(std::size_t bytes) {
  std::vector<unsigned char> buffer(bytes);
  std::size_t got = 0;
  while (got < bytes) {
    const ssize_t n = ::getrandom(buffer.data() + got, bytes - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0)
      throw std::runtime_error("getrandom failed");  // the kernel's generator never fails once seeded
    got += static_cast<std::size_t>(n);
  }
  std::string out;
  out.reserve(bytes * 2);
  for (unsigned char b : buffer) out += fmt::format("{:02x}", b);
  return out;
}

}  // namespace vorendale::api
