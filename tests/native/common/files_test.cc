#include "common/files.h"

#include <sys/resource.h>

#include <csignal>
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
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"state.json"});
}

TEST(Files, FailedAtomicWriteLeavesTheOldFile) {
  TempDir dir;
  const auto path = dir / "state.json";
  write_text(path, "old");
  {
    // A write beyond the file-size limit fails with EFBIG (works for root too).
    struct rlimit saved {};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 16;
    ::setrlimit(RLIMIT_FSIZE, &small);
    auto result = write_atomically(path, std::string(1000, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, old_handler);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), "Failed to write " + path.string() + ": File too large");
  }
  EXPECT_EQ(read_text(path), "old");
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"state.json"});

  // The rename onto a folder fails; the temporary file is removed.
  write_text(dir / "folder/inside", "x");
  auto onto_folder = write_atomically(dir / "folder", "new");
  ASSERT_FALSE(onto_folder);
  EXPECT_EQ(read_text(dir / "folder/inside"), "x");
  EXPECT_EQ(names_in(dir.path()).size(), 2u);

  auto missing_folder = write_atomically(dir / "nope/state.json", "new");
  ASSERT_FALSE(missing_folder);
  EXPECT_EQ(missing_folder.error(), "Failed to write " + (dir / "nope/state.json").string() + ": No such file or directory");
}

TEST(Files, ConcurrentAppendsNeverTearALine) {
  TempDir dir;
  const auto path = dir / "lines.log";
  constexpr int kThreads = 8;
  constexpr int kLines = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      const std::string line = std::string(3000, static_cast<char>('a' + t));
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
    ASSERT_EQ(line.find_first_not_of(line[0]), std::string::npos);
  }
  EXPECT_EQ(count, kThreads * kLines);
}

TEST(Files, ReadFile) {
  TempDir dir;
  write_text(dir / "a.bin", std::string("a\0b", 3));
  EXPECT_EQ(*read_file(dir / "a.bin"), std::string("a\0b", 3));
  EXPECT_EQ(read_file(dir / "missing").error(),
            "Failed to read " + (dir / "missing").string() + ": No such file or directory");
  EXPECT_EQ(read_file(dir.path()).error(), "Failed to read " + dir.path().string() + ": Is a directory");
}

}  // namespace
}  // namespace vorendale::files
