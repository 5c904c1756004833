#include "lib/user_data_compat_step.h"

namespace vorendale {

// The migration (user_data_compat::run) is being built beside this; until it lands it has nothing
// to migrate and succeeds.
Result<void> run_user_data_compat(AppHandle&) { return {}; }

}  // namespace vorendale
