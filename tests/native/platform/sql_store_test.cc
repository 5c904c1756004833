/*
 * Drives the SQLite store through its life on a temporary file: registering migrations, loading,
 * running statements, closing and reopening. StoreFixture builds a store that is registered but
 * not yet loaded, and LoadedStore adds the load that statements depend on. Most checks read the
 * database back through the store itself, while run_directly() prepares or changes the same file
 * from outside it. The last test hands the store to a command table and repeats the load, query
 * and close order with JSON arguments.
 */
#include "platform/sql_store.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include "lib/migrations.h"
#include "test_support.h"

namespace vorendale::sql {
namespace {

using vorendale::testing::TempDir;
using Json = json::Json;
using OrderedJson = json::OrderedJson;

// A store over a temporary folder with the program's migrations registered.
struct StoreFixture {
  // The order of these members matters: `folder` needs `dir`, and make_store() reads `folder`, so
  // `store` comes last. Destruction runs the other way, so the store goes before its temporary
  // folder.
  TempDir dir;
  fs::path folder = dir / "config";
  fs::path file = folder / "vorendale.db";
  std::unique_ptr<SqlStore> store = make_store();

  // Every call gives a new, unloaded store over the same folder, which is how tests imitate a
  // later start of the program. A test can pass its own migrations in place of the program's.
  std::unique_ptr<SqlStore> make_store(std::vector<Migration> migrations = database_migrations()) {
    auto s = std::make_unique<SqlStore>(folder);
    s->register_database(kDatabaseUrl, std::move(migrations));
    return s;
  }
  // A failed query marks the test as failed and gives an empty array, so the caller goes on. Tests
  // that expect an error call store->select() directly.
  OrderedJson select(const std::string& query, const Json& values = Json::array()) {
    auto rows = store->select(kDatabaseUrl, query, values);
    EXPECT_TRUE(rows.has_value()) << rows.error();
    return rows.value_or(OrderedJson::array());
  }
  // The query must return a text column called `name`; the order of the result is the query's own.
  std::vector<std::string> names(const std::string& query) {
    std::vector<std::string> out;
    for (const auto& row : select(query)) out.push_back(row["name"].get<std::string>());
    return out;
  }
};

// Runs a script straight on the file, outside the store.
void run_directly(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  // The text is copied before SQLite's buffer is freed, and it is needed after that for the
  // failure message.
  const std::string message = error ? error : "";
  sqlite3_free(error);
  // The connection closes before the check, because a failing ASSERT returns at once and would
  // leave it open. That return leaves just this helper, not the test that called it.
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << message;
}

TEST(SqlStoreMigrations, NewDatabaseGetsEveryTableIndexAndColumn) {
  StoreFixture f;
  ASSERT_EQ(f.store->load(kDatabaseUrl).value(), kDatabaseUrl);
  // In LIKE a bare underscore matches any character, so the bookkeeping table's leading underscore
  // has to be escaped. Without ESCAPE the last condition would drop every table.
  EXPECT_EQ(f.names("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
                    "AND name NOT LIKE '\\_%' ESCAPE '\\' ORDER BY name"),
            (std::vector<std::string>{"files", "messages", "sessions", "settings", "tasks"}));
  EXPECT_EQ(
      f.names("SELECT name FROM sqlite_master WHERE type = 'index' AND name LIKE 'idx_%' ORDER BY name"),
      (std::vector<std::string>{"idx_files_task_id", "idx_messages_task_id", "idx_tasks_session_id"}));
  EXPECT_EQ(
      f.names("SELECT name FROM pragma_table_info('messages')"),
      (std::vector<std::string>{"id", "task_id", "type", "content", "tool_name", "tool_input", "subtype",
                                "error_message", "created_at", "tool_output", "tool_use_id", "attachments"}));
  EXPECT_EQ(f.names("SELECT name FROM pragma_table_info('tasks')"),
            (std::vector<std::string>{"id", "prompt", "status", "cost", "duration", "created_at",
                                      "updated_at", "session_id", "task_index", "favorite"}));
  const auto recorded = f.select("SELECT version, description FROM _vorendale_migrations ORDER BY version");
  ASSERT_EQ(recorded.size(), 7u);
  EXPECT_EQ(recorded[6]["description"], "add_favorite_to_tasks");
  // Foreign key enforcement is a setting of the connection, not of the file, so it has to be read
  // through the store's own connection.
  EXPECT_EQ(f.select("PRAGMA foreign_keys")[0]["foreign_keys"], 1);
}

TEST(SqlStoreMigrations, RegisteringTouchesNoFileAndLoadingTwiceAppliesNothing) {
  StoreFixture f;
  // Neither building the store nor registering migrations creates the folder; loading does.
  EXPECT_FALSE(fs::exists(f.folder));
  ASSERT_TRUE(f.store->load(kDatabaseUrl));
  f.store->close(std::nullopt);
  const std::string bytes = vorendale::testing::read_text(f.file);
  const auto written = fs::last_write_time(f.file);

  // A later start: a new store over the same file, loaded twice.
  auto again = f.make_store();
  ASSERT_TRUE(again->load(kDatabaseUrl));
  ASSERT_TRUE(again->load(kDatabaseUrl));
  again->close(std::nullopt);
  // Equal bytes alone would miss a rewrite with the same content, so the modification time is
  // compared too.
  EXPECT_EQ(vorendale::testing::read_text(f.file), bytes);
  EXPECT_EQ(fs::last_write_time(f.file), written);
}

TEST(SqlStoreMigrations, FailingMigrationRollsBackAndALaterLoadRetries) {
  StoreFixture f;
  auto migrations = database_migrations();
  // The first statement of migration 8 succeeds and the second fails, because `gate` does not
  // exist yet. The rollback must remove `extra` again, or the retry would stop at a table that is
  // already there.
  migrations.push_back(
      {8, "needs_gate", "CREATE TABLE extra (x);\nINSERT INTO gate VALUES (1);", MigrationKind::kUp});
  f.store = f.make_store(migrations);

  auto failed = f.store->load(kDatabaseUrl);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), "Migration 8 (needs_gate) failed: no such table: gate");
  // A failed load leaves the database unloaded, so statements are refused rather than run on a
  // half-migrated schema.
  EXPECT_EQ(f.store->select(kDatabaseUrl, "SELECT 1", Json::array()).error(),
            "database not loaded: sqlite:vorendale.db");

  // Once `gate` exists, the same store object can load again without being registered anew.
  run_directly(f.file, "CREATE TABLE gate (x)");
  ASSERT_TRUE(f.store->load(kDatabaseUrl));
  EXPECT_EQ(f.select("SELECT max(version) AS v FROM _vorendale_migrations")[0]["v"], 8);
  // One row in `gate` shows that the migration took effect once, and a readable, empty `extra`
  // shows that its table was created on the retry.
  EXPECT_EQ(f.select("SELECT count(*) AS n FROM gate")[0]["n"], 1);
  EXPECT_EQ(f.select("SELECT count(*) AS n FROM extra")[0]["n"], 0);
}

TEST(SqlStoreMigrations, FileWithTheSchemaButNoBookkeepingIsAdopted) {
  StoreFixture f;
  fs::create_directories(f.folder);
  std::string all;
  for (const auto& m : database_migrations()) all += m.sql + "\n";
  // Running the migrations' SQL by hand gives the full schema without the bookkeeping table. The
  // load must accept what is already there and still record all seven versions.
  run_directly(f.file, all);

  auto loaded = f.store->load(kDatabaseUrl);
  ASSERT_TRUE(loaded) << loaded.error();
  EXPECT_EQ(f.select("SELECT count(*) AS n FROM _vorendale_migrations")[0]["n"], 7);
}

struct LoadedStore : StoreFixture {
  // The base part is complete before this body runs, so `store` exists. EXPECT is used because
  // gtest's ASSERT macros cannot stand in a constructor.
  LoadedStore() { EXPECT_TRUE(store->load(kDatabaseUrl)); }
  Result<ExecuteResult> execute(const std::string& query, const Json& values = Json::array()) {
    return store->execute(kDatabaseUrl, query, values);
  }
};

TEST(SqlStoreStatements, ParametersAreBoundByNumber) {
  LoadedStore s;
  // One value fills both places of $1. In the next statement the numbers are swapped, so the key
  // takes the second value, "k", and the value takes the first, "v".
  ASSERT_TRUE(s.execute("INSERT INTO settings (key, value) VALUES ($1, $1)", Json::array({"same"})));
  ASSERT_TRUE(s.execute("INSERT INTO settings (key, value) VALUES ($2, $1)", Json::array({"v", "k"})));
  EXPECT_EQ(s.select("SELECT key, value FROM settings ORDER BY key"),
            OrderedJson::parse(R"([{"key":"k","value":"v"},{"key":"same","value":"same"}])"));

  auto missing = s.execute("INSERT INTO settings (key, value) VALUES ($1, $2)", Json::array({"only"}));
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "Query parameter $2 has no value (1 given)");
  // A named parameter is refused even though a value was given, since values are matched by
  // number.
  EXPECT_FALSE(s.execute("SELECT :name", Json::array({1})));
}

TEST(SqlStoreStatements, JsonValuesMapToSqliteTypes) {
  struct Case {
    const char* name;
    Json value;
    const char* type;
    OrderedJson back;
  };
  // A double without a fraction is bound as an integer, so 3.0 comes back as 3.
  // 18446744073709551615 is above the int64 maximum of 9223372036854775807 and becomes a real.
  // Booleans come back as 1 and 0, and an object as its compact JSON text.
  const Case cases[] = {
      {"string", "text", "text", "text"},
      {"integer", 42, "integer", 42},
      {"negative", -7, "integer", -7},
      {"integral double", 3.0, "integer", 3},
      {"fraction", 2.5, "real", 2.5},
      {"beyond int64", 18446744073709551615u, "real", 18446744073709551615.0},
      {"true", true, "integer", 1},
      {"false", false, "integer", 0},
      {"null", nullptr, "null", nullptr},
      {"object", Json::parse(R"({"a":[1,2]})"), "text", R"({"a":[1,2]})"},
  };
  LoadedStore s;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // No table column is involved, so no column affinity can change the value, and typeof shows
    // the type it was bound with.
    const auto rows = s.select("SELECT typeof($1) AS t, $1 AS v", Json::array({c.value}));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["t"], c.type);
    EXPECT_EQ(rows[0]["v"], c.back);
  }
}

TEST(SqlStoreStatements, RowsKeepColumnOrderAndTypes) {
  LoadedStore s;
  const auto rows = s.select("SELECT 'b' AS zeta, 1.5 AS alpha, NULL AS mid, x'0aff' AS raw");
  // Comparing the dumped text makes key order count: "zeta" must stay ahead of "alpha". The blob
  // arrives as a list of byte values, 0x0a as 10 and 0xff as 255.
  EXPECT_EQ(rows.dump(), R"([{"zeta":"b","alpha":1.5,"mid":null,"raw":[10,255]}])");
  EXPECT_EQ(s.select("SELECT 1 AS n WHERE 0"), OrderedJson::array());
}

// The reply's text is written as SQLite steps: every type, names shared by several columns, text
// with escapes, Unicode and ill-formed UTF-8, as the page has always received it.
TEST(SqlStoreStatements, RowsAreWrittenAsTheReplyText) {
  struct Case {
    const char* name;
    const char* query;
    std::string want;
  };
  // 9e999 overflows to infinity, which JSON cannot express, so it becomes null. Control characters
  // 1 and 31 are escaped but 127 goes out as it is. The ill-formed text must match what
  // dump_compact makes of the same bytes; its literal is split because "b" would otherwise be read
  // as part of the hex escape.
  const Case cases[] = {
      {"integers at the ends of 64 bits",
       "SELECT -9223372036854775808 AS lo, 9223372036854775807 AS hi, 0 AS z",
       R"([{"lo":-9223372036854775808,"hi":9223372036854775807,"z":0}])"},
      {"reals", "SELECT 1.5 AS a, 2.0 AS b, 1e300 AS c, 9e999 AS inf",
       R"([{"a":1.5,"b":2.0,"c":1e+300,"inf":null}])"},
      {"null and blobs", "SELECT NULL AS n, x'00ff10' AS b, x'' AS e",
       R"([{"n":null,"b":[0,255,16],"e":[]}])"},
      {"escapes", "SELECT 'a\"b\\c' || char(10, 9, 13, 8, 12, 1, 31, 127) AS t",
       "[{\"t\":\"a\\\"b\\\\c\\n\\t\\r\\b\\f\\u0001\\u001f\x7f\"}]"},
      {"Unicode", "SELECT 'h\xC3\xA9llo \xF0\x9F\x98\x80 \xE4\xB8\xAD' AS t",
       "[{\"t\":\"h\xC3\xA9llo \xF0\x9F\x98\x80 \xE4\xB8\xAD\"}]"},
      {"ill-formed UTF-8", "SELECT CAST(x'61ff62' AS TEXT) AS t",
       "[{\"t\":" +
           json::dump_compact(Json(std::string("a\xFF"
                                               "b"))) +
           "}]"},
      {"a shared name keeps its first place and its last value", "SELECT 1 AS a, 2 AS b, 3 AS a",
       R"([{"a":3,"b":2}])"},
      {"a name with a quotation mark", R"(SELECT 1 AS "q""x")", R"([{"q\"x":1}])"},
      {"several rows", "VALUES (1, 'x'), (2, NULL)",
       R"([{"column1":1,"column2":"x"},{"column1":2,"column2":null}])"},
      {"no rows", "SELECT 1 AS n WHERE 0", "[]"},
  };
  LoadedStore s;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A failed query turns into the word "failed", so it shows up as a mismatch under the case's
    // name and the loop goes on.
    EXPECT_EQ(s.store->select_text(kDatabaseUrl, c.query, Json::array()).value_or("failed"), c.want);
  }
  EXPECT_EQ(s.store->select_text(kDatabaseUrl, "SELECT * FROM nowhere", Json::array()).error(),
            "no such table: nowhere");
}

// Rows handed on in pieces as they are written: each piece a whole array, every row once, in order;
// a statement that fails after some pieces still fails with SQLite's text.
TEST(SqlStoreStatements, RowsGoInPiecesWhenTheCallerTakesThem) {
  LoadedStore s;
  // The query counts from 1 to 500. At about 26 bytes a row that is some 13,000 bytes of reply,
  // enough for well over five pieces of 1000.
  const std::string query =
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) "
      "SELECT i, 'row \u00e9 ' || i AS t FROM n";
  const std::string whole = s.store->select_text(kDatabaseUrl, query, Json::array()).value();
  std::vector<std::string> pieces;
  // The size is a lower bound: a piece is handed on once it has at least 1000 bytes and ends with
  // a whole row. The callback copies the view, so `pieces` does not depend on the writer's buffer.
  const platform::ArrayPieces sink{1000, [&](std::string_view piece) { pieces.emplace_back(piece); }};
  // With a sink, the return value holds just the rows left after the last piece, so a caller must
  // append it to get the full result.
  const std::string rest = s.store->select_text(kDatabaseUrl, query, Json::array(), sink).value();

  ASSERT_GT(pieces.size(), 5u);
  OrderedJson joined = OrderedJson::array();
  for (const auto& piece : pieces) {
    EXPECT_GE(piece.size(), 1000u);
    const auto rows = OrderedJson::parse(piece);
    ASSERT_TRUE(rows.is_array() && !rows.empty());
    joined.insert(joined.end(), rows.begin(), rows.end());
  }
  const auto last = OrderedJson::parse(rest);
  joined.insert(joined.end(), last.begin(), last.end());
  EXPECT_EQ(joined, OrderedJson::parse(whole));

  // The sink refers to this same vector, so clearing it makes the last check count just the
  // failing query's pieces.
  pieces.clear();
  // The smallest 64-bit integer has no positive counterpart, so abs() fails at row 400. Earlier
  // rows have already gone out by then, and a caller can hold pieces of a query that ends in an
  // error.
  const std::string failing =
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) "
      "SELECT i, CASE WHEN i = 400 THEN abs(-9223372036854775808) END AS boom FROM n";
  EXPECT_EQ(s.store->select_text(kDatabaseUrl, failing, Json::array(), sink).error(), "integer overflow");
  EXPECT_FALSE(pieces.empty());
}

TEST(SqlStoreStatements, InsertReturningThroughSelectIsCommitted) {
  LoadedStore s;
  // An INSERT with RETURNING gives rows, so it goes through select() although it writes. Closing
  // and reopening then proves that the row reached the file and was not merely visible on the open
  // connection.
  const auto rows = s.select("INSERT INTO sessions (id, prompt) VALUES ($1, $2) RETURNING id, task_count",
                             Json::array({"s1", "hello"}));
  EXPECT_EQ(rows, OrderedJson::parse(R"([{"id":"s1","task_count":0}])"));
  s.store->close(std::nullopt);

  auto reopened = s.make_store();
  ASSERT_TRUE(reopened->load(kDatabaseUrl));
  EXPECT_EQ(reopened->select(kDatabaseUrl, "SELECT prompt FROM sessions", Json::array()).value(),
            OrderedJson::parse(R"([{"prompt":"hello"}])"));
}

TEST(SqlStoreStatements, ExecuteReportsChangesAndTakesOneStatement) {
  LoadedStore s;
  // A closing semicolon with spaces after it still counts as one statement, and so does the
  // trailing comment in the UPDATE below.
  ASSERT_TRUE(s.execute("INSERT INTO tasks (id, prompt) VALUES ('t1', 'p');  "));
  auto inserted = s.execute("INSERT INTO messages (task_id, type) VALUES ('t1', 'user'); ");
  ASSERT_TRUE(inserted);
  EXPECT_EQ(inserted->rows_affected, 1);
  EXPECT_EQ(inserted->last_insert_id, 1);
  auto updated = s.execute("UPDATE tasks SET status = $1 -- done\n", Json::array({"done"}));
  ASSERT_TRUE(updated);
  EXPECT_EQ(updated->rows_affected, 1);

  auto two = s.execute("DELETE FROM messages; DELETE FROM tasks");
  ASSERT_FALSE(two);
  EXPECT_EQ(two.error(), "The query holds more than one SQL statement; run them one at a time");
  // The message is still there, so the refusal came before the first DELETE could run.
  EXPECT_EQ(s.select("SELECT count(*) AS n FROM messages")[0]["n"], 1);
}

TEST(SqlStoreStatements, ErrorsAreSqlitesOwnText) {
  LoadedStore s;
  // This row gives the first case its duplicate key. The second case relies on foreign keys being
  // enforced, as no task has the id "nope".
  ASSERT_TRUE(s.execute("INSERT INTO sessions (id, prompt) VALUES ('s', 'p')"));
  struct Case {
    const char* query;
    const char* error;
  };
  const Case cases[] = {
      {"INSERT INTO sessions (id, prompt) VALUES ('s', 'q')", "UNIQUE constraint failed: sessions.id"},
      {"INSERT INTO messages (task_id, type) VALUES ('nope', 'user')", "FOREIGN KEY constraint failed"},
      {"SELEC 1", "near \"SELEC\": syntax error"},
      {"SELECT * FROM nowhere", "no such table: nowhere"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    auto result = s.execute(c.query);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), c.error);
  }
}

TEST(SqlStoreCommands, TakeThePagesArguments) {
  StoreFixture f;
  platform::CommandTable table;
  // The table takes the store over and `f.store` is empty from here on, so the fixture's select()
  // must not be used. The fixture itself still keeps the temporary folder alive.
  register_sql_commands(table, std::move(f.store));
  auto run = [&](const char* command, const char* args) { return table.invoke(command, Json::parse(args)); };
  struct Case {
    const char* command;
    const char* args;
    Result<OrderedJson> want;
  };
  // The cases are steps on one store, so their order matters: a query is refused before the load,
  // works after it, and is refused again after the close. A null `values` counts as no parameters,
  // while a string is an error. The INSERT needs the raw string delimiter `j` because its text
  // contains a parenthesis followed by a quotation mark.
  const Case cases[] = {
      {"sql:select", R"({"db":"sqlite:vorendale.db","query":"SELECT 1"})",
       fail("database not loaded: sqlite:vorendale.db")},
      {"sql:load", R"({"db":"sqlite:other.db"})", fail("database not allowed: sqlite:other.db")},
      {"sql:load", R"({})", fail("Command sql:load: missing argument `db`")},
      {"sql:load", R"({"db":"sqlite:vorendale.db"})", OrderedJson("sqlite:vorendale.db")},
      {"sql:execute",
       R"j({"db":"sqlite:vorendale.db","query":"INSERT INTO tasks (id, prompt) VALUES ($1, $2)",
                          "values":["t","p"]})j",
       OrderedJson::parse(R"({"rowsAffected":1,"lastInsertId":1})")},
      {"sql:select", R"({"db":"sqlite:vorendale.db","query":"SELECT id FROM tasks","values":null})",
       OrderedJson::parse(R"([{"id":"t"}])")},
      {"sql:select", R"({"db":"sqlite:vorendale.db","query":"SELECT 1","values":"x"})",
       fail("Command sql:select: argument `values` must be an array")},
      {"sql:close", R"({"db":"sqlite:vorendale.db"})", OrderedJson(true)},
      {"sql:execute", R"({"db":"sqlite:vorendale.db","query":"SELECT 1"})",
       fail("database not loaded: sqlite:vorendale.db")},
      {"sql:vacuum", R"({"db":"sqlite:vorendale.db"})", fail("Unknown command: sql:vacuum")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.args);
    // Comparing whole results checks success or failure as well as the value or error text.
    EXPECT_EQ(run(c.command, c.args), c.want);
  }
}

}  // namespace
}  // namespace vorendale::sql
