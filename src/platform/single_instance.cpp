#include "platform/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <utility>

#include <fmt/format.h>
#include <glib-unix.h>

#include "common/io.h"

namespace vorendale::platform {

namespace fs = std::filesystem;

namespace {

constexpr int kConnectAttempts = 50;
constexpr auto kConnectPause = std::chrono::milliseconds(100);
constexpr int kReplyTimeoutSeconds = 5;

// The socket's address: the path itself, or an abstract name derived from it when the path is too
// long for sun_path.
socklen_t socket_address(const fs::path& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  const std::string text = path.string();
  if (text.size() < sizeof address.sun_path) {
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + text.size() + 1);
  }
  const std::string name = fmt::format("vorendale-{:x}", std::hash<std::string>{}(text));
  std::memcpy(address.sun_path + 1, name.data(), name.size());
  return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
}

// Sends all of `text` on a socket; a peer that went away is a false, never a SIGPIPE.
bool send_all(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = ::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    text.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

std::string read_line(int fd) {
  std::string line;
  char c;
  while (line.size() < 64 * 1024) {
    ssize_t n = ::recv(fd, &c, 1, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || c == '\n') break;
    line += c;
  }
  return line;
}

// A later launch: tell the holder to show its window and wait for its answer.
bool hand_over(const fs::path& socket_path) {
  sockaddr_un address;
  socklen_t length = socket_address(socket_path, address);
  g_autofree char* cwd = g_get_current_dir();
  for (int attempt = 0; attempt < kConnectAttempts; ++attempt) {
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (fd.get() < 0) return false;
    if (::connect(fd.get(), reinterpret_cast<sockaddr*>(&address), length) == 0) {
      timeval timeout{kReplyTimeoutSeconds, 0};
      setsockopt(fd.get(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
      return send_all(fd.get(), fmt::format("show {}\n", cwd)) && read_line(fd.get()) == "ok";
    }
    std::this_thread::sleep_for(kConnectPause);
  }
  return false;
}

}  // namespace

Result<std::unique_ptr<SingleInstance>> SingleInstance::acquire(const fs::path& folder) {
  std::unique_ptr<SingleInstance> guard(new SingleInstance());
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return fail(fmt::format("Failed to create {}: {}", folder.string(), ec.message()));
  const fs::path lock_path = folder / "instance.lock";
  const fs::path socket_path = folder / "instance.sock";

  UniqueFd lock(::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  if (lock.get() < 0)
    return fail(fmt::format("Failed to open {}: {}", lock_path.string(), errno_text(errno)));
  if (::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {
    if (hand_over(socket_path)) {
      guard->role_ = Role::kHandedOver;
      return guard;
    }
    return guard;  // the holder does not answer: start on our own, without a listener
  }
  guard->lock_fd_ = std::move(lock);

  // A socket file left by an instance that died is ours to replace: we hold the lock.
  fs::remove(socket_path, ec);
  sockaddr_un address;
  socklen_t length = socket_address(socket_path, address);
  UniqueFd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (listener.get() < 0 || ::bind(listener.get(), reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      ::listen(listener.get(), 16) != 0)
    return fail(fmt::format("Failed to listen on {}: {}", socket_path.string(), errno_text(errno)));
  if (address.sun_path[0] != '\0') ::chmod(socket_path.c_str(), 0600);
  guard->socket_fd_ = std::move(listener);
  return guard;
}

SingleInstance::~SingleInstance() {
  if (watch_ != 0) g_source_remove(watch_);
}

void SingleInstance::listen(std::function<void(const std::string&)> on_second_launch) {
  if (!socket_fd_.valid()) return;
  on_second_launch_ = std::move(on_second_launch);
  watch_ = g_unix_fd_add(
      socket_fd_.get(), G_IO_IN,
      [](int fd, GIOCondition, gpointer data) -> gboolean {
        auto* self = static_cast<SingleInstance*>(data);
        UniqueFd client(::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC));
        if (client.get() < 0) return G_SOURCE_CONTINUE;
        timeval timeout{kReplyTimeoutSeconds, 0};
        setsockopt(client.get(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        const std::string line = read_line(client.get());
        if (!line.starts_with("show")) return G_SOURCE_CONTINUE;
        send_all(client.get(), "ok\n");
        if (self->on_second_launch_)
          self->on_second_launch_(line.size() > 5 ? line.substr(5) : std::string());
        return G_SOURCE_CONTINUE;
      },
      this);
}

}  // namespace vorendale::platform
