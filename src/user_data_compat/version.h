#pragma once
// The program's version text, fixed when it is built. The migration state records it, every event
// line carries it, and a stored state that is "ready" for it makes a start skip the migration.
#include <string_view>

namespace vorendale::user_data_compat {

inline constexpr std::string_view kAppVersion = "1.6.14";

}  // namespace vorendale::user_data_compat
