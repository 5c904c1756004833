#pragma once
// The page's SQL store: one SQLite connection per database URL, schema migrations applied before the
// first load returns, statements with `$n` parameters, rows as JSON objects.
//
// Commands (family `sql`; arguments are the JSON of the IPC call):
//   load    {db}                  -> the URL (the handle the page passes back)
//   execute {db, query, values?}  -> {rowsAffected, lastInsertId}
//   select  {db, query, values?}  -> [row objects, keyed by column name in column order], in pieces
//                                    when the caller takes them (see ArrayPieces)
//   close   {db?}                 -> true (no `db`: every open database)
// Errors are SQLite's own message texts ("UNIQUE constraint failed: sessions.id").
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/json.h"
#include "common/result.h"
#include "platform/command_table.h"
#include "platform/migration.h"

struct sqlite3;

namespace vorendale::sql {

namespace fs = std::filesystem;

struct ExecuteResult {
  std::int64_t rows_affected = 0;
  std::int64_t last_insert_id = 0;
};

// The table in each database file that records the applied migration versions.
inline constexpr const char* kMigrationsTable = "_vorendale_migrations";

class SqlStore {
 public:
  // `folder` holds the database files ("sqlite:vorendale.db" -> folder/vorendale.db); none when the
  // user's folders cannot be determined, and then every load fails. Touches no file.
  explicit SqlStore(std::optional<fs::path> folder);
  ~SqlStore();
  SqlStore(const SqlStore&) = delete;
  SqlStore& operator=(const SqlStore&) = delete;

  // Allows `url` and sets the migrations its first load applies. Touches no file.
  void register_database(std::string url, std::vector<Migration> migrations);

  // Opens the database (creating its folder and file) and applies the pending migrations, each in one
  // transaction with its bookkeeping row. Already open: returns at once. A failed migration leaves the
  // database closed, so the next load tries again.
  Result<std::string> load(std::string_view url);
  // Runs exactly one statement (a tail of white space and ";" is allowed).
  Result<ExecuteResult> execute(std::string_view url, std::string_view query, const json::Json& values);
  // Runs one statement of any kind (INSERT … RETURNING included, committed) and gives its rows as
  // the JSON text of the reply: written row by row as SQLite steps, never held as a tree. With
  // `pieces`, the rows go there in pieces as they are written, and the text holds the rest.
  Result<std::string> select_text(std::string_view url, std::string_view query, const json::Json& values,
                                  const platform::ArrayPieces& pieces = {});
  // The same rows as values (read back from that text).
  Result<json::OrderedJson> select(std::string_view url, std::string_view query, const json::Json& values);
  // Closes one database, or all of them without a URL.
  void close(std::optional<std::string_view> url);

 private:
  struct Connection;
  // Runs one statement on an open database (rows written as JSON text when `rows_json` is given, in
  // `pieces` when they take them); gives the connection.
  Result<sqlite3*> run(std::string_view url, std::string_view query, const json::Json& values,
                       std::string* rows_json, const platform::ArrayPieces& pieces = {});

  std::mutex mutex_;  // calls are served one at a time
  std::optional<fs::path> folder_;
  std::map<std::string, std::vector<Migration>, std::less<>> registered_;
  std::map<std::string, std::unique_ptr<Connection>, std::less<>> open_;
};

// Adds the four commands above, all served by `store`.
void register_sql_commands(platform::CommandTable& table, std::shared_ptr<SqlStore> store);

}  // namespace vorendale::sql
