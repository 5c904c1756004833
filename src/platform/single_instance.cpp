#include "platform/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>

#include <fmt/format.h>
#include <glib.h>

#include "common/console.h"
#include "common/io.h"
#include "platform/event_loop.h"

namespace vorendale::platform {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr auto kRetryPause = std::chrono::milliseconds(100);
constexpr auto kReplyTimeout = std::chrono::seconds(5);   // a later launch waits this long for "ok"
constexpr auto kClientTimeout = std::chrono::seconds(2);  // a client has this long to say "show"
constexpr std::size_t kMaxLine = 64 * 1024;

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

// Reads one line (without its line feed; the end of the stream also ends it) within `timeout`.
// Nothing when the time runs out first, or when `stop_fd` (if valid) becomes readable.
std::optional<std::string> read_line(int fd, Clock::duration timeout, int stop_fd = -1) {
  const auto deadline = Clock::now() + timeout;
  std::string line;
  while (line.size() < kMaxLine) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd polled[2] = {{fd, POLLIN, 0}, {stop_fd, POLLIN, 0}};
    const int ready = ::poll(polled, stop_fd >= 0 ? 2 : 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || (stop_fd >= 0 && polled[1].revents != 0)) return std::nullopt;
    char chunk;
    const ssize_t n = ::recv(fd, &chunk, 1, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || chunk == '\n') return line;
    line += chunk;
  }
  return std::nullopt;
}

// One attempt of a later launch: tell the holder to show its window and wait for its "ok".
bool hand_over(const fs::path& socket_path) {
  sockaddr_un address;
  socklen_t length = socket_address(socket_path, address);
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (fd.get() < 0 || ::connect(fd.get(), reinterpret_cast<sockaddr*>(&address), length) != 0) return false;
  g_autofree char* cwd = g_get_current_dir();
  return send_all(fd.get(), fmt::format("show {}\n", cwd)) && read_line(fd.get(), kReplyTimeout) == "ok";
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
  for (bool announced = false; ::flock(lock.get(), LOCK_EX | LOCK_NB) != 0;) {
    if (errno != EWOULDBLOCK && errno != EINTR)
      return fail(fmt::format("Failed to lock {}: {}", lock_path.string(), errno_text(errno)));
    if (hand_over(socket_path)) {
      guard->role_ = Role::kHandedOver;
      return guard;
    }
    if (!announced) {
      console::err(fmt::format("[App] Waiting for the running instance (it holds {}) to answer...",
                               lock_path.string()));
      announced = true;
    }
    std::this_thread::sleep_for(kRetryPause);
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

SingleInstance::~SingleInstance() { stop_listening(); }

void SingleInstance::listen(std::function<void(const std::string&)> on_second_launch) {
  if (!socket_fd_.valid() || listener_.joinable()) return;
  stop_fd_.reset(::eventfd(0, EFD_CLOEXEC));
  if (!stop_fd_.valid()) {
    console::err(fmt::format("[App] Single-instance listener unavailable: {}", errno_text(errno)));
    return;
  }
  on_second_launch_ = std::move(on_second_launch);
  listener_ = std::thread([this] { serve(); });
}

void SingleInstance::stop_listening() {
  if (listener_.joinable()) {
    const std::uint64_t one = 1;
    (void)!::write(stop_fd_.get(), &one, sizeof one);
    listener_.join();
  }
  socket_fd_.reset();  // later launches are refused at once and wait for the lock
}

void SingleInstance::serve() {
  while (true) {
    pollfd polled[2] = {{socket_fd_.get(), POLLIN, 0}, {stop_fd_.get(), POLLIN, 0}};
    if (::poll(polled, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (polled[1].revents != 0) return;
    UniqueFd client(::accept4(socket_fd_.get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (client.get() < 0) continue;
    // One client at a time: a silent one holds only this thread, and only for kClientTimeout.
    const auto line = read_line(client.get(), kClientTimeout, stop_fd_.get());
    if (!line || !line->starts_with("show")) continue;
    send_all(client.get(), "ok\n");
    post_to_main([callback = on_second_launch_, working_dir = line->size() > 5 ? line->substr(5) : ""] {
      if (callback) callback(working_dir);
    });
  }
}

}  // namespace vorendale::platform
