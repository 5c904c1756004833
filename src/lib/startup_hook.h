#pragma once
// The start-up hook: what runs once when the event loop is ready, in a fixed order.
#include "common/app_handle.h"
#include "common/result.h"
#include "lib/api_supervisor.h"

namespace vorendale {

// The whole hook. Fails only when the tray cannot be built.
Result<void> run_startup_hook(AppHandle& app, ApiSidecar& sidecar, const ApiSupervisorConfig& config = {});

// The hook's file steps alone (migration, skill runtime, prompt documents, skills link), with their
// console lines; each failure is printed and the next step runs.
void run_startup_file_steps(AppHandle& app);

}  // namespace vorendale
