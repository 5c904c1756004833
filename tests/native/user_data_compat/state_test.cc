/*
 * Pins down how the migration state is read and written, first as text and then on disk.
 * parse_state() and state_text() are checked on strings alone, while persist_state() and
 * load_state() work on files in a temporary folder local to the test. The record kFull is the
 * accepted baseline, which some cases extend with extra content.
 */
#include "user_data_compat/state.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace vorendale::user_data_compat {
namespace {

using vorendale::testing::read_text;
using vorendale::testing::TempDir;
using vorendale::testing::write_text;

constexpr const char* kFull = R"({
  "app_version": "1.6.13",
  "migration_id": "20261201-080000",
  "status": "ready",
  "discovered_sources": {"logs": ["/h/.vorendale/logs"], "agents": []},
  "completed_backups": ["pre-install-20261201-090000"],
  "completed_migrations": ["db"],
  "last_failure": null,
  "last_success_at": "2026-12-01T08:00:01+00:00"
})";

TEST(MigrationStateFile, ReadsUsableFilesAndRefusesTheRest) {
  struct Case {
    const char* name;
    std::string text;
    bool usable;
  };
  // Holds the required fields except status, so a row built on it adds status or leaves it out on
  // purpose, and a refusal comes down to that one difference.
  const std::string required =
      R"("app_version": "1.6.14", "migration_id": "x", "discovered_sources": {}, "completed_backups": [],
         "completed_migrations": [])";
  // The trailing content row adds " {}" to a text that is accepted on its own, so parsing has to
  // check up to the end of the input. The array row lists eight values in the order of the
  // record's fields and is still refused: fields are matched by key, not by position.
  const Case cases[] = {
      {"full record", kFull, true},
      {"optional fields missing", "{" + required + R"(, "status": "ready"})", true},
      {"unknown key of any type", "{" + required + R"(, "status": "ready", "extra": {"a": [1, 2]}})", true},
      {"status missing", "{" + required + "}", false},
      {"status given twice", "{" + required + R"(, "status": "ready", "status": "ready"})", false},
      {"status not text", "{" + required + R"(, "status": 1})", false},
      {"list of numbers",
       R"({"app_version": "1", "migration_id": "x", "status": "ready", "discovered_sources": {},
          "completed_backups": [1], "completed_migrations": []})",
       false},
      {"sources not an object", R"({"app_version": "1", "migration_id": "x", "status": "ready",
          "discovered_sources": [], "completed_backups": [], "completed_migrations": []})",
       false},
      {"last_failure a number", "{" + required + R"(, "status": "ready", "last_failure": 3})", false},
      {"trailing content", std::string(kFull) + " {}", false},
      {"not JSON", "ready", false},
      {"an array", R"(["1.6.14", "x", "ready", {}, [], [], null, null])", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(parse_state(c.text).has_value(), c.usable);
  }
  const auto full = parse_state(kFull);
  ASSERT_TRUE(full);
  EXPECT_EQ(full->discovered_sources.at("logs"), std::vector<std::string>{"/h/.vorendale/logs"});
  // JSON null becomes an empty optional, not the text "null".
  EXPECT_FALSE(full->last_failure);
  EXPECT_EQ(full->last_success_at, "2026-12-01T08:00:01+00:00");
}

TEST(MigrationStateFile, WritesTheEmptyStateWithNullsAndNoFinalLineFeed) {
  // The whole text is compared, so key order, the two-space indent and empty containers kept on
  // one line are all part of the format.
  EXPECT_EQ(state_text(MigrationState{}),
            "{\n"
            "  \"app_version\": \"\",\n"
            "  \"migration_id\": \"\",\n"
            "  \"status\": \"\",\n"
            "  \"discovered_sources\": {},\n"
            "  \"completed_backups\": [],\n"
            "  \"completed_migrations\": [],\n"
            "  \"last_failure\": null,\n"
            "  \"last_success_at\": null\n"
            "}");
}

TEST(MigrationStateFile, RoundTripsAndRecreatesItsFolderWithUnescapedText) {
  TempDir dir;
  const auto path = dir / "migrations" / "state.json";
  MigrationState state;
  state.app_version = "1.6.14";
  state.status = "failed_recoverable";
  state.discovered_sources = {{"skills", {"/home/zoë/.vorendale/skills"}}, {"agents", {}}};
  state.last_failure = "Failed to read /home/zoë/SOUL.md: oops";
  // The migrations folder does not exist yet, so success here also means that persist_state() made
  // it.
  ASSERT_TRUE(persist_state(path, state));
  const std::string text = read_text(path);
  EXPECT_NE(text.find("/home/zoë/.vorendale/skills"), std::string::npos);
  // Skills was listed first above, yet agents is written first, so the order in the file does not
  // follow the initializer.
  EXPECT_LT(text.find("\"agents\""), text.find("\"skills\""));
  EXPECT_EQ(load_state(path), state);

  // An unknown key is read past and dropped by the next write.
  write_text(path, std::string(kFull).insert(1, "\"extra\": true,"));
  auto loaded = load_state(path);
  ASSERT_TRUE(loaded);
  ASSERT_TRUE(persist_state(path, *loaded));
  EXPECT_EQ(read_text(path).find("extra"), std::string::npos);
}

TEST(MigrationStateFile, ReportsAFolderThatCannotBeCreated) {
  TempDir dir;
  // A plain file takes the folder's name, so creating the folder fails whatever permissions the
  // test runs with.
  write_text(dir / "migrations", "a file where the folder belongs");
  const auto written = persist_state(dir / "migrations" / "state.json", MigrationState{});
  ASSERT_FALSE(written);
  EXPECT_TRUE(written.error().starts_with("Failed to create " + (dir / "migrations").string() + ": "))
      << written.error();
  // A missing file loads as no state, not as an empty MigrationState.
  EXPECT_FALSE(load_state(dir / "missing.json"));
}

}  // namespace
}  // namespace vorendale::user_data_compat
