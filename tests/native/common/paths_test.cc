/*
 * Checks how folders are derived from the environment and how path text is shortened, normalised
 * and validated. The folder tests point HOME into a temporary folder or empty it, and remove or
 * replace the XDG variables they depend on, so that the settings of the person running them don't
 * leak in. The other tests work on path text alone and need no such files to exist.
 */
#include "common/paths.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace vorendale::paths {
namespace {

using vorendale::testing::ScopedEnv;
using vorendale::testing::TempDir;

TEST(Paths, HomeAndDerivedFolders) {
  TempDir home;
  ScopedEnv env({{"HOME", home.path().string()}, {"XDG_CONFIG_HOME", std::nullopt}, {"XDG_DATA_HOME", std::nullopt}});
  EXPECT_EQ(home_dir(), home.path());
  EXPECT_EQ(data_dir(), home / ".vorendale");
  EXPECT_EQ(app_config_dir(), home / ".config/com.pellucast.vorendale");
  EXPECT_EQ(app_data_dir(), home / ".local/share/com.pellucast.vorendale");
  {
    // The inner scope overrides the outer one: once set, the XDG folders replace the defaults
    // below HOME.
    ScopedEnv xdg({{"XDG_CONFIG_HOME", "/x/config"}, {"XDG_DATA_HOME", "/x/data"}});
    EXPECT_EQ(app_config_dir(), fs::path("/x/config/com.pellucast.vorendale"));
    EXPECT_EQ(app_data_dir(), fs::path("/x/data/com.pellucast.vorendale"));
  }
}

TEST(Paths, EmptyHomeFallsBackToThePasswordDatabase) {
  ScopedEnv env({{"HOME", ""}});
  auto home = home_dir();
  ASSERT_TRUE(home.has_value());
  // The real value depends on the account that runs the test, so it is just required not to be
  // empty.
  EXPECT_FALSE(home->empty());
}

TEST(Paths, XdgUserDirs) {
  TempDir home;
  ScopedEnv env({{"HOME", home.path().string()}, {"XDG_CONFIG_HOME", std::nullopt}});
  // Without a user-dirs.dirs file the plain names below HOME are the fallback.
  EXPECT_EQ(xdg_user_dir("DOWNLOAD"), home / "Downloads");
  EXPECT_EQ(xdg_user_dir("DESKTOP"), home / "Desktop");
  EXPECT_EQ(xdg_user_dir("DOCUMENTS"), home / "Documents");
  testing::write_text(home / ".config/user-dirs.dirs",
                      "# comment\nXDG_DOWNLOAD_DIR=\"$HOME/Téléchargements\"\nXDG_DESKTOP_DIR=\"/srv/desk\"\n"
                      "XDG_DOCUMENTS_DIR=\"relative/ignored\"\n");
  // The same process asked before the file existed, so an answer remembered from then would fail
  // here.
  EXPECT_EQ(xdg_user_dir("DOWNLOAD"), home / "Téléchargements");
  EXPECT_EQ(xdg_user_dir("DESKTOP"), fs::path("/srv/desk"));
  // A relative entry is ignored, which brings the default back.
  EXPECT_EQ(xdg_user_dir("DOCUMENTS"), home / "Documents");
}

TEST(Paths, DisplayPath) {
  struct Case { const char* path; const char* want; };
  // A match has to end at a component: "/home/ab" begins with "/home/a" but is another folder.
  const Case cases[] = {
      {"/home/a", "~"},
      {"/home/a/", "~"},
      {"/home/a/x/y.txt", "~/x/y.txt"},
      {"/home/ab/x", "/home/ab/x"},
      {"/home", "/home"},
      {"/etc/passwd", "/etc/passwd"},
      {"relative/a", "relative/a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(display_path(c.path, "/home/a"), c.want);
  }
}

TEST(Paths, LexicallyAbsolute) {
  struct Case { const char* path; const char* want; };
  // ".." at the root stays at the root, and a trailing slash is dropped.
  const Case cases[] = {
      {"/a/b/../c", "/a/c"}, {"/a/./b/", "/a/b"}, {"/..", "/"}, {"/", "/"}, {"/a//b", "/a/b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(lexically_absolute(c.path), fs::path(c.want));
  }
}

TEST(Paths, SingleComponent) {
  struct Case { std::string_view name; bool want; };
  // Names made of just "." or ".." are refused, while "..a" is an ordinary name. A NUL byte is
  // refused too, since system calls would end the name there.
  const Case cases[] = {
      {"skill", true}, {"a.b", true}, {"..a", true}, {"", false}, {".", false},
      {"..", false},   {"a/b", false}, {"/", false}, {std::string_view("a\0b", 3), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    EXPECT_EQ(is_single_component(c.name), c.want);
  }
}

}  // namespace
}  // namespace vorendale::paths
