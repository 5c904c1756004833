#pragma once
// The schema migrations of the local database, registered with the SQL store for one URL.
#include <vector>

#include "platform/migration.h"

namespace vorendale {

inline constexpr const char* kDatabaseUrl = "sqlite:vorendale.db";

// Versions 1 to 7 in order. Building the list touches no file.
std::vector<Migration> database_migrations();

}  // namespace vorendale
