/*
 * Checks the JSON-lines production log: how a record is formatted, which file a level goes to,
 * what the manifest lists, and how writing behaves under concurrency and on failure. The log
 * folder is derived from HOME, so the tests that touch the disk point HOME at a temporary folder
 * before the first log call. They then read the files back, and count lines to count records.
 * Nothing here opens or closes the log: an append or a manifest write creates the folder when it
 * is needed.
 */
#include "lib/production_log.h"

#include <unistd.h>

#include <algorithm>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/json.h"
#include "test_support.h"

namespace vorendale {
namespace {

namespace fs = std::filesystem;
using testing::read_text;
using testing::ScopedEnv;
using testing::TempDir;

// The newline that ends the last record adds no empty element, so the size of the result equals
// the number of records.
std::vector<std::string> lines_of(const fs::path& path) {
  std::istringstream in(read_text(path));
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// Accepts a fraction of three, six or nine digits or none at all, and requires the offset written
// as +00:00; a trailing Z does not match.
const std::string kTimestamp = R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.(\d{3}|\d{6}|\d{9}))?\+00:00)";

TEST(ProductionLog, LogDirIsUnderHomeAndCreatesNothing) {
  TempDir home;
  ScopedEnv env({{"HOME", home.path().string()}});
  EXPECT_EQ(vorendale_log_dir(), home / ".vorendale/logs");
  // Asking for the path must stay free of side effects; the folder appears with the first write.
  EXPECT_FALSE(fs::exists(home / ".vorendale"));
}

TEST(ProductionLog, LineForm) {
  // The process id is part of each line, so the expected text has to be put together at run time.
  const std::string pid = std::to_string(::getpid());
  struct Case {
    const char* name;
    LogLevel level;
    std::optional<json::Json> data;
    std::string want;
  };
  // Keys come out in alphabetical order at both levels: the input {b, a} is written as {a, b}, and
  // "data" precedes "event". The newline in the message is written as a backslash and an n, which
  // keeps one record on one line, while the emoji stays as plain UTF-8.
  const Case cases[] = {
      {"no data is null, first", LogLevel::kInfo, std::nullopt,
       R"({"data":null,"event":"setup.started","level":"info","message":"✅ ok \"q\"\n","module":"ShellApp","pid":)" +
           pid + R"(,"timestamp":"2026-12-13T14:40:00.123+00:00"})"},
      {"data object with sorted keys", LogLevel::kCrash, json::Json{{"b", 1}, {"a", "⚠️"}},
       R"({"data":{"a":"⚠️","b":1},"event":"setup.started","level":"crash","message":"✅ ok \"q\"\n","module":"ShellApp","pid":)" +
           pid + R"(,"timestamp":"2026-12-13T14:40:00.123+00:00"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(format_production_log_line(c.level, "ShellApp", "setup.started", "✅ ok \"q\"\n", c.data,
                                         "2026-12-13T14:40:00.123+00:00"),
              c.want);
  }
  // Invalid UTF-8 from the server's output is replaced, never thrown.
  EXPECT_NE(format_production_log_line(LogLevel::kWarn, "ApiSidecarStderr", "sidecar.stderr", "a\xff",
                                       std::nullopt, "t")
                .find("a\xEF\xBF\xBD"),
            std::string::npos);
}

TEST(ProductionLog, FirstCallCreatesTheFolderAndLevelFiles) {
  TempDir home;
  ScopedEnv env({{"HOME", home.path().string()}});
  append_production_log(LogLevel::kInfo, "ShellApp", "setup.started", "Application setup started");
  const auto dir = home / ".vorendale/logs";
  ASSERT_TRUE(fs::is_directory(dir));
  // Info records go to app.log; the levels in the table below use files named after themselves.
  const auto lines = lines_of(dir / "app.log");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(std::regex_match(
      lines[0],
      std::regex(
          R"(\{"data":null,"event":"setup\.started","level":"info","message":"Application setup started",)"
          R"("module":"ShellApp","pid":\d+,"timestamp":")" +
          kTimestamp + R"("\})")))
      << lines[0];

  struct Case {
    LogLevel level;
    const char* file;
    const char* name;
  };
  const Case cases[] = {{LogLevel::kDebug, "debug.log", "debug"},
                        {LogLevel::kWarn, "warn.log", "warn"},
                        {LogLevel::kError, "error.log", "error"},
                        {LogLevel::kCrash, "crash.log", "crash"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    append_production_log(c.level, "ShellSidecar", "sidecar.start", "m", json::Json{{"port", 2620}});
    const auto got = lines_of(dir / c.file);
    // One line per file shows that a record lands in the file of its own level and is not copied
    // into those of the other levels.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_NE(got[0].find(std::string("\"level\":\"") + c.name + "\""), std::string::npos);
    EXPECT_TRUE(got[0].starts_with(R"({"data":{"port":2620},)"));
  }
  // A second start appends; nothing is cleared.
  append_production_log(LogLevel::kInfo, "ShellApp", "setup.started", "again");
  // Two lines also prove that the four records of other levels added nothing to app.log.
  EXPECT_EQ(lines_of(dir / "app.log").size(), 2u);
}

TEST(ProductionLog, ManifestListsOnlyExistingInfoWarnErrorCrashFiles) {
  TempDir home;
  ScopedEnv env({{"HOME", home.path().string()}});
  const auto dir = home / ".vorendale/logs";
  // Called before any record exists, so the manifest writer has to create the folder itself and
  // write an empty "files" object.
  write_production_manifest();
  const std::string empty = read_text(dir / "manifest.json");
  EXPECT_TRUE(std::regex_match(
      empty,
      std::regex(
          R"(\{\n  "config": \{\n    "debugEnabled": false,\n    "format": "jsonl"\n  \},\n  "files": \{\},\n)"
          R"(  "logDir": ")" +
          dir.string() + R"(",\n  "updatedAt": ")" + kTimestamp + R"(",\n  "version": 1\n\})")))
      << empty;

  // The debug record does create debug.log, but the manifest must leave that file out.
  append_production_log(LogLevel::kDebug, "ShellSidecar", "sidecar.command_debug", "cmd");
  append_production_log(LogLevel::kWarn, "ShellSidecar", "sidecar.stderr", "w");
  append_production_log(LogLevel::kInfo, "ShellApp", "setup.started", "i");
  write_production_manifest();
  auto parsed = json::parse(read_text(dir / "manifest.json"));
  ASSERT_TRUE(parsed) << parsed.error();
  const json::Json manifest = json::to_json(*parsed);
  // The sizes are read after the manifest was written. They still match because nothing is
  // appended in between.
  const json::Json want_files = {
      {"app.log", {{"path", (dir / "app.log").string()}, {"sizeBytes", fs::file_size(dir / "app.log")}}},
      {"warn.log", {{"path", (dir / "warn.log").string()}, {"sizeBytes", fs::file_size(dir / "warn.log")}}},
  };
  EXPECT_EQ(manifest["files"], want_files);
  EXPECT_TRUE(fs::exists(dir / "debug.log"));
  // Only the manifest and the level files: no temporary file is left behind.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  // Directory iteration has no defined order, so the names are sorted before the comparison.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"app.log", "debug.log", "manifest.json", "warn.log"}));
}

TEST(ProductionLog, ConcurrentAppendsNeverTearALine) {
  TempDir home;
  ScopedEnv env({{"HOME", home.path().string()}});
  constexpr int kThreads = 8;
  constexpr int kLines = 100;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      // Each thread repeats its own letter 2000 times, 'a' for thread 0 up to 'h' for thread 7.
      // Long lines make it likelier that unsynchronized writes would mix.
      const std::string message(2000, static_cast<char>('a' + t));
      for (int i = 0; i < kLines; ++i) {
        append_production_log(LogLevel::kInfo, "ApiSidecarStdout", "sidecar.stdout", message);
        // Runs for i = 0, 10, ... 90, so each thread rewrites the manifest ten times while the
        // others append.
        if (i % 10 == 0) write_production_manifest();
      }
    });
  }
  for (auto& thread : threads) thread.join();
  const auto lines = lines_of(home / ".vorendale/logs/app.log");
  // 8 threads times 100 lines gives 800. A lost record lowers the count, and a torn one fails to
  // parse below.
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kLines));
  for (const auto& line : lines) {
    auto parsed = json::parse(line);
    ASSERT_TRUE(parsed) << parsed.error();
  }
  EXPECT_TRUE(json::parse(read_text(home / ".vorendale/logs/manifest.json")).has_value());
}

TEST(ProductionLog, UnwritableFolderIsSilent) {
  TempDir home;
  ScopedEnv env({{"HOME", home.path().string()}});
  struct Case {
    const char* name;
    const char* blocker;
  };
  // The first case puts a file where the data folder belongs, so the log folder cannot be created.
  // The second creates a file below app.log, which turns app.log itself into a folder that cannot
  // be opened for appending.
  const Case cases[] = {
      {"data folder is a file", ".vorendale"},
      {"level file is a folder", ".vorendale/logs/app.log/x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the blocker of the previous case; otherwise its plain file would stand in the way of
    // the folders that the second case needs.
    fs::remove_all(home / ".vorendale");
    testing::write_text(home / c.blocker, "x");
    append_production_log(LogLevel::kInfo, "ShellApp", "setup.started", "m");
    write_production_manifest();
  }
  // With the folder read-only (effective only when not running as root) calls also return quietly.
  fs::remove_all(home / ".vorendale");
  fs::create_directories(home / ".vorendale/logs");
  fs::permissions(home / ".vorendale/logs", fs::perms::owner_read | fs::perms::owner_exec);
  append_production_log(LogLevel::kWarn, "ShellApp", "setup.started", "m");
  write_production_manifest();
  // There is nothing to compare: the test passes when none of the calls above throws or crashes.
  SUCCEED();
}

}  // namespace
}  // namespace vorendale
