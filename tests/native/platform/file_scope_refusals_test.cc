// The file scope as the page meets it: every path an fs command receives is checked against home,
// the temporary folder and the user folders, after ".." and symbolic links are resolved.
#include <gtest/gtest.h>

#include "platform/permissions.h"
#include "test_support.h"

namespace vorendale::permissions {
namespace {

using testing::TempDir;
using testing::write_text;

TEST(FileScopeRefusals, PathsOutsideTheScopeAreRefused) {
  // home, tmp and outside are siblings in one folder, so a single ".." from home is enough to
  // leave the scope.
  TempDir dir;
  const fs::path home = dir / "home";
  const fs::path temp = dir / "tmp";
  fs::create_directories(home / ".vorendale");
  fs::create_directories(temp);
  fs::create_directories(dir / "outside");
  write_text(home / "notes.md", "n");
  fs::create_symlink("/etc", home / "etc-link");
  fs::create_symlink("/etc/passwd", home / "passwd-link");
  // Takes two hops to leave home: chain-link leads to etc-link, which leads to /etc.
  fs::create_symlink(home / "etc-link", home / "chain-link");
  fs::create_symlink(dir / "outside", temp / "out-link");
  // Leaves temp but lands in home. It is allowed, because the resolved target counts and not the
  // folder the link lies in.
  fs::create_symlink(home / ".vorendale", temp / "in-link");
  // A relative target is resolved from the folder holding the link, so this one means the outside
  // folder beside home.
  fs::create_symlink("../outside", home / "relative-link");
  // Only home and temp are filled in here; the user folders keep their defaults.
  const ScopeFolders folders{.home = home, .temp = temp};
  const std::string h = home.string();
  const std::string t = temp.string();

  struct Case {
    std::string name;
    std::string path;
    bool allowed;
  };
  // Paths that do not exist yet are judged as well, since a command may be about to create them.
  // In `/new/../../outside/x` the folder `new` is missing, yet the first ".." cancels it, the
  // second leaves home, and the result is the outside folder. A relative path is refused even when
  // a file of that name lies in home, and "~" is not expanded.
  const Case cases[] = {
      {"a file in home", h + "/notes.md", true},
      {"a new file in the data folder", h + "/.vorendale/new.json", true},
      {"a file in the temporary folder", t + "/upload.bin", true},
      {"a link in temp back into home", t + "/in-link/x", true},
      {"dot dot staying in home", h + "/.vorendale/../notes.md", true},
      // outside home and temp
      {"a system file", "/etc/passwd", false},
      {"the root", "/", false},
      {"another user's home", "/root/.ssh/id_ed25519", false},
      {"beside home", (dir / "outside" / "x").string(), false},
      {"a sibling sharing home's prefix", h + "-other/x", false},
      {"the parent of home", dir.path().string(), false},
      {"double slash before a system file", "//etc/passwd", false},
      // dot dot escapes
      {"dot dot out of home", h + "/../outside/x", false},
      {"dot dot to the root", h + "/../../../../../../etc/passwd", false},
      {"dot dot after a new folder", h + "/new/../../outside/x", false},
      {"dot dot out of temp", t + "/../outside/x", false},
      {"dot dot as the last part", h + "/..", false},
      // symbolic links leaving the scope
      {"a link under home to /etc", h + "/etc-link/passwd", false},
      {"the link to /etc itself", h + "/etc-link", false},
      {"a new file through the link to /etc", h + "/etc-link/cron.d/new", false},
      {"a link to a system file", h + "/passwd-link", false},
      {"a link to a link to /etc", h + "/chain-link/passwd", false},
      {"a relative link out of home", h + "/relative-link/x", false},
      {"a link under temp leaving it", t + "/out-link/x", false},
      // relative paths
      {"a bare name", "notes.md", false},
      {"dot slash", "./notes.md", false},
      {"dot dot slash", "../etc/passwd", false},
      {"tilde", "~/notes.md", false},
      {"empty", "", false},
      {"a NUL byte before dot dot", h + std::string("/x\0/../../outside/x", 21), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto result = check_fs_path(compiled_permission_set(), folders, "fs:read_text_file", c.path);
    // The streamed text shows the path that was let through, or the error, when the verdict is not
    // the expected one.
    EXPECT_EQ(result.has_value(), c.allowed) << (result ? result->string() : result.error());
    if (result) {
      // Compares folder by folder, not letter by letter: when every part of home is matched, the
      // first iterator reaches home.end(). A sibling such as home-other differs in that part and
      // stops earlier.
      const auto [scope_end, rest] = std::mismatch(home.begin(), home.end(), result->begin(), result->end());
      const auto [temp_end, temp_rest] =
          std::mismatch(temp.begin(), temp.end(), result->begin(), result->end());
      // Either folder will do, as the link in temp yields a path in home.
      EXPECT_TRUE(scope_end == home.end() || temp_end == temp.end()) << "checked path " << result->string();
    } else {
      // The message repeats the path as it was received, not the resolved one.
      EXPECT_EQ(result.error(), "Command fs:read_text_file: path not allowed: " + c.path);
    }
  }
}

}  // namespace
}  // namespace vorendale::permissions
