#pragma once
// The stand-in local API server: every route family on one loopback port.
#include <filesystem>
#include <memory>

#include "api_context.h"
#include "loopback_listener.h"

namespace vorendale::api {

class ApiServer {
 public:
  // Binds options.port (0: a free port) on the loopback addresses and starts serving, keeping its
  // files under `data_dir` (~/.vorendale). Errors: "Failed to listen on 127.0.0.1:<port>".
  static Result<std::unique_ptr<ApiServer>> start(ApiOptions options, std::filesystem::path data_dir);
  ~ApiServer();
  ApiServer(const ApiServer&) = delete;
  ApiServer& operator=(const ApiServer&) = delete;

  int port() const { return context_->origins.port; }
  // Ends every open stream and preview, then stops listening.
  void stop();

 private:
  ApiServer() = default;
  std::unique_ptr<ApiContext> context_;
  std::unique_ptr<LoopbackListener> listener_;
};

}  // namespace vorendale::api
