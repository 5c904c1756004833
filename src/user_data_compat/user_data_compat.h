#pragma once
// The user-data compatibility migration, run once at every start before the skill runtime: it finds
// the data of earlier versions, backs it up, copies it into ~/.vorendale, validates the copy and keeps
// its state (migrations/state.json) and journal (logs/data-migration.jsonl).
#include <filesystem>
#include <optional>
#include <string>

#include "common/result.h"
#include "user_data_compat/clock.h"
#include "user_data_compat/runtime_paths.h"

namespace vorendale::user_data_compat {

namespace fs = std::filesystem;

// What one run works with; `run()` fills it from the system.
struct RunInputs {
  std::optional<fs::path> home;
  KnownDirs known;
  std::string app_version;
  Clock clock;
};

// The start-up step. Creates the data folders, and unless the stored state is "ready" for this
// version runs the migration. Errors: "Unable to determine home directory",
// "Failed to create {folder}: {reason}", the first state write's message, or the message of a failed
// migration step after that failure has been recorded.
Result<void> run();

// The same run over given folders, version and clock.
Result<void> run_with(const RunInputs& inputs);

// The system's view: the home folder, and the per-app configuration folder and data folder (which on
// this system is also the local-data folder).
RunInputs system_inputs();

}  // namespace vorendale::user_data_compat
