#pragma once
// A schema migration of a database the SQL store opens: applied once, in version order, when the page
// first loads that database.
#include <cstdint>
#include <string>

namespace vorendale {

enum class MigrationKind { kUp, kDown };

struct Migration {
  std::int64_t version;
  std::string description;
  std::string sql;
  MigrationKind kind;
};

}  // namespace vorendale
