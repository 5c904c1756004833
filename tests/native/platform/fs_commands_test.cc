/*
 * Runs the file commands by name through a command table, on real files in temporary folders. Each
 * path first passes a check that stands in for the program's scope: it notes the path, then
 * refuses it or returns the normalised form the command works on. The tests cover ordinary use,
 * the flags, the wording of failures and the rule that the check comes before any access. A
 * refusal starts with the command name and a failed file operation with "Failed to", which tells
 * the two stages apart.
 */
#include "platform/fs_commands.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "common/paths.h"
#include "platform/base64.h"
#include "test_support.h"

namespace vorendale::fs_commands {
namespace {

using Json = json::Json;
using vorendale::testing::read_text;
using vorendale::testing::TempDir;
using vorendale::testing::write_text;

// A file scope of one folder, shaped like the program's: absolute paths only, normalised first.
struct Scoped {
  TempDir root;
  // A second folder the check does not admit, used as the target of escapes.
  TempDir outside;
  // Every path the check was asked about, in order and before any verdict; an empty list means the
  // command stopped earlier.
  std::vector<std::string> checked;
  // Holds `this` to reach root and checked, so a Scoped has to stay where it was built.
  PathCheck check = [this](std::string_view command, std::string_view path) -> Result<fs::path> {
    checked.emplace_back(path);
    if (!fs::path(path).is_absolute())
      return fail(fmt::format("{}: relative path refused: {}", command, path));
    const fs::path normal = paths::lexically_absolute(path);
    // With root /tmp/r, the path /tmp/r/a gives "a" and passes, while /tmp/s/x gives "../s/x" and
    // is refused. The root itself gives "." and passes.
    const auto rel = normal.lexically_relative(root.path());
    if (rel.empty() || *rel.begin() == "..")
      return fail(fmt::format("{}: path not allowed: {}", command, path));
    return normal;
  };

  // Declared after check, because members are initialised in order and the registration needs a
  // finished check.
  platform::CommandTable table = [this] {
    platform::CommandTable commands;
    register_fs_commands(commands, check);
    return commands;
  }();

  Result<Json> run(std::string_view command, Json args) { return table.invoke(command, args); }
  std::string at(std::string_view rest) const { return (root / fs::path(rest)).string(); }
};

TEST(FsCommands, WriteReadAndStatFilesInsideTheScope) {
  Scoped s;
  ASSERT_TRUE(s.run("fs:mkdir", {{"path", s.at("a/b")}, {"recursive", true}}));
  ASSERT_TRUE(s.run("fs:write_text_file", {{"path", s.at("a/b/note.txt")}, {"contents", "héllo"}}));
  // With append the text goes behind what is there; without it the file would hold only "!".
  ASSERT_TRUE(
      s.run("fs:write_text_file", {{"path", s.at("a/b/note.txt")}, {"contents", "!"}, {"append", true}}));
  EXPECT_EQ(s.run("fs:read_text_file", {{"path", s.at("a/b/note.txt")}}).value(), "héllo!");

  // A NUL and a byte that is not valid UTF-8 show that the contents travel as base64 and not as
  // text.
  const std::string bytes("\0\x01\xff", 3);
  // The path normalises to a/bin, and the next line looks for the file there without going through
  // the commands.
  ASSERT_TRUE(s.run("fs:write_file", {{"path", s.at("a/./b/../bin")}, {"contents", base64::encode(bytes)}}));
  EXPECT_EQ(read_text(s.root / "a/bin"), bytes);
  EXPECT_EQ(base64::decode(s.run("fs:read_file", {{"path", s.at("a/bin")}})->get<std::string>()).value(),
            bytes);

  const auto info = s.run("fs:stat", {{"path", s.at("a/bin")}}).value();
  EXPECT_EQ(info["isFile"], true);
  EXPECT_EQ(info["isDirectory"], false);
  EXPECT_EQ(info["size"], 3);
  // The time is in milliseconds: a present-day time in seconds, about 1.7 billion, would fail this
  // bound.
  EXPECT_GT(info["mtime"].get<std::int64_t>(), 1'600'000'000'000);
  EXPECT_EQ(s.run("fs:stat", {{"path", s.at("a")}}).value()["isDirectory"], true);

  EXPECT_EQ(s.run("fs:exists", {{"path", s.at("a/bin")}}).value(), true);
  // A missing file is an answer here and not an error; only a refused path makes fs:exists fail.
  EXPECT_EQ(s.run("fs:exists", {{"path", s.at("a/none")}}).value(), false);
}

TEST(FsCommands, RemoveAndMkdirFollowTheirFlags) {
  Scoped s;
  write_text(s.root / "d/f.txt", "x");
  // The folder still holds f.txt, so removing it without the recursive flag fails.
  auto refused = s.run("fs:remove", {{"path", s.at("d")}});
  ASSERT_FALSE(refused);
  EXPECT_TRUE(refused.error().starts_with("Failed to remove ")) << refused.error();
  ASSERT_TRUE(s.run("fs:remove", {{"path", s.at("d")}, {"recursive", true}}));
  EXPECT_FALSE(fs::exists(s.root / "d"));
  // Removing what is already gone is an error too.
  EXPECT_FALSE(s.run("fs:remove", {{"path", s.at("d")}}));

  EXPECT_FALSE(s.run("fs:mkdir", {{"path", s.at("x/y")}})) << "no parent without recursive";
  ASSERT_TRUE(s.run("fs:mkdir", {{"path", s.at("x")}}));
  EXPECT_FALSE(s.run("fs:mkdir", {{"path", s.at("x")}})) << "exists already";
}

TEST(FsCommands, FileFailuresNameThePathAndTheReason) {
  Scoped s;
  fs::create_directories(s.root / "folder/inside");
  write_text(s.root / "small.txt", "x");
  struct Case {
    const char* name;
    const char* command;
    std::string path;
    bool append;
    std::string want;
    // When set, the largest file size in bytes the process may write while the command runs.
    std::optional<rlim_t> file_size_limit = std::nullopt;
  };
  const Case cases[] = {
      {"read a missing file", "fs:read_text_file", s.at("none.txt"), false,
       "Failed to read " + s.at("none.txt") + ": No such file or directory"},
      {"read a folder", "fs:read_file", s.at("folder"), false,
       "Failed to read " + s.at("folder") + ": Is a directory"},
      {"write into a missing folder", "fs:write_text_file", s.at("none/a.txt"), false,
       "Failed to write " + s.at("none/a.txt") + ": No such file or directory"},
      {"append into a missing folder", "fs:write_text_file", s.at("none/a.txt"), true,
       "Failed to write " + s.at("none/a.txt") + ": No such file or directory"},
      {"write over a folder", "fs:write_text_file", s.at("folder"), false,
       "Failed to write " + s.at("folder") + ": Is a directory"},
      {"append to a folder", "fs:write_text_file", s.at("folder"), true,
       "Failed to write " + s.at("folder") + ": Is a directory"},
      {"write beyond the size limit", "fs:write_text_file", s.at("small.txt"), false,
       "Failed to write " + s.at("small.txt") + ": File too large", 4},
      {"append beyond the size limit", "fs:write_text_file", s.at("log.txt"), true,
       "Failed to write " + s.at("log.txt") + ": File too large", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Json args = {{"path", c.path}};
    // The read commands get a path only; contents and append belong to the writing ones.
    if (std::string_view(c.command).starts_with("fs:write")) {
      // These 20 bytes exceed the limit of 4 used by the last two cases.
      args["contents"] = "more than four bytes";
      args["append"] = c.append;
    }
    std::optional<vorendale::testing::FileSizeLimit> limit;
    if (c.file_size_limit) limit.emplace(*c.file_size_limit);
    auto result = s.run(c.command, args);
    // Lifted before the checks, so that a failure report is not written under the limit.
    limit.reset();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), c.want);
  }
  EXPECT_EQ(read_text(s.root / "small.txt"), "x") << "the failed whole-file write left the old content";
}

TEST(FsCommands, ReadDirListsOneFolderSortedWithoutFollowingLinks) {
  Scoped s;
  write_text(s.root / "Papers/b.txt", "b");
  write_text(s.root / "Papers/2024/x.pdf", "%PDF");
  write_text(s.outside / "secret.txt", "no");
  // Both links lead out of the scope. Listing them is allowed, as long as they are reported as
  // links and nothing is said about their targets.
  fs::create_directory_symlink(s.outside.path(), s.root / "Papers/elsewhere");
  fs::create_symlink(s.outside / "secret.txt", s.root / "Papers/secret.txt");

  const auto entries = s.run("fs:read_dir", {{"path", s.at("Papers")}}).value();
  // The comparison includes the order, by name. x.pdf inside 2024 is absent because only one level
  // is listed, and a link counts as neither file nor folder.
  const Json want = Json::array({
      {{"name", "2024"}, {"isDirectory", true}, {"isFile", false}, {"isSymlink", false}},
      {{"name", "b.txt"}, {"isDirectory", false}, {"isFile", true}, {"isSymlink", false}},
      {{"name", "elsewhere"}, {"isDirectory", false}, {"isFile", false}, {"isSymlink", true}},
      {{"name", "secret.txt"}, {"isDirectory", false}, {"isFile", false}, {"isSymlink", true}},
  });
  EXPECT_EQ(entries, want);

  auto missing = s.run("fs:read_dir", {{"path", s.at("none")}});
  ASSERT_FALSE(missing);
  EXPECT_TRUE(missing.error().starts_with("Failed to read directory ")) << missing.error();
  auto outside = s.run("fs:read_dir", {{"path", s.outside.path().string()}});
  ASSERT_FALSE(outside);
  EXPECT_TRUE(outside.error().starts_with("fs:read_dir: ")) << outside.error();
}

TEST(FsCommands, EveryPathGoesThroughTheScopeFirst) {
  Scoped s;
  write_text(s.outside / "secret.txt", "no");
  // Starts with the text of the root and leaves it by "..": /tmp/r/../o/secret.txt becomes
  // /tmp/o/secret.txt. A check of the raw prefix would let it through.
  const std::string escape = s.at("../") + s.outside.path().filename().string() + "/secret.txt";
  struct Case {
    const char* command;
    Json args;
  };
  const Case cases[] = {
      {"fs:read_text_file", {{"path", (s.outside / "secret.txt").string()}}},
      {"fs:read_file", {{"path", escape}}},
      {"fs:write_text_file", {{"path", (s.outside / "new.txt").string()}, {"contents", "x"}}},
      {"fs:remove", {{"path", (s.outside / "secret.txt").string()}}},
      {"fs:exists", {{"path", "relative/secret.txt"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    auto result = s.run(c.command, c.args);
    ASSERT_FALSE(result);
    // This prefix comes from the check, so the command was refused there and did not fail later on
    // the file.
    EXPECT_TRUE(result.error().starts_with(std::string(c.command) + ": ")) << result.error();
  }
  // The error alone would not prove that nothing happened, so the files outside are looked at as
  // well.
  EXPECT_EQ(read_text(s.outside / "secret.txt"), "no");
  EXPECT_FALSE(fs::exists(s.outside / "new.txt"));

  // Emptied so that the last line can show that an unknown command and a path of the wrong type
  // never get as far as the check.
  s.checked.clear();
  EXPECT_EQ(s.run("fs:copy_file", {{"path", s.at("a")}}).error(), "Unknown command: fs:copy_file");
  EXPECT_EQ(s.run("fs:read_file", {{"path", 3}}).error(),
            "Command fs:read_file: argument `path` must be a string");
  EXPECT_TRUE(s.checked.empty());
}

}  // namespace
}  // namespace vorendale::fs_commands
