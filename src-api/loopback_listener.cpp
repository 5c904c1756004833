#include "loopback_listener.h"

#include <fmt/format.h>

namespace vorendale::api {

namespace {

std::unique_ptr<httplib::Server> make_server(const LoopbackListener::Configure& configure,
                                             std::size_t threads) {
  auto server = std::make_unique<httplib::Server>();
  server->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  configure(*server);
  return server;
}

}  // namespace

Result<int> LoopbackListener::start(int port, std::size_t threads, const std::function<void(int)>& on_bound) {
  auto v4 = make_server(configure_, threads);
  int bound = port;
  if (port == 0) {
    bound = v4->bind_to_any_port("127.0.0.1");
    if (bound <= 0) return fail("Failed to listen on 127.0.0.1:0");
  } else if (!v4->bind_to_port("127.0.0.1", port)) {
    return fail(fmt::format("Failed to listen on 127.0.0.1:{}", port));
  }
  servers_.push_back(std::move(v4));
  auto v6 = make_server(configure_, threads);
  if (v6->bind_to_port("::1", bound)) servers_.push_back(std::move(v6));
  if (on_bound) on_bound(bound);
  for (auto& server : servers_) {
    threads_.emplace_back([s = server.get()] { s->listen_after_bind(); });
  }
  return bound;
}

void LoopbackListener::stop() {
  for (auto& server : servers_) server->stop();
  for (auto& thread : threads_) {
    if (thread.joinable()) thread.join();
  }
  threads_.clear();
  servers_.clear();
}

}  // namespace vorendale::api
