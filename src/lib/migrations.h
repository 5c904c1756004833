#pragma once
// The schema migrations of the local database, registered with the SQL store for one URL.
#include <cstdint>
#include <string>
#include <vector>

namespace vorendale {

enum class MigrationKind { kUp, kDown };

struct Migration {
  std::int64_t version;
  std::string description;
  std::string sql;
  MigrationKind kind;
};

inline constexpr const char* kDatabaseUrl = "sqlite:vorendale.db";

// Versions 1 to 7 in order. Building the list touches no file.
std::vector<Migration> database_migrations();

}  // namespace vorendale
