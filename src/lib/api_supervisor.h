#pragma once
// The local API server `vorendale-api`: freeing its port, starting it once at start-up with its
// output forwarded into the production log, and killing it when the application exits.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "common/app_handle.h"
#include "lib/production_log.h"
#include "platform/child_process.h"

namespace vorendale {

// Where the supervisor looks and what it runs. Tests point these at fakes; the defaults are the
// program's own.
struct ApiSupervisorConfig {
  std::uint16_t port = 2620;
  std::string lsof = "lsof";  // found through PATH
  std::string kill = "kill";
  std::chrono::milliseconds sweep_wait{500};
  // How long wait_for_api_port waits for the server to take connections.
  std::chrono::milliseconds listen_wait{10000};
};

// The running server's handle: stored by the start step, taken by the stop step.
class ApiSidecar {
 public:
  void store(std::unique_ptr<child_process::Child> child);
  // Takes the child and kills it while holding the lock; false when there was none.
  bool take_and_kill(const std::function<void()>& before_kill);
  // True while a stored child has not ended.
  bool running() const;

 private:
  mutable std::mutex mutex_;
  std::unique_ptr<child_process::Child> child_;
};

// Kills every process listening on `port` (never pid 1 or this program), then waits.
void kill_existing_api_process(std::uint16_t port, const ApiSupervisorConfig& config = {});

LogLevel classify_sidecar_stdout(std::string_view line);
LogLevel classify_sidecar_stderr(std::string_view line);

enum class StartOutcome {
  kContinue,  // the hook goes on (the server runs, or its spawn failed)
  kEndHook,   // the server's command could not be created: the hook returns at once
};

// The start step of the start-up hook: sweep, spawn, store the child, start the output listener.
StartOutcome start_api_sidecar(const AppHandle& app, ApiSidecar& sidecar,
                               const ApiSupervisorConfig& config = {});

// Reads the child's events until they end, forwarding them into the production log.
void run_output_listener(child_process::ChildEvents events);

// Waits until something takes connections on the server's port at localhost (IPv4 or IPv6), while
// the stored server runs, up to `config.listen_wait`; false when nothing did. A server just spawned
// needs a moment to listen.
bool wait_for_api_port(const ApiSidecar& sidecar, const ApiSupervisorConfig& config = {});

// The exit step: kill the stored child, then sweep the port.
void stop_api_sidecar(ApiSidecar& sidecar, const ApiSupervisorConfig& config = {});

}  // namespace vorendale
