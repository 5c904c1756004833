/*
 * Checks the text of a single event line and how write_event appends such lines to
 * data-migration.jsonl. Passing in the clock makes the timestamps predictable.
 */
#include "user_data_compat/event_log.h"

#include <gtest/gtest.h>

#include "sandbox.h"
#include "test_support.h"

namespace vorendale::user_data_compat {
namespace {

using testing::fixed_clock;
using testing::kFixedSeconds;
using vorendale::testing::read_text;
using vorendale::testing::TempDir;

TEST(MigrationEventLog, WritesOneCompactLineWithKeysInByteOrder) {
  struct Case {
    const char* name;
    const char* event;
    // Absent data is still written, as null, so a line has the same top-level keys either way.
    std::optional<json::Json> data;
    // Zero gives a timestamp without a fraction, while 250'000'000 gives ".250".
    std::uint32_t nanoseconds;
    const char* want;
  };
  const Case cases[] = {
      {"no data", "migration.skipped", std::nullopt, 0,
       R"({"data":null,"event":"migration.skipped","migration_id":"20261213-144000","module":"user_data_compat",)"
       R"("platform_family":"unix","result":"ok","timestamp":"2026-12-13T14:40:00+00:00","version":"1.6.14"})"},
      {"failure still ok, nested keys sorted, text unescaped", "migration.failed",
       json::Json{{"error", "Failed to read /home/zoë/\"x\""}, {"b", {{"z", 1}, {"a", 2}}}}, 250'000'000,
       R"({"data":{"b":{"a":2,"z":1},"error":"Failed to read /home/zoë/\"x\""},"event":"migration.failed",)"
       R"("migration_id":"20261213-144000","module":"user_data_compat","platform_family":"unix","result":"ok",)"
       R"("timestamp":"2026-12-13T14:40:00.250+00:00","version":"1.6.14"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The expected result is "ok" even for migration.failed, so a reader of the log has to tell
    // failure by the event name.
    EXPECT_EQ(event_line(c.event, "20261213-144000", c.data, time::Instant{kFixedSeconds, c.nanoseconds}),
              c.want);
  }
}

TEST(MigrationEventLog, AppendsLinesAndLosesEventsSilentlyWithoutItsFolder) {
  TempDir dir;
  write_event(dir.path(), "migration.started", "a", json::Json{{"version", "1.6.14"}}, fixed_clock());
  write_event(dir.path(), "migration.skipped", "b", std::nullopt, fixed_clock());
  const std::string text = read_text(dir / "data-migration.jsonl");
  // Two calls, two line feeds: the second call appended and did not replace the first line.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
  EXPECT_TRUE(text.ends_with("}\n"));

  // A missing folder is neither created nor reported, so logging cannot stop a migration for that
  // reason.
  write_event(dir / "logs", "migration.started", "a", std::nullopt, fixed_clock());
  EXPECT_FALSE(std::filesystem::exists(dir / "logs"));
}

}  // namespace
}  // namespace vorendale::user_data_compat
