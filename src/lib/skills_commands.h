#pragma once
// The fifteen skills commands of the IPC table: each takes its arguments first, then runs the skill
// runtime bootstrap (where the table says so) and the home step, then the skills operation.
#include <optional>
#include <string_view>

#include "common/json.h"
#include "common/result.h"
#include "lib/app_handle.h"
#include "platform/ipc_args.h"

namespace vorendale::skills_commands {

// The kind of a skills command; nullopt for any other name.
std::optional<ipc::CommandKind> kind(std::string_view name);

// Runs a skills command (the name must be one of them).
Result<json::OrderedJson> invoke(AppHandle& app, std::string_view name, const json::Json& args);

// Makes the skill runtime usable (folders, registry, first-run seeding); also the start-up step.
Result<void> ensure_skill_runtime_ready(AppHandle& app);

}  // namespace vorendale::skills_commands
