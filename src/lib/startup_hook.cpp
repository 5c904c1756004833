/*
 * Runs the start-up steps in order and lets other threads wait for the stages of the API server's
 * start. The steps can run as a whole on the calling thread, window steps included, or on a
 * separate thread that reports its progress and leaves the window steps to a callback. Both ways
 * share the same sequence of log record, file steps, background Python task and server start.
 * Failed file steps are printed and do not stop the launch.
 */
#include "lib/startup_hook.h"

#include <fmt/format.h>

#include "common/console.h"
#include "lib/background_task.h"
#include "lib/production_log.h"
#include "lib/prompt_documents.h"
#include "lib/python_setup.h"
#include "lib/skills_commands.h"
#include "lib/skills_link.h"
#include "user_data_compat/user_data_compat.h"

namespace vorendale {

void StartupProgress::reach(Stage stage) {
  {
    std::lock_guard lock(mutex_);
    // Stages only move forward. A jump from kRunning to kServerReady also releases those waiting
    // for kServerStarted, but the callback hears of kServerReady alone.
    if (stage <= stage_) return;
    stage_ = stage;
  }
  // The lock is released first, so the callback can call wait_for or reach without blocking on the
  // mutex.
  changed_.notify_all();
  if (on_reached_) on_reached_(stage);
}

void StartupProgress::wait_for(Stage stage) const {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return stage_ >= stage; });
}

void run_startup_file_steps(AppHandle& app) {
  if (auto migrated = user_data_compat::run(); !migrated) {
    console::err(
        fmt::format("[UserDataCompat] Failed to run startup compatibility migration: {}", migrated.error()));
  }
  if (auto ready = skills_commands::ensure_skill_runtime_ready(app); !ready) {
    console::err(fmt::format("[Skills] Failed to initialize skill runtime: {}", ready.error()));
  }
  if (auto seeded = initialize_prompt_documents(app); !seeded) {
    console::err(fmt::format("[PromptDocuments] Failed to initialize prompt documents: {}", seeded.error()));
  }
  setup_skills_link();
}

StartOutcome run_startup_steps(AppHandle& app, ApiSidecar& sidecar, const ApiSupervisorConfig& config) {
  append_production_log(LogLevel::kInfo, "ShellApp", "setup.started", "Application setup started");
  // Comes after the first record, so that app.log exists and can be listed.
  write_production_manifest();

  run_startup_file_steps(app);
  // The task looks for the skills folder, which setup_skills_link creates when missing, so it
  // starts after the file steps.
  start_low_priority_background_task([&app] { run_python_startup_task(app); });

  return start_api_sidecar(app, sidecar, config);
}

void run_startup_hook_beside_page(AppHandle& app, ApiSidecar& sidecar, StartupProgress& progress,
                                  const std::function<void(StartOutcome)>& then,
                                  const ApiSupervisorConfig& config) {
  const StartOutcome outcome = run_startup_steps(app, sidecar, config);
  // Reported before the callback, so a thread waiting for the server's start is not held up by it.
  progress.reach(StartupProgress::Stage::kServerStarted);
  then(outcome);
  if (outcome == StartOutcome::kContinue) wait_for_api_port(sidecar, config);
  // Reached even when the hook ended early, as waiting threads would otherwise never wake.
  progress.reach(StartupProgress::Stage::kServerReady);
}

Result<void> install_window_steps(AppHandle& app) {
  // If the tray fails, the close handler is not installed.
  if (auto tray = app.install_tray(); !tray) return tray;
  app.install_close_handler();
  return {};
}

Result<void> run_startup_hook(AppHandle& app, ApiSidecar& sidecar, const ApiSupervisorConfig& config) {
  // Without the server's command, the launch goes on without tray icon and close handler.
  if (run_startup_steps(app, sidecar, config) == StartOutcome::kEndHook) return {};
  return install_window_steps(app);
}

std::jthread start_startup_thread(std::function<void()> steps) {
  return std::jthread([steps = std::move(steps)](std::stop_token stop) {
    steps();
    std::mutex mutex;
    std::condition_variable_any ending;
    std::unique_lock lock(mutex);
    // The condition is never true, so only the stop request ends this wait. The steps do not see
    // that request: a stop during them takes effect once they return.
    ending.wait(lock, stop, [] { return false; });
  });
}

}  // namespace vorendale
