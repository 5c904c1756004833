#pragma once
// The body of a migration run: discovery, the pre-install backup, the copies of the knowledge base,
// the database files and the prompt documents of earlier versions, and their validation.
#include <string>

#include "common/result.h"
#include "user_data_compat/clock.h"
#include "user_data_compat/runtime_paths.h"
#include "user_data_compat/state.h"

namespace vorendale::user_data_compat {

// Moves the state through "discovering", "backing_up", "migrating", "validating" to "ready", writing
// it before each stage and reporting each finished one in the journal. Nothing the user already
// has in the data folder is replaced, except a prompt document that is blank. Stops at the first
// error and returns its message; what was done before stays done.
Result<void> migrate(const KnownDirs& known, const RuntimePaths& paths, MigrationState& state,
                     const std::string& migration_id, const std::string& app_version, const Clock& clock);

}  // namespace vorendale::user_data_compat
