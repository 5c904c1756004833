#pragma once
// The start-up hook: what runs once when the event loop is ready, in a fixed order.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "common/app_handle.h"
#include "common/result.h"
#include "lib/api_supervisor.h"

namespace vorendale {

// How far the start-up hook has come, for whoever waits for it on another thread: the exit step
// waits for the server's start step to be over, the page's calls for the server to take connections.
// A stage once reached stays reached.
class StartupProgress {
 public:
  enum class Stage {
    kRunning,        // the hook's steps are running
    kServerStarted,  // the API server's start step is over (the server spawned, or not)
    kServerReady,    // the server takes connections, or will not (it did not start, or ended)
  };

  // `on_reached` runs on the reaching thread after each stage is reached.
  explicit StartupProgress(std::function<void(Stage)> on_reached = {}) : on_reached_(std::move(on_reached)) {}

  void reach(Stage stage);
  void wait_for(Stage stage) const;

 private:
  std::function<void(Stage)> on_reached_;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  Stage stage_ = Stage::kRunning;
};

// The whole hook, on the calling thread. Fails only when the tray cannot be built.
Result<void> run_startup_hook(AppHandle& app, ApiSidecar& sidecar, const ApiSupervisorConfig& config = {});

// The hook's steps up to the API server start (start record, file steps, Python task, server), which
// need no window system and may run off the main thread. kEndHook: the server's command could not be
// created, and the hook ends without its window steps.
StartOutcome run_startup_steps(AppHandle& app, ApiSidecar& sidecar, const ApiSupervisorConfig& config = {});

// The hook as the window program runs it, on its start-up thread: the steps above, then `then` with
// their outcome (the caller hands the window steps to the main thread unless the hook ended early),
// then a wait until the server takes connections. `progress` is told of each stage.
void run_startup_hook_beside_page(AppHandle& app, ApiSidecar& sidecar, StartupProgress& progress,
                                  const std::function<void(StartOutcome)>& then,
                                  const ApiSupervisorConfig& config = {});

// The hook's window steps after those: the tray icon, then the main window's close handler. On the
// main thread. Fails only when the tray cannot be built.
Result<void> install_window_steps(AppHandle& app);

// The hook's file steps alone (migration, skill runtime, prompt documents, skills link), with their
// console lines; each failure is printed and the next step runs.
void run_startup_file_steps(AppHandle& app);

// Runs `steps` on a thread of its own that then stays until the returned thread is destroyed (which
// asks it to end and joins it). A child process spawned there, the API server, is tied to the thread
// that spawned it and ends with it, so that thread must last as long as the program.
std::jthread start_startup_thread(std::function<void()> steps);

}  // namespace vorendale
