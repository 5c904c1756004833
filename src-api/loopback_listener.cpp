#include "loopback_listener.h"

#include <sys/socket.h>

#include <fmt/format.h>

namespace vorendale::api {

namespace {

constexpr int kBacklog = 511;

// One server and its listening socket. The library listens with a backlog of 5, too short for a
// page that opens many streams at once; Linux lets a second listen() on the socket raise it.
struct Bound {
  std::unique_ptr<httplib::Server> server;
  // Shared with the socket callback, which fills it in during the bind, after make_server has
  // returned this struct.
  std::shared_ptr<int> fd = std::make_shared<int>(-1);
  void widen_backlog() const {
    if (*fd >= 0) ::listen(*fd, kBacklog);
  }
};

Bound make_server(const LoopbackListener::Configure& configure, std::size_t threads) {
  Bound bound;
  bound.server = std::make_unique<httplib::Server>();
  bound.server->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  bound.server->set_socket_options([fd = bound.fd](socket_t sock) {
    int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    *fd = sock;
  });
  configure(*bound.server);
  return bound;
}

}  // namespace

Result<int> LoopbackListener::start(int port, std::size_t threads, const std::function<void(int)>& on_bound) {
  auto v4 = make_server(configure_, threads);
  int bound = port;
  if (port == 0) {
    bound = v4.server->bind_to_any_port("127.0.0.1");
    if (bound <= 0) return fail("Failed to listen on 127.0.0.1:0");
  } else if (!v4.server->bind_to_port("127.0.0.1", port)) {
    return fail(fmt::format("Failed to listen on 127.0.0.1:{}", port));
  }
  v4.widen_backlog();
  servers_.push_back(std::move(v4.server));
  auto v6 = make_server(configure_, threads);
  // Uses the port actually bound, since the requested one may be 0.
  if (v6.server->bind_to_port("::1", bound)) {
    v6.widen_backlog();
    servers_.push_back(std::move(v6.server));
  }
  if (on_bound) on_bound(bound);
  for (auto& server : servers_) {
    threads_.emplace_back([s = server.get()] { s->listen_after_bind(); });
  }
  return bound;
}

void LoopbackListener::stop() {
  // Stopping comes first because each thread stays in listen_after_bind until its server stops;
  // joining earlier would block.
  for (auto& server : servers_) server->stop();
  for (auto& thread : threads_) {
    if (thread.joinable()) thread.join();
  }
  threads_.clear();
  servers_.clear();
}

}  // namespace vorendale::api
