#pragma once
// An HTTP server on the loopback interface only: 127.0.0.1, and ::1 on the same port where the
// machine has IPv6 (a failed ::1 bind is not fatal). Each address has its own httplib::Server with
// the same routes; both run on threads of their own until stop().
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <httplib.h>

#include "common/result.h"

namespace vorendale::api {

class LoopbackListener {
 public:
  using Configure = std::function<void(httplib::Server&)>;
  explicit LoopbackListener(Configure configure) : configure_(std::move(configure)) {}
  ~LoopbackListener() { stop(); }
  LoopbackListener(const LoopbackListener&) = delete;
  LoopbackListener& operator=(const LoopbackListener&) = delete;

  // Binds (port 0 picks a free one) and starts serving; gives the bound port.
  // Errors: "Failed to listen on 127.0.0.1:<port>".
  // `on_bound` runs with the port before any request is served.
  Result<int> start(int port, std::size_t threads, const std::function<void(int)>& on_bound = {});
  void stop();
  bool has_ipv6() const { return servers_.size() > 1; }

 private:
  Configure configure_;
  std::vector<std::unique_ptr<httplib::Server>> servers_;
  std::vector<std::thread> threads_;
};

}  // namespace vorendale::api
