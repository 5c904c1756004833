#include "platform/sql_store.h"

#include <sqlite3.h>
#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <set>
#include <system_error>

#include <fmt/format.h>

#include "common/json_text.h"
#include "platform/ipc_args.h"

namespace vorendale::sql {

namespace {

struct StatementDeleter {
  void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

struct DatabaseDeleter {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Database = std::unique_ptr<sqlite3, DatabaseDeleter>;

std::string error_text(sqlite3* db) { return sqlite3_errmsg(db); }

// Prepares the first statement of `sql`; `rest` receives what follows it.
// A text holding only white space and comments gives a null statement.
Result<Statement> prepare_next(sqlite3* db, std::string_view sql, std::string_view& rest) {
  rest = std::string_view();
  if (sql.empty()) return Statement();
  sqlite3_stmt* raw = nullptr;
  const char* tail = nullptr;
  const int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &raw, &tail);
  if (tail != nullptr) rest = sql.substr(static_cast<std::size_t>(tail - sql.data()));
  if (rc != SQLITE_OK) return fail(error_text(db));
  return Statement(raw);
}

// The query's one statement. Anything but white space, ";" and comments after it is refused.
Result<Statement> prepare_single(sqlite3* db, std::string_view query) {
  std::string_view rest;
  auto stmt = prepare_next(db, query, rest);
  if (!stmt) return stmt;
  if (!*stmt) return fail("The query holds no SQL statement");
  while (!rest.empty()) {
    std::string_view after;
    auto next = prepare_next(db, rest, after);
    if (!next) return fail(std::move(next.error()));
    if (*next) return fail("The query holds more than one SQL statement; run them one at a time");
    if (after.size() >= rest.size()) break;
    rest = after;
  }
  return stmt;
}

// The 1-based position of the value that a parameter named "$n" (or "?n") takes; an anonymous "?"
// takes the value at its own index.
Result<std::size_t> parameter_position(sqlite3_stmt* stmt, int index) {
  const char* name = sqlite3_bind_parameter_name(stmt, index);
  if (name == nullptr) return static_cast<std::size_t>(index);
  std::string_view text(name);
  std::size_t n = 0;
  bool numbered = text.size() > 1 && (text[0] == '$' || text[0] == '?');
  for (std::size_t i = 1; numbered && i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9' || n > 1'000'000) numbered = false;
    n = n * 10 + static_cast<std::size_t>(text[i] - '0');
  }
  if (!numbered || n == 0) return fail(fmt::format("Unsupported query parameter {}: use $1, $2, …", text));
  return n;
}

int bind_value(sqlite3_stmt* stmt, int index, const json::Json& value) {
  using Type = json::Json::value_t;
  switch (value.type()) {
    case Type::null:
    case Type::discarded:
      return sqlite3_bind_null(stmt, index);
    case Type::boolean:
      return sqlite3_bind_int64(stmt, index, value.get<bool>() ? 1 : 0);
    case Type::number_integer:
      return sqlite3_bind_int64(stmt, index, value.get<std::int64_t>());
    case Type::number_unsigned: {
      const auto n = value.get<std::uint64_t>();
      if (n <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return sqlite3_bind_int64(stmt, index, static_cast<std::int64_t>(n));
      }
      return sqlite3_bind_double(stmt, index, static_cast<double>(n));
    }
    case Type::number_float: {
      // The page's numbers are all doubles: an integral one within 64 bits is an INTEGER.
      const double d = value.get<double>();
      if (std::isfinite(d) && std::trunc(d) == d && d >= -9223372036854775808.0 &&
          d < 9223372036854775808.0) {
        return sqlite3_bind_int64(stmt, index, static_cast<std::int64_t>(d));
      }
      return sqlite3_bind_double(stmt, index, d);
    }
    case Type::string: {
      const auto& s = value.get_ref<const std::string&>();
      return sqlite3_bind_text64(stmt, index, s.data(), s.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    default: {
      const std::string text = value.dump(-1, ' ', false, json::Json::error_handler_t::replace);
      return sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
  }
}

Result<void> bind_values(sqlite3* db, sqlite3_stmt* stmt, const json::Json& values) {
  const std::size_t given = values.is_array() ? values.size() : 0;
  const int count = sqlite3_bind_parameter_count(stmt);
  for (int i = 1; i <= count; ++i) {
    auto position = parameter_position(stmt, i);
    if (!position) return fail(std::move(position.error()));
    if (*position > given) {
      return fail(fmt::format(
          "Query parameter {} has no value ({} given)",
          sqlite3_bind_parameter_name(stmt, i) ? sqlite3_bind_parameter_name(stmt, i) : "?", given));
    }
    if (bind_value(stmt, i, values[*position - 1]) != SQLITE_OK) return fail(error_text(db));
  }
  return {};
}

// Rows' text past this size grows in large steps of memory that the kernel may back with huge pages.
// Grown by doubling in small pages, the text of a long task's messages (14 MB) has twice its size
// of fresh pages faulted in, one by one, which costs more than writing the rows.
constexpr std::size_t kLargeText = std::size_t{1} << 20;
constexpr std::size_t kLargeTextStep = std::size_t{64} << 20;
constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;

// Asks for huge pages for the whole huge pages inside `out`'s room: a hint, without which nothing but
// the speed changes. A block of kLargeTextStep or more is a mapping of its own, unmapped when freed,
// so the hint goes with it.
void advise_huge_pages(const std::string& out) {
  const auto begin = reinterpret_cast<std::uintptr_t>(out.data());
  const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t last = (begin + out.capacity()) & ~(kHugePage - 1);
  if (first < last) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

// Makes room ahead of a large text: when it is past kLargeText and has less room left than it holds.
void reserve_large_text(std::string& out) {
  if (out.size() < kLargeText || out.capacity() - out.size() >= out.size()) return;
  out.reserve(std::max(4 * out.size(), kLargeTextStep));
  advise_huge_pages(out);
}

// Writes the rows of one statement as the JSON text the page reads: an array of objects keyed by
// column name in column order. A name that several columns share appears once, where it first
// appears, with the value of the last of them (as a parsed object would hold it). With pieces, the
// rows so far go there as an array each time the text reaches their size, and the text starts again
// in the same room.
class RowsText {
 public:
  RowsText(sqlite3_stmt* stmt, std::string& out, const platform::ArrayPieces& pieces)
      : out_(out), pieces_(pieces) {
    const int columns = sqlite3_column_count(stmt);
    for (int c = 0; c < columns; ++c) {
      const std::string_view name = sqlite3_column_name(stmt, c);
      auto same = std::find_if(keys_.begin(), keys_.end(), [&](const Key& k) { return k.name == name; });
      if (same != keys_.end()) {
        same->column = c;
        continue;
      }
      Key key{std::string(name), c, keys_.empty() ? "{" : ","};
      json::append_string(key.prefix, name);
      key.prefix += ':';
      keys_.push_back(std::move(key));
    }
    out_ += '[';
  }

  void add_row(sqlite3_stmt* stmt) {
    if (rows_++ > 0) out_ += ',';
    for (const auto& key : keys_) {
      out_ += key.prefix;
      append_value(stmt, key.column);
    }
    out_ += keys_.empty() ? "{}" : "}";
    if (pieces_.take && out_.size() >= pieces_.bytes) {
      finish();
      pieces_.take(out_);
      out_.assign(1, '[');
      rows_ = 0;
    }
    reserve_large_text(out_);
  }

  void finish() { out_ += ']'; }

 private:
  struct Key {
    std::string name;
    int column;
    std::string prefix;  // "{" or "," then the quoted name and ":"
  };

  void append_value(sqlite3_stmt* stmt, int column) {
    switch (sqlite3_column_type(stmt, column)) {
      case SQLITE_INTEGER:
        fmt::format_to(std::back_inserter(out_), "{}", sqlite3_column_int64(stmt, column));
        return;
      case SQLITE_FLOAT:
        json::append_number(out_, sqlite3_column_double(stmt, column));
        return;
      case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        json::append_string(out_, {text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column))});
        return;
      }
      case SQLITE_BLOB: {
        const auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(stmt, column));
        const int size = sqlite3_column_bytes(stmt, column);
        out_ += '[';
        for (int i = 0; i < size; ++i) {
          if (i > 0) out_ += ',';
          fmt::format_to(std::back_inserter(out_), "{}", bytes[i]);
        }
        out_ += ']';
        return;
      }
      default:
        out_ += "null";
    }
  }

  std::string& out_;
  const platform::ArrayPieces& pieces_;
  std::vector<Key> keys_;
  std::size_t rows_ = 0;
};

// Steps the statement to its end; with `rows_json`, writes its rows there as JSON text (and in
// `pieces` when they take them).
Result<void> run_statement(sqlite3* db, sqlite3_stmt* stmt, std::string* rows_json,
                           const platform::ArrayPieces& pieces = {}) {
  std::optional<RowsText> rows;
  if (rows_json != nullptr) rows.emplace(stmt, *rows_json, pieces);
  for (;;) {
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) return fail(error_text(db));
    if (rows) rows->add_row(stmt);
  }
  if (rows) rows->finish();
  return {};
}

// The text after the first complete statement of `sql` (SQLite's own tail is not reliable after a
// failed prepare).
std::string_view after_first_statement(std::string_view sql) {
  for (std::size_t i = sql.find(';'); i != std::string_view::npos; i = sql.find(';', i + 1)) {
    if (sqlite3_complete(std::string(sql.substr(0, i + 1)).c_str())) return sql.substr(i + 1);
  }
  return {};
}

// Runs every statement of a text in order, without parameters or results. With
// `tolerate_duplicate_column`, an ALTER TABLE that adds a column the table already has counts as done:
// a file made by an earlier build may hold the column without our bookkeeping row.
Result<void> run_script(sqlite3* db, std::string_view sql, bool tolerate_duplicate_column = false) {
  while (!sql.empty()) {
    std::string_view rest;
    auto stmt = prepare_next(db, sql, rest);
    if (!stmt && tolerate_duplicate_column && stmt.error().starts_with("duplicate column name")) {
      sql = after_first_statement(sql);
      continue;
    }
    if (!stmt) return fail(std::move(stmt.error()));
    if (*stmt) {
      if (auto ran = run_statement(db, stmt->get(), nullptr); !ran) return ran;
    }
    sql = rest;
  }
  return {};
}

Result<std::set<std::int64_t>> applied_versions(sqlite3* db) {
  auto created = run_script(db, fmt::format("CREATE TABLE IF NOT EXISTS {} (version INTEGER PRIMARY KEY, "
                                            "description TEXT NOT NULL, applied_at TEXT NOT NULL)",
                                            kMigrationsTable));
  if (!created) return fail(std::move(created.error()));
  std::string_view rest;
  auto stmt = prepare_next(db, fmt::format("SELECT version FROM {}", kMigrationsTable), rest);
  if (!stmt) return fail(std::move(stmt.error()));
  std::set<std::int64_t> versions;
  int rc;
  while ((rc = sqlite3_step(stmt->get())) == SQLITE_ROW)
    versions.insert(sqlite3_column_int64(stmt->get(), 0));
  if (rc != SQLITE_DONE) return fail(error_text(db));
  return versions;
}

Result<void> apply_migration(sqlite3* db, const Migration& migration) {
  if (auto begun = run_script(db, "BEGIN IMMEDIATE"); !begun) return begun;
  auto record = [&]() -> Result<void> {
    std::string_view rest;
    auto stmt = prepare_next(db,
                             fmt::format("INSERT INTO {} (version, description, applied_at) "
                                         "VALUES (?1, ?2, strftime('%Y-%m-%dT%H:%M:%fZ', 'now'))",
                                         kMigrationsTable),
                             rest);
    if (!stmt) return fail(std::move(stmt.error()));
    sqlite3_bind_int64(stmt->get(), 1, migration.version);
    sqlite3_bind_text64(stmt->get(), 2, migration.description.data(), migration.description.size(),
                        SQLITE_TRANSIENT, SQLITE_UTF8);
    if (auto ran = run_statement(db, stmt->get(), nullptr); !ran) return ran;
    return run_script(db, "COMMIT");
  };
  auto applied = run_script(db, migration.sql, true);
  if (applied) applied = record();
  if (!applied) {
    if (!sqlite3_get_autocommit(db)) run_script(db, "ROLLBACK");
    return fail(fmt::format("Migration {} ({}) failed: {}", migration.version, migration.description,
                            applied.error()));
  }
  return {};
}

Result<void> apply_migrations(sqlite3* db, std::vector<Migration> migrations) {
  auto done = applied_versions(db);
  if (!done) return fail(std::move(done.error()));
  std::stable_sort(migrations.begin(), migrations.end(),
                   [](const Migration& a, const Migration& b) { return a.version < b.version; });
  for (const auto& migration : migrations) {
    if (migration.kind != MigrationKind::kUp || done->contains(migration.version)) continue;
    if (auto applied = apply_migration(db, migration); !applied) return applied;
  }
  return {};
}

Result<Database> open_database(const fs::path& file) {
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  if (ec) return fail(fmt::format("Failed to create {}: {}", file.parent_path().string(), ec.message()));
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  Database db(raw);
  if (rc != SQLITE_OK) {
    return fail(db ? error_text(db.get()) : std::string(sqlite3_errstr(rc)));
  }
  sqlite3_extended_result_codes(db.get(), 1);
  sqlite3_busy_timeout(db.get(), 5000);
  if (auto on = run_script(db.get(), "PRAGMA foreign_keys = ON"); !on) return fail(std::move(on.error()));
  return db;
}

}  // namespace

struct SqlStore::Connection {
  Database db;
};

SqlStore::SqlStore(std::optional<fs::path> folder) : folder_(std::move(folder)) {}
SqlStore::~SqlStore() = default;

void SqlStore::register_database(std::string url, std::vector<Migration> migrations) {
  std::lock_guard lock(mutex_);
  registered_[std::move(url)] = std::move(migrations);
}

Result<std::string> SqlStore::load(std::string_view url) {
  std::lock_guard lock(mutex_);
  auto registered = registered_.find(url);
  if (registered == registered_.end()) return fail(fmt::format("database not allowed: {}", url));
  if (open_.contains(url)) return std::string(url);
  const std::string name(url.substr(url.find(':') + 1));
  if (!url.starts_with("sqlite:") || name.empty() || name == "." || name == ".." ||
      name.find('/') != std::string::npos) {
    return fail(fmt::format("database not allowed: {}", url));
  }
  if (!folder_) return fail("Unable to determine the application configuration folder");
  auto db = open_database(*folder_ / name);
  if (!db) return fail(std::move(db.error()));
  if (auto migrated = apply_migrations(db->get(), registered->second); !migrated) {
    return fail(std::move(migrated.error()));
  }
  open_.emplace(std::string(url), std::make_unique<Connection>(Connection{std::move(*db)}));
  return std::string(url);
}

Result<sqlite3*> SqlStore::run(std::string_view url, std::string_view query, const json::Json& values,
                               std::string* rows_json, const platform::ArrayPieces& pieces) {
  if (!registered_.contains(url)) return fail(fmt::format("database not allowed: {}", url));
  auto it = open_.find(url);
  if (it == open_.end()) return fail(fmt::format("database not loaded: {}", url));
  sqlite3* db = it->second->db.get();
  auto stmt = prepare_single(db, query);
  if (!stmt) return fail(std::move(stmt.error()));
  if (auto bound = bind_values(db, stmt->get(), values); !bound) return fail(std::move(bound.error()));
  if (auto ran = run_statement(db, stmt->get(), rows_json, pieces); !ran) return fail(std::move(ran.error()));
  return db;
}

Result<ExecuteResult> SqlStore::execute(std::string_view url, std::string_view query,
                                        const json::Json& values) {
  std::lock_guard lock(mutex_);
  auto db = run(url, query, values, nullptr);
  if (!db) return fail(std::move(db.error()));
  return ExecuteResult{sqlite3_changes64(*db), sqlite3_last_insert_rowid(*db)};
}

Result<std::string> SqlStore::select_text(std::string_view url, std::string_view query,
                                          const json::Json& values, const platform::ArrayPieces& pieces) {
  std::lock_guard lock(mutex_);
  std::string rows;
  auto db = run(url, query, values, &rows, pieces);
  if (!db) return fail(std::move(db.error()));
  return rows;
}

Result<json::OrderedJson> SqlStore::select(std::string_view url, std::string_view query,
                                           const json::Json& values) {
  auto text = select_text(url, query, values);
  if (!text) return fail(std::move(text.error()));
  return json::OrderedJson::parse(*text);
}

void SqlStore::close(std::optional<std::string_view> url) {
  std::lock_guard lock(mutex_);
  if (!url) {
    open_.clear();
    return;
  }
  if (auto it = open_.find(*url); it != open_.end()) open_.erase(it);
}

namespace {

// The arguments of `execute` and `select`: `db`, `query`, then `values` (absent or null: none).
struct QueryArgs {
  std::string db;
  std::string query;
  json::Json values;
};

Result<QueryArgs> query_args(std::string_view command, const json::Json& args) {
  auto db = ipc::string_arg(command, args, "db");
  if (!db) return fail(std::move(db.error()));
  auto query = ipc::string_arg(command, args, "query");
  if (!query) return fail(std::move(query.error()));
  QueryArgs out{std::move(*db), std::move(*query), json::Json::array()};
  if (args.is_object() && args.contains("values") && !args["values"].is_null()) {
    auto values = ipc::array_arg(command, args, "values");
    if (!values) return fail(std::move(values.error()));
    out.values = std::move(*values);
  }
  return out;
}

}  // namespace

void register_sql_commands(platform::CommandTable& table, std::shared_ptr<SqlStore> store) {
  using platform::CommandKind;
  table.add("sql:load", CommandKind::kAsync,
            [store](std::string_view command, const json::Json& args) -> Result<json::OrderedJson> {
              auto db = ipc::string_arg(command, args, "db");
              if (!db) return fail(std::move(db.error()));
              auto url = store->load(*db);
              if (!url) return fail(std::move(url.error()));
              return json::OrderedJson(std::move(*url));
            });
  table.add("sql:execute", CommandKind::kAsync,
            [store](std::string_view command, const json::Json& args) -> Result<json::OrderedJson> {
              auto call = query_args(command, args);
              if (!call) return fail(std::move(call.error()));
              auto done = store->execute(call->db, call->query, call->values);
              if (!done) return fail(std::move(done.error()));
              json::OrderedJson out = json::OrderedJson::object();
              out["rowsAffected"] = done->rows_affected;
              out["lastInsertId"] = done->last_insert_id;
              return out;
            });
  table.add_text("sql:select", CommandKind::kAsync,
                 [store](std::string_view command, const json::Json& args,
                         const platform::ArrayPieces& pieces) -> Result<std::string> {
                   auto call = query_args(command, args);
                   if (!call) return fail(std::move(call.error()));
                   return store->select_text(call->db, call->query, call->values, pieces);
                 });
  table.add("sql:close", CommandKind::kAsync,
            [store](std::string_view command, const json::Json& args) -> Result<json::OrderedJson> {
              auto db = ipc::optional_string_arg(command, args, "db");
              if (!db) return fail(std::move(db.error()));
              store->close(*db ? std::optional<std::string_view>(**db) : std::nullopt);
              return true;
            });
}

}  // namespace vorendale::sql
