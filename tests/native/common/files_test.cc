/*
 * Writes, appends and reads real files, with a new temporary folder for each test. Failures are
 * provoked through the operating system: a lowered file-size limit, a missing parent folder, a
 * folder where a file is expected. A failed result is then taken apart into its step, path and
 * reason, and the folder is looked at again for damaged or left-over files. The size limit covers
 * the whole process, so it is lifted before the checks run.
 */
#include "common/files.h"

#include <sys/resource.h>

#include <csignal>
#include <optional>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "test_support.h"

namespace vorendale::files {
namespace {

using vorendale::testing::read_text;
using vorendale::testing::TempDir;
using vorendale::testing::write_text;

// Directory order is unspecified, so callers compare a single name or just the count.
std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> out;
  for (const auto& entry : fs::directory_iterator(folder)) out.push_back(entry.path().filename().string());
  return out;
}

TEST(Files, WriteAtomicallyReplacesTheWholeFile) {
  TempDir dir;
  const auto path = dir / "state.json";
  ASSERT_TRUE(write_atomically(path, "first version, longer"));
  ASSERT_TRUE(write_atomically(path, "second"));
  EXPECT_EQ(read_text(path), "second");
  // A temporary file left behind would show up here as a second name.
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"state.json"});
}

TEST(Files, WriteAtomicallyTakesANameOfTheFullLength) {
  TempDir dir;
  // 255 bytes is the longest name common Linux file systems take. A temporary name made by adding
  // a suffix to a 250 or 255 byte target would no longer fit, so these lengths rule that scheme
  // out.
  for (const std::size_t length : {200u, 250u, 255u}) {
    SCOPED_TRACE(length);
    const auto path = dir / std::string(length, 'n');
    ASSERT_TRUE(write_atomically(path, "whole"));
    EXPECT_EQ(read_text(path), "whole");
  }
}

TEST(Files, FailedAtomicWriteLeavesTheOldFile) {
  TempDir dir;
  const auto path = dir / "state.json";
  write_text(path, "old");
  {
    // A write beyond the file-size limit fails with EFBIG (works for root too).
    struct rlimit saved {};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    // By default SIGXFSZ ends the process; with the signal ignored the write returns EFBIG
    // instead.
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Lowering just the soft limit lets an unprivileged process raise it again afterwards.
    small.rlim_cur = 16;
    ::setrlimit(RLIMIT_FSIZE, &small);
    // Of the 1000 bytes at most 16 fit, so the failure comes after the file to be written was
    // opened.
    auto result = write_atomically(path, std::string(1000, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, old_handler);
    // A failed ASSERT returns from the test at once, so the limit and the handler are put back
    // first.
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().step, IoError::Step::kWrite);
    // The error names the file the caller asked for, not a temporary one.
    EXPECT_EQ(result.error().path, path);
    EXPECT_EQ(result.error().reason, "File too large");
  }
  EXPECT_EQ(read_text(path), "old");
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"state.json"});

  // The rename onto a folder fails; the temporary file is removed.
  write_text(dir / "folder/inside", "x");
  auto onto_folder = write_atomically(dir / "folder", "new");
  ASSERT_FALSE(onto_folder);
  EXPECT_EQ(onto_folder.error().step, IoError::Step::kRename);
  EXPECT_EQ(onto_folder.error().reason, "Is a directory");
  EXPECT_EQ(read_text(dir / "folder/inside"), "x");
  // The two entries are state.json and folder; a left-over temporary file would make three.
  EXPECT_EQ(names_in(dir.path()).size(), 2u);

  auto missing_folder = write_atomically(dir / "nope/state.json", "new");
  ASSERT_FALSE(missing_folder);
  EXPECT_EQ(missing_folder.error().step, IoError::Step::kOpen);
  EXPECT_EQ(write_failure(missing_folder.error()),
            "Failed to write " + (dir / "nope/state.json").string() + ": No such file or directory");
}

TEST(Files, ConcurrentAppendsNeverTearALine) {
  TempDir dir;
  const auto path = dir / "lines.log";
  constexpr int kThreads = 8;
  constexpr int kLines = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The loop variable is copied because it changes while the thread runs. The rest may be
    // captured by reference, as all threads are joined before the test ends.
    threads.emplace_back([&, t] {
      const std::string line = std::string(3000, static_cast<char>('a' + t));
      // ASSERT_TRUE leaves just this lambda, so a thread that fails stops early and the line count
      // below falls short as well.
      for (int i = 0; i < kLines; ++i) ASSERT_TRUE(append_line(path, line));
    });
  }
  for (auto& thread : threads) thread.join();
  std::istringstream in(read_text(path));
  std::string line;
  int count = 0;
  while (std::getline(in, line)) {
    ++count;
    ASSERT_EQ(line.size(), 3000u);
    // Each thread writes one letter, so a second letter within a line means that two appends were
    // mixed.
    ASSERT_EQ(line.find_first_not_of(line[0]), std::string::npos);
  }
  // 8 threads with 200 lines each give 1600; fewer would mean that appends overwrote each other.
  EXPECT_EQ(count, kThreads * kLines);
}

TEST(Files, AppendTellsOpeningFromWriting) {
  TempDir dir;
  ASSERT_TRUE(append(dir / "log", "a"));
  ASSERT_TRUE(append_line(dir / "log", "b"));
  // append adds no line end and append_line adds one, hence "a" followed by "b\n".
  EXPECT_EQ(read_text(dir / "log"), "ab\n");

  auto no_folder = append_line(dir / "nope/log", "x");
  ASSERT_FALSE(no_folder);
  EXPECT_EQ(no_folder.error().step, IoError::Step::kOpen);
  EXPECT_EQ(no_folder.error().reason, "No such file or directory");
  EXPECT_FALSE(fs::exists(dir / "nope"));

  // Declared outside the block so that the result outlives the limit and is checked without it.
  std::optional<IoResult<void>> too_large;
  {
    // The log already holds 3 bytes, so with a limit of 4 there is room for one more. Opening
    // still works and the write fails, which is the difference under test.
    vorendale::testing::FileSizeLimit limit(4);
    too_large = append(dir / "log", "more than four bytes");
  }
  ASSERT_FALSE(*too_large);
  EXPECT_EQ(too_large->error().step, IoError::Step::kWrite);
  EXPECT_EQ(too_large->error().path, dir / "log");
  EXPECT_EQ(too_large->error().reason, "File too large");
}

TEST(Files, ReadFile) {
  TempDir dir;
  // The explicit length keeps the NUL byte; built from the literal alone the string would end
  // after "a".
  write_text(dir / "a.bin", std::string("a\0b", 3));
  EXPECT_EQ(*read_file(dir / "a.bin"), std::string("a\0b", 3));
  EXPECT_EQ(read_failure(read_file(dir / "missing").error()),
            "Failed to read " + (dir / "missing").string() + ": No such file or directory");
  EXPECT_EQ(read_failure(read_file(dir.path()).error()),
            "Failed to read " + dir.path().string() + ": Is a directory");
}

TEST(Files, ReadTextWantsUtf8) {
  TempDir dir;
  struct Case {
    const char* name;
    std::string bytes;
    std::optional<std::string> reason;  // none: read as it is
  };
  // The bytes C0 AF spell "/" in two bytes where one is enough, and E2 9C is the check mark
  // without its third byte. The literal with \x80 is split because a hex escape would take the
  // following "b" as another digit.
  const Case cases[] = {
      {"ascii", "plain", std::nullopt},
      {"multi-byte", "zoë ✓", std::nullopt},
      {"empty", "", std::nullopt},
      {"lone continuation byte",
       "a\x80"
       "b",
       "stream did not contain valid UTF-8"},
      {"overlong encoding", "\xC0\xAF", "stream did not contain valid UTF-8"},
      {"cut-off sequence", "ab\xE2\x9C", "stream did not contain valid UTF-8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write_text(dir / "t.txt", c.bytes);
    // The qualifier is needed: the plain name read_text finds the test helper brought in by the
    // using declaration above.
    auto text = files::read_text(dir / "t.txt");
    if (c.reason) {
      ASSERT_FALSE(text);
      EXPECT_EQ(text.error().step, IoError::Step::kRead);
      EXPECT_EQ(text.error().path, dir / "t.txt");
      EXPECT_EQ(text.error().reason, *c.reason);
    } else {
      ASSERT_TRUE(text) << text.error().reason;
      EXPECT_EQ(*text, c.bytes);
    }
  }
  EXPECT_EQ(files::read_text(dir / "missing").error().reason, "No such file or directory");
}

}  // namespace
}  // namespace vorendale::files
