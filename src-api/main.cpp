// vorendale-api: the stand-in local API server. Serves on PORT (default 2620) until SIGTERM or SIGINT.
#include <clocale>
#include <csignal>
#include <cstdio>

#include "api_server.h"
#include "common/paths.h"

int main() {
  std::setlocale(LC_CTYPE, "C.UTF-8");
  // Signals are taken by sigwait below; the server's threads inherit the blocked mask.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  auto options = vorendale::api::options_from_env();
  if (!options) {
    std::fprintf(stderr, "[API] %s\n", options.error().c_str());
    return 2;
  }
  auto data_dir = vorendale::paths::data_dir();
  if (!data_dir) {
    std::fprintf(stderr, "[API] Unable to determine home directory\n");
    return 2;
  }
  auto server = vorendale::api::ApiServer::start(*options, *data_dir);
  if (!server) {
    std::fprintf(stderr, "[API] %s\n", server.error().c_str());
    return 1;
  }
  std::printf("[API] vorendale-api listening on http://localhost:%d%s\n", (*server)->port(),
              options->test_mode ? " (test controls on)" : "");
  std::fflush(stdout);
  int received = 0;
  sigwait(&signals, &received);
  (*server)->stop();
  return 0;
}
