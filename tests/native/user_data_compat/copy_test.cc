/*
 * Runs copy_path_if_exists and collect_stats against real files in temporary folders and checks
 * what lands on disk. A copy yields either an error text or an optional Stats: nullopt means there
 * was nothing to copy, otherwise it holds the files and bytes found at the target afterwards. The
 * table tests let a setup function build source and target, then compare the result with the
 * expected figures or message. The later tests cover links that form cycles, a target inside its
 * source and a copy cut off by a file size limit.
 */
#include "user_data_compat/copy.h"

#include <sys/stat.h>

#include <functional>

#include <gtest/gtest.h>

#include "sandbox.h"
#include "test_support.h"

namespace vorendale::user_data_compat {
namespace {

using vorendale::testing::FileSizeLimit;
using testing::tree;
using vorendale::testing::read_text;
using vorendale::testing::TempDir;
using vorendale::testing::write_text;
using Tree = std::vector<std::pair<std::string, std::string>>;

TEST(CopyPathIfExists, CopiesMergesOrKeepsAsAsked) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& source, const fs::path& target)> setup;
    bool overwrite;
    // nullopt stands for a source that was not there, which is different from Stats{0, 0}, the
    // result for an empty folder.
    std::optional<Stats> want;
    Tree want_out;  // every file under out/, which holds the target's parent
  };
  const Case cases[] = {
      {"missing source creates nothing", [](auto&, auto&) {}, true, std::nullopt, {}},
      {"dangling link as source",
       [](auto& s, auto&) { fs::create_symlink("nowhere", s); },
       true,
       std::nullopt,
       {}},
      {"file below missing folders",
       [](auto& s, auto&) { write_text(s, "12345"); },
       false,
       Stats{1, 5},
       {{"deep/target", "12345"}}},
      {"existing file kept with overwrite off",
       [](auto& s, auto& t) {
         // The figures describe the target after the call, not the bytes moved: the kept "old
         // text" gives 8 bytes, where the source has only 3.
         write_text(s, "new");
         write_text(t, "old text");
       },
       false,
       Stats{1, 8},
       {{"deep/target", "old text"}}},
      {"existing folder kept with overwrite off",
       [](auto& s, auto& t) {
         // A file source meets a folder of the target's name. With overwrite off that is no error:
         // the folder stays and is measured, one file of 2 bytes.
         write_text(s, "new");
         write_text(t / "x", "xy");
       },
       false,
       Stats{1, 2},
       {{"deep/target/x", "xy"}}},
      {"existing file replaced with overwrite on",
       [](auto& s, auto& t) {
         write_text(s, "new");
         write_text(t, "old text");
       },
       true,
       Stats{1, 3},
       {{"deep/target", "new"}}},
      {"folder merged file by file",
       [](auto& s, auto& t) {
         // Only sub/b is copied, yet the count covers the whole merged target: "old" (3) plus "cc"
         // (2) plus "b" (1) makes 3 files and 6 bytes.
         write_text(s / "a", "new a");
         write_text(s / "sub" / "b", "b");
         write_text(t / "a", "old");
         write_text(t / "c", "cc");
       },
       false,
       Stats{3, 6},
       {{"deep/target/a", "old"}, {"deep/target/c", "cc"}, {"deep/target/sub/b", "b"}}},
      {"empty folder", [](auto& s, auto&) { fs::create_directories(s); }, true, Stats{0, 0}, {}},
      {"links become real folders and files",
       [](auto& s, auto&) {
         // A relative link resolves from the folder that holds it, so "../elsewhere" inside src
         // means the sibling of src. The three bytes of "far" arrive twice, hence 2 files and 6
         // bytes.
         write_text(s.parent_path() / "elsewhere" / "f", "far");
         fs::create_directories(s);
         fs::create_directory_symlink("../elsewhere", s / "dir");
         fs::create_symlink("../elsewhere/f", s / "file");
       },
       true,
       Stats{2, 6},
       {{"deep/target/dir/f", "far"}, {"deep/target/file", "far"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const auto source = dir / "src";
    // Neither out nor deep exists unless setup makes it, so a successful copy has to create the
    // parents too. Expected paths are relative to out and therefore start with "deep/".
    const auto target = dir / "out" / "deep" / "target";
    c.setup(source, target);
    const auto copied = copy_path_if_exists(source, target, c.overwrite);
    ASSERT_TRUE(copied) << copied.error();
    EXPECT_EQ(*copied, c.want);
    EXPECT_EQ(tree(dir / "out"), c.want_out);
    // The tree lists files only, so an empty list would also fit a leftover empty parent folder.
    // This check rules that out.
    if (!c.want) {
      EXPECT_FALSE(fs::exists(dir / "out"));
    }
  }
}

TEST(CopyPathIfExists, KeepsPermissionBits) {
  TempDir dir;
  write_text(dir / "tool.sh", "#!/bin/sh\n");
  // The execute bits in 0750 are not what a newly created plain file gets by default, so the mode
  // has to come from the source.
  fs::permissions(dir / "tool.sh", fs::perms(0750));
  ASSERT_TRUE(copy_path_if_exists(dir / "tool.sh", dir / "copy.sh", true));
  EXPECT_EQ(fs::status(dir / "copy.sh").permissions(), fs::perms(0750));
}

TEST(CopyPathIfExists, ReportsWhatCannotBeCopiedOrMeasured) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& source, const fs::path& target)> setup;
    bool overwrite;
    // A function rather than a string, because the message contains the paths of the case's
    // temporary folder.
    std::function<std::string(const fs::path& source, const fs::path& target)> want;
  };
  const Case cases[] = {
      {"folder onto a file",
       [](auto& s, auto& t) {
         // Overwrite is on here, but it does not let a folder replace a file.
         fs::create_directories(s);
         write_text(t, "file");
       },
       true, [](auto&, auto& t) { return "Failed to create " + t.string() + ": "; }},
      {"a FIFO is refused, never opened",
       [](auto& s, auto&) {
         // Opening a FIFO for reading blocks until a writer appears, so a copy that tried it would
         // hang this test instead of failing.
         fs::create_directories(s);
         ::mkfifo((s / "pipe").c_str(), 0600);
       },
       true,
       [](auto& s, auto& t) {
         return "Failed to copy " + (s / "pipe").string() + " to " + (t / "pipe").string() +
                ": Operation not supported";
       }},
      {"dangling link inside the tree",
       [](auto& s, auto&) {
         fs::create_directories(s);
         // Inside a tree a dangling link is an error, whereas a dangling link given as the source
         // itself counts as a missing source.
         fs::create_symlink("nowhere", s / "gone");
       },
       true,
       [](auto& s, auto& t) {
         return "Failed to copy " + (s / "gone").string() + " to " + (t / "gone").string() +
                ": No such file or directory";
       }},
      {"dangling link in the merged target fails the measuring",
       [](auto& s, auto& t) {
         fs::create_directories(s);
         fs::create_directories(t);
         // The empty source leaves nothing to copy into the target, so the error comes from
         // measuring the target afterwards.
         fs::create_symlink("nowhere", t / "gone");
       },
       false,
       [](auto&, auto& t) {
         return "Failed to stat " + (t / "gone").string() + ": No such file or directory";
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const auto source = dir / "src";
    const auto target = dir / "target";
    c.setup(source, target);
    const auto copied = copy_path_if_exists(source, target, c.overwrite);
    ASSERT_FALSE(copied);
    // Only the start is compared, so a case may leave the system's reason open, as the first one
    // does.
    EXPECT_TRUE(copied.error().starts_with(c.want(source, target))) << copied.error();
  }
}

TEST(CopyPathIfExists, DoesNotFollowLinksThatLeadBackAboveThemselves) {
  TempDir dir;
  const auto home = dir / "home";
  const auto source = home / "src";
  write_text(source / "file", "1");
  write_text(source / "a" / "f", "22");
  write_text(source / "b" / "g", "333");
  fs::create_directory_symlink("..", source / "up");
  fs::create_directory_symlink(".", source / "self");
  fs::create_directory_symlink("/", source / "root");
  fs::create_directory_symlink(home, source / "home");
  // Both links are followed once. From a the walk enters to_b and copies g, then stops at
  // a/to_b/to_a because that leads back to a, which is still being walked.
  fs::create_directory_symlink("../b", source / "a" / "to_b");  // a and b lead into each other
  fs::create_directory_symlink("../a", source / "b" / "to_a");

  ::testing::internal::CaptureStderr();
  const auto copied = copy_path_if_exists(source, dir / "backup", true);
  const std::string report = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(copied) << copied.error();
  const Tree want = {{"a/f", "22"}, {"a/to_b/g", "333"}, {"b/g", "333"}, {"b/to_a/f", "22"}, {"file", "1"}};
  EXPECT_EQ(tree(dir / "backup"), want);
  // file (1), a/f (2), b/g (3), a/to_b/g (3) and b/to_a/f (2) make 5 files and 11 bytes.
  EXPECT_EQ(*copied, (Stats{5, 11}));
  for (const char* link : {"up", "self", "root", "home", "a/to_b/to_a", "b/to_a/to_b"}) {
    EXPECT_NE(report.find("Not following symbolic link " + (source / link).string() + ":"), std::string::npos)
        << link << "\n"
        << report;
  }

  // Measuring the source itself, and a top-level link to the root, stop the same way.
  ::testing::internal::CaptureStderr();
  // An error would turn into Stats{} here and fail the comparison, so no separate check is needed.
  EXPECT_EQ(collect_stats(source).value_or(Stats{}), (Stats{5, 11}));
  fs::create_directory_symlink("/", dir / "to-root");
  const auto root_copy = copy_path_if_exists(dir / "to-root", dir / "root-copy", true);
  ASSERT_TRUE(root_copy);
  // The refused top-level link is reported like a missing source: success without a value, and no
  // target folder.
  EXPECT_FALSE(root_copy->has_value());
  ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(fs::exists(dir / "root-copy"));
}

TEST(CopyPathIfExists, NeverWalksIntoItsOwnOutput) {
  TempDir dir;
  write_text(dir / "src" / "file", "1");
  ::testing::internal::CaptureStderr();
  // The target lies inside the source, so a walk that entered it would meet its own copies again
  // and nest copy/copy without end.
  const auto copied = copy_path_if_exists(dir / "src", dir / "src" / "copy", true);
  ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(copied) << copied.error();
  EXPECT_EQ(tree(dir / "src"), (Tree{{"copy/file", "1"}, {"file", "1"}}));
}

TEST(CopyPathIfExists, AnInterruptedCopyNeverLeavesAFileUnderItsFinalName) {
  TempDir dir;
  const std::string content(256 * 1024, 'k');
  write_text(dir / "legacy" / "notes.md", content);
  const auto target = dir / "knowledge";
  {
    // The limit covers this block only; 64 KiB lets the 256 KiB file start but not finish. The
    // second copy below needs it lifted.
    FileSizeLimit limit(64 * 1024);
    const auto copied = copy_path_if_exists(dir / "legacy", target, false);
    ASSERT_FALSE(copied);
    EXPECT_TRUE(copied.error().starts_with("Failed to copy " + (dir / "legacy" / "notes.md").string() +
                                           " to " + (target / "notes.md").string() + ": File too large"))
        << copied.error();
  }
  EXPECT_FALSE(fs::exists(target / "notes.md"));
  // The target folder itself remains, but neither the final name nor a partial file is left in it.
  EXPECT_TRUE(fs::is_empty(target));

  // A run killed mid-file leaves only its partial copy, which the next run's copy replaces.
  write_text(partial_copy_path(target / "notes.md"), content.substr(0, 1000));
  // Overwrite is off, so a truncated file under the final name would be kept for good. The partial
  // name is what lets this run still deliver the full content.
  const auto copied = copy_path_if_exists(dir / "legacy", target, false);
  ASSERT_TRUE(copied) << copied.error();
  EXPECT_EQ(read_text(target / "notes.md"), content);
  EXPECT_EQ(tree(target), (Tree{{"notes.md", content}}));
}

TEST(CollectStats, CountsFilesAtEveryDepthButNoFolders) {
  TempDir dir;
  write_text(dir / "t" / "a", "1");
  write_text(dir / "t" / "x" / "y" / "b", "22");
  fs::create_directories(dir / "t" / "empty");
  EXPECT_EQ(collect_stats(dir / "t").value_or(Stats{}), (Stats{2, 3}));
  // The counters start above zero to show that the recursive form adds to them: 1 + 2 files and 10
  // + 3 bytes.
  std::uint64_t files = 1;
  std::uint64_t bytes = 10;
  ASSERT_TRUE(collect_stats_recursive(dir / "t", files, bytes));
  EXPECT_EQ(files, 3u);
  EXPECT_EQ(bytes, 13u);
  // Measuring a missing path is an error, unlike copying one.
  const auto missing = collect_stats(dir / "missing");
  ASSERT_FALSE(missing);
  EXPECT_TRUE(missing.error().starts_with("Failed to read " + (dir / "missing").string() + ": "))
      << missing.error();
}

}  // namespace
}  // namespace vorendale::user_data_compat
