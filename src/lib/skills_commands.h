#pragma once
// The fifteen skills commands of the IPC table: each takes its arguments first, then runs the skill
// runtime bootstrap (where the command needs it) and the home step, then the skills operation.
#include "common/app_handle.h"
#include "common/result.h"
#include "platform/command_table.h"

namespace vorendale::skills_commands {

// Adds the fifteen commands, each bound to `app`, which must outlive the table.
void register_skills_commands(platform::CommandTable& table, AppHandle& app);

// Makes the skill runtime usable (folders, registry, first-run seeding) with the shipped files of the
// application's resource folder; also the start-up step.
Result<void> ensure_skill_runtime_ready(const AppHandle& app);

}  // namespace vorendale::skills_commands
