/*
 * Tests which commands a page may call and with which arguments. The compiled set lists the
 * commands and their scopes; a check takes that set, the real folders, the command, the caller and
 * the JSON arguments, and returns success or an error text. The first tests look at the set, its
 * parser and the pattern matcher alone. The fixture tests then run whole checks against a
 * temporary folder tree, because symlinks and dot dot can only be judged against real files.
 */
#include "platform/permissions.h"

#include <set>

#include <fmt/format.h>

#include <gtest/gtest.h>

#include "test_support.h"

namespace vorendale::permissions {
namespace {

using testing::TempDir;
using testing::write_text;

// Pins the size and families of the table, so adding or removing a command means updating this
// test on purpose. Every entry must name the main window alone and be limited to local pages.
TEST(PermissionSet, CompiledSetGrantsTheWholeTableToTheMainWindow) {
  const PermissionSet& set = compiled_permission_set();
  ASSERT_EQ(set.entries.size(), 131u);
  std::set<std::string> families, names;
  for (const auto& entry : set.entries) {
    families.insert(entry.command.substr(0, entry.command.find(':')));
    names.insert(entry.command);
    EXPECT_EQ(entry.windows, std::vector<std::string>{"main"}) << entry.command;
    EXPECT_TRUE(entry.local_only) << entry.command;
  }
  // As many distinct names as entries: no command is listed twice.
  EXPECT_EQ(names.size(), 131u);
  EXPECT_EQ(families,
            (std::set<std::string>{"app", "dialog", "event", "fs", "http", "image", "menu", "opener", "path",
                                   "resources", "shell", "sql", "tray", "webview", "window"}));
  EXPECT_FALSE(names.contains("opener:open_path"));
  EXPECT_FALSE(names.contains("window:set_title"));
}

// Each text is broken in one way, and parsing must fail as a whole instead of dropping the bad
// entry. The second row uses a scope that its text never defines; the third has a command without
// a family before a colon.
TEST(PermissionSet, BrokenSetsAreRefused) {
  struct Case {
    const char* name;
    const char* text;
  };
  const Case cases[] = {
      {"not JSON", "{"},
      {"unknown scope", R"({"windows":["main"],"allow":[{"command":"fs:read","scope":"nope"}]})"},
      {"bare command", R"({"windows":["main"],"allow":[{"command":"read"}]})"},
      {"bad path pattern", R"({"windows":["main"],"scopes":{"p":{"kind":"path","allow":["/etc/**"]}}})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(parse_permission_set(c.text).has_value());
  }
}

TEST(PermissionSet, TestAidAddsOneAddressToTheHttpScopeOnly) {
  // A set of its own, so the address added below does not reach the compiled set the other tests
  // use.
  PermissionSet set = compiled_permission_set();
  const std::string package = "http://127.0.0.1:8123/pkg/Vorendale-1.7.0.dmg";
  EXPECT_FALSE(check_http_url(set, "http:fetch", package).has_value());
  // An empty address adds nothing; it must not turn into a pattern that lets addresses in.
  add_http_allow(set, "");
  EXPECT_FALSE(check_http_url(set, "http:fetch", package).has_value());
  add_http_allow(set, "http://127.0.0.1:8123/pkg/*");
  EXPECT_TRUE(check_http_url(set, "http:fetch", package).has_value());
  // The added address counts for the whole http scope, not just for the command that starts a
  // fetch.
  EXPECT_TRUE(check_http_url(set, "http:fetch_read_body", package).has_value());
  // Port and path both still bind: 8124 is not 8123, and /other is not under /pkg/. The built-in
  // addresses stay allowed beside the new one.
  EXPECT_FALSE(check_http_url(set, "http:fetch", "http://127.0.0.1:8124/pkg/x").has_value());
  EXPECT_FALSE(check_http_url(set, "http:fetch", "http://127.0.0.1:8123/other").has_value());
  EXPECT_TRUE(check_http_url(set, "http:fetch", "https://www.pellucast.com/").has_value());
}

// A star also runs across dots and slashes: "*.x.app" takes "a.b.x.app". The other characters must
// be there, so "x.app" fails for want of the dot, and a pattern without a star must equal the
// whole text.
TEST(GlobMatch, StarMatchesAnyRun) {
  EXPECT_TRUE(glob_match("mailto:*", "mailto:a@b.c"));
  EXPECT_TRUE(glob_match("*.x.app", "a.b.x.app"));
  EXPECT_TRUE(glob_match("/a/**", "/a/b/c"));
  EXPECT_FALSE(glob_match("tel:*", "mailto:x"));
  EXPECT_FALSE(glob_match("*.x.app", "x.app"));
  EXPECT_TRUE(glob_match("main", "main"));
  EXPECT_FALSE(glob_match("main", "main2"));
}

// Builds home, tmp, downloads and outside side by side in one temporary folder. The first three
// are handed to the check as its folders; outside is in none of them, so reaching it means the
// scope was left.
class CommandCheck : public ::testing::Test {
 protected:
  CommandCheck() {
    fs::create_directories(home() / ".vorendale");
    fs::create_directories(dir_ / "tmp");
    fs::create_directories(dir_ / "downloads");
    fs::create_directories(dir_ / "outside");
    write_text(dir_ / "outside" / "secret", "x");
    // Two links inside home: one leads out of the scope, the other to the data folder. By their
    // text both lie under home, so only following them tells them apart.
    fs::create_symlink(dir_ / "outside", home() / "link-out");
    fs::create_symlink(home() / ".vorendale", home() / "link-in");
    folders_ = {.home = home(), .temp = dir_ / "tmp", .download = dir_ / "downloads"};
  }
  fs::path home() const { return dir_ / "home"; }
  Result<void> check(std::string_view command, const json::Json& args,
                     const Caller& caller = {"main", "vorendale://localhost"}) {
    return check_command(compiled_permission_set(), folders_, command, caller, args);
  }

  TempDir dir_;
  ScopeFolders folders_;
};

// Paths are judged by where they end up, not by how they are written. "home/a/../.vorendale/x"
// stays inside and passes, while "home/../outside/secret" is refused although it starts with home.
// Files need not exist yet, or new ones could not be written.
TEST_F(CommandCheck, FilePathsMustStayInTheFileScope) {
  struct Case {
    const char* name;
    std::string path;
    bool allowed;
  };
  const std::string h = home().string();
  const std::string root = dir_.path().string();
  // The row h + "x/file" gives ".../homex/file": it begins with the text of home but is another
  // folder, so the comparison must stop at whole path parts.
  const Case cases[] = {
      {"data folder file", h + "/.vorendale/settings.json", true},
      {"home itself", h, true},
      {"home with trailing slash", h + "/", true},
      {"new file under home", h + "/notes/new.md", true},
      {"dot dot staying inside", h + "/a/../.vorendale/x", true},
      {"temporary folder", root + "/tmp/upload.bin", true},
      {"downloads outside home", root + "/downloads/report.pdf", true},
      {"symlink into the data folder", h + "/link-in/x", true},
      {"system file", "/etc/passwd", false},
      {"dot dot leaving home", h + "/../outside/secret", false},
      {"symlink leaving home", h + "/link-out/secret", false},
      {"symlink itself leaving home", h + "/link-out", false},
      {"sibling with common prefix", h + "x/file", false},
      {"relative path", "notes.txt", false},
      {"empty path", "", false},
      {"root", "/", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto result = check("fs:read_text_file", {{"path", c.path}});
    EXPECT_EQ(result.has_value(), c.allowed) << (result ? "" : result.error());
    if (!c.allowed && result.error().find("path not allowed") == std::string::npos)
      ADD_FAILURE() << result.error();
  }
}

// The bad path stands second in the copy and first in the rename, so checking just one of the two
// arguments would fail here.
TEST_F(CommandCheck, EveryPathArgumentIsChecked) {
  const std::string h = home().string();
  EXPECT_TRUE(check("fs:copy_file", {{"fromPath", h + "/a"}, {"toPath", h + "/b"}}));
  EXPECT_FALSE(check("fs:copy_file", {{"fromPath", h + "/a"}, {"toPath", "/etc/cron.d/x"}}));
  EXPECT_FALSE(check("fs:rename", {{"oldPath", "/etc/hosts"}, {"newPath", h + "/b"}}));
  // A path of the wrong type is an error that names the argument; it is not skipped as if no path
  // had been given.
  auto wrong_type = check("fs:write_file", {{"path", 42}});
  ASSERT_FALSE(wrong_type);
  EXPECT_EQ(wrong_type.error(), "Command fs:write_file: argument `path` must be a string");
}

// The caller gets back the resolved path: "a/.." cancels out and link-in is followed, so
// home/a/../link-in/new.txt becomes home/.vorendale/new.txt. Using this result keeps the path that
// was checked and the path that is opened the same.
TEST_F(CommandCheck, ReturnsTheNormalisedPathForTheCommandToUse) {
  auto path = check_fs_path(compiled_permission_set(), folders_, "fs:write_file",
                            (home() / "a" / ".." / "link-in" / "new.txt").string());
  ASSERT_TRUE(path) << path.error();
  EXPECT_EQ(*path, fs::weakly_canonical(home() / ".vorendale" / "new.txt"));
}

TEST_F(CommandCheck, AddressesAndProgramsFollowTheirScopes) {
  struct Case {
    const char* command;
    json::Json args;
    bool allowed;
  };
  // The address of a fetch sits one level down, in clientConfig, while the opener has its url at
  // the top.
  auto fetch = [](const char* url) {
    return json::Json{{"clientConfig", {{"url", url}, {"method", "GET"}}}};
  };
  const Case cases[] = {
      {"opener:open_url", {{"url", "mailto:help@example.org"}}, true},
      {"opener:open_url", {{"url", "tel:+4912345"}}, true},
      {"opener:open_url", {{"url", "http://example.org/a?b=c"}}, true},
      {"opener:open_url", {{"url", "https://example.org/"}}, true},
      {"opener:open_url", {{"url", "file:///etc/passwd"}}, false},
      {"opener:open_url", {{"url", "javascript:alert(1)"}}, false},
      {"opener:open_url", {{"url", "/usr/bin/xterm"}}, false},
      {"opener:reveal_item_in_dir", {{"path", "/home"}}, false},
      {"http:fetch", fetch("https://account.pellucast.com/api/v1/user"), true},
      {"http:fetch", fetch("https://www.pellucast.com/"), true},
      {"http:fetch", fetch("https://releases.pellucast.com/vorendale/desktop-release/latest.json"), true},
      {"http:fetch", fetch("https://api.eu.vorendale.app/v1"), true},
      {"http:fetch", fetch("https://ACCOUNT.pellucast.com/x"), true},
      {"http:fetch", fetch("https://evil.example/"), false},
      {"http:fetch", fetch("http://account.pellucast.com/"), false},
      {"http:fetch", fetch("https://account.pellucast.com:8443/"), false},
      {"http:fetch", fetch("https://account.pellucast.com@evil.example/"), false},
      {"http:fetch", fetch("https://evil.example/x.vorendale.app/"), false},
      {"http:fetch", fetch("https://vorendale.app/"), false},
      {"http:fetch", fetch("https://releases.pellucast.com/other/file"), false},
      {"http:fetch", fetch("https://releases.pellucast.com/vorendale/desktop-release/../../secret"), false},
      {"http:fetch", fetch("not a url"), false},
      {"shell:execute", {{"program", "vorendale-api"}}, true},
      {"shell:execute", {{"program", "claude-code"}}, true},
      {"shell:execute", {{"program", "bash"}}, false},
      {"opener:open_path", {{"path", "/usr/bin/xterm"}}, false},
      {"window:set_title", {{"value", "x"}}, false},
      {"window:title", json::Json::object(), true},
      {"sql:load", {{"db", "sqlite:vorendale.db"}}, true},
      {"app:version", json::Json::object(), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(fmt::format("{} {}", c.command, c.args.dump()));
    auto result = check(c.command, c.args);
    EXPECT_EQ(result.has_value(), c.allowed) << (result ? "" : result.error());
  }
}

// Window label and page origin must both fit, and the error names the one that did not.
TEST_F(CommandCheck, OnlyTheMainWindowsOwnPageMayCall) {
  struct Case {
    Caller caller;
    const char* error;
  };
  // The origin "null" is what a browser reports for a page with an opaque origin; it must count as
  // foreign, not as missing.
  const Case cases[] = {
      {{"main", "vorendale://localhost"}, nullptr},
      {{"settings", "vorendale://localhost"}, "Command app:name is not allowed in window settings"},
      {{"main", "http://localhost:5173"}, "Command app:name is not allowed from http://localhost:5173"},
      {{"main", "https://evil.example"}, "Command app:name is not allowed from https://evil.example"},
      {{"main", "null"}, "Command app:name is not allowed from null"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caller.window_label + " " + c.caller.origin);
    auto result = check("app:name", json::Json::object(), c.caller);
    if (c.error == nullptr) {
      EXPECT_TRUE(result);
    } else {
      ASSERT_FALSE(result);
      EXPECT_EQ(result.error(), c.error);
    }
  }
  // The caller is the accepted one here, so the refusal concerns the command alone and its text
  // names no window or origin.
  auto unknown = check("fs:format_disk", json::Json::object());
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error(), "Command fs:format_disk is not allowed");
}

}  // namespace
}  // namespace vorendale::permissions
