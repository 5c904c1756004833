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

Result<void> run_startup_hook(AppHandle& app, ApiSidecar& sidecar, const ApiSupervisorConfig& config) {
  append_production_log(LogLevel::kInfo, "ShellApp", "setup.started", "Application setup started");
  write_production_manifest();

  run_startup_file_steps(app);
  start_background_task([&app] { run_python_startup_task(app); });

  // Without the server's command, the launch goes on without tray icon and close handler.
  if (start_api_sidecar(app, sidecar, config) == StartOutcome::kEndHook) return {};

  if (auto tray = app.install_tray(); !tray) return tray;
  app.install_close_handler();
  return {};
}

}  // namespace vorendale
