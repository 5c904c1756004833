#pragma once
// Preparing the shipped Python runtime: the routine behind `setup_python_environment` and the
// start-up task that runs it once in the background.
#include <string>

#include "common/app_handle.h"
#include "common/result.h"

namespace vorendale {

// Verifies the runtime and installs the active skills' requirements; the Python executable's path.
// Runs of the routine never overlap (one pip at a time in this process).
Result<std::string> setup_python_environment(AppHandle& app);

// The start-up task's body: runs the routine and prints its outcome behind "[Python]".
void run_python_startup_task(AppHandle& app);

}  // namespace vorendale
