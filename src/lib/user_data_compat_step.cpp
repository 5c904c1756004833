/*
 * Passes the application handle to the migration and returns its result unchanged.
 */
#include "lib/user_data_compat_step.h"

#include "user_data_compat/user_data_compat.h"

namespace vorendale {

Result<void> run_user_data_compat(AppHandle& app) { return user_data_compat::run(app); }

}  // namespace vorendale
