#pragma once
// The start-up call into the user-data compatibility migration.
#include "common/result.h"
#include "lib/app_handle.h"

namespace vorendale {

Result<void> run_user_data_compat(AppHandle& app);

}  // namespace vorendale
