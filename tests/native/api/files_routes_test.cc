/*
 * Checks the routes that touch the file system: reading, listing and opening files, link metadata,
 * and the preview server for a working folder. Each fixture test builds its files under the
 * temporary HOME, asks for them over HTTP and compares the JSON. Opened paths are observed through
 * opened.log, which the fixture names in the environment. The preview test depends on its order,
 * from idle through running to stopped, and uses the running preview as the page for the metadata
 * request.
 */
#include <unistd.h>

#include "api_fixture.h"
#include "link_metadata.h"

namespace vorendale::api::testing {
namespace {

class FilesRoutes : public ApiFixture {};

TEST_F(FilesRoutes, PathsOutsideHomeAndTempAreRefused) {
  // A link inside the home folder that leads out of it is judged by where it leads.
  std::filesystem::create_directory_symlink("/etc", home() / "etc-link");
  // The list reaches outside in different ways: plain absolute paths, a climb out of "~" with
  // "..", and the link made above. Six paths on five routes make 30 requests, and each must be
  // refused.
  const std::string outside[] = {
      "/etc/passwd",       "/root", "/", "~/../../etc/passwd", (home() / "etc-link" / "passwd").string(),
      "/proc/self/environ"};
  for (const std::string& path : outside) {
    for (const char* route :
         {"/files/read", "/files/stat", "/files/readdir", "/files/open", "/files/open-in-editor"}) {
      SCOPED_TRACE(fmt::format("{} {}", route, path));
      // expandHome makes the "~" entry resolve to a real path first, so the check has to judge the
      // result and not the text that was sent.
      auto reply = post(route, Json{{"path", path}, {"expandHome", true}});
      EXPECT_EQ(reply.status, 403);
      EXPECT_EQ(reply.json["success"], false);
      EXPECT_NE(reply.json["error"].get<std::string>().find("outside the allowed folders"),
                std::string::npos);
    }
  }
  // The log is written when a path is handed to the desktop, so its absence shows that the refusal
  // came before the opening.
  EXPECT_FALSE(std::filesystem::exists(home() / "opened.log"));
  EXPECT_EQ(post("/files/read", Json{{"path", "relative/file.txt"}}).status, 403);
}

TEST_F(FilesRoutes, ReadStatAndListInsideHome) {
  write_text(home() / "docs" / "a.md", "# héllo\n");
  write_text(home() / "docs" / "sub" / "deep" / "d.txt", "x");
  write_text(home() / "docs" / "node_modules" / "m.js", "x");
  write_text(home() / "docs" / ".git" / "HEAD", "x");

  auto read = post("/files/read", Json{{"path", "~/docs/a.md"}});
  EXPECT_EQ(read.json, (Json{{"success", true}, {"content", "# héllo\n"}}));
  // A path inside the home folder that does not exist gives 404, which keeps it apart from the 403
  // for a forbidden one.
  EXPECT_EQ(post("/files/read", Json{{"path", "~/docs/missing.md"}}).status, 404);

  auto stat = post("/files/stat", Json{{"path", (home() / "docs" / "a.md").string()}}).json;
  EXPECT_EQ(stat["exists"], true);
  // The size counts bytes, not characters: the text has 8 characters, and "é" takes two bytes in
  // UTF-8, which makes 9.
  EXPECT_EQ(stat["size"], 9);
  EXPECT_EQ(stat["isFile"], true);
  // The bound tells milliseconds from seconds, as a current time in seconds is about a thousand
  // times smaller and would fail.
  EXPECT_GT(stat["mtime"].get<std::int64_t>(), 1'600'000'000'000);
  // Unlike read, stat treats a missing path as a normal answer: success is true and exists is
  // false.
  EXPECT_EQ(post("/files/stat", Json{{"path", "~/nothing"}}).json,
            (Json{{"success", true}, {"exists", false}}));

  // Depth 1 is what lies in docs and depth 2 what lies in sub, so "deep" is listed but not
  // entered, and d.txt stays out of the answer.
  auto listing = post("/files/readdir", Json{{"path", "~/docs"}, {"maxDepth", 2}}).json;
  ASSERT_EQ(listing["success"], true);
  const Json files = listing["files"];
  ASSERT_EQ(files.size(), 2u);  // node_modules and .git are skipped; folders first
  EXPECT_EQ(files[0]["name"], "sub");
  EXPECT_EQ(files[0]["isDirectory"], true);
  EXPECT_EQ(files[0]["children"][0]["name"], "deep");
  EXPECT_FALSE(files[0]["children"][0].contains("children"));  // below maxDepth
  EXPECT_EQ(files[1]["name"], "a.md");
  EXPECT_EQ(files[1]["size"], 9);
}

TEST_F(FilesRoutes, LargeFilesAreRefusedByRead) {
  const auto big = home() / "big.bin";
  write_text(big, "");
  // Growing the empty file sets its size without writing the content; 20 * 1024 * 1024 + 1 is
  // 20971521 bytes, one more than 20 MiB.
  std::filesystem::resize_file(big, 20ull * 1024 * 1024 + 1);
  EXPECT_EQ(post("/files/read", Json{{"path", big.string()}}).status, 413);
}

TEST_F(FilesRoutes, OpenHandsExistingPathsToTheDesktop) {
  write_text(home() / "report.md", "x");
  EXPECT_EQ(post("/files/open", Json{{"path", "~/report.md"}, {"expandHome", true}}).json,
            (Json{{"success", true}}));
  auto missing = post("/files/open", Json{{"path", "~/gone.md"}, {"expandHome", true}}).json;
  EXPECT_EQ(missing["success"], false);
  EXPECT_EQ(missing["error"], fmt::format("Path does not exist: {}", (home() / "gone.md").string()));
  // The exact match shows that the missing file was never handed over, and that the desktop gets
  // the expanded path and not "~".
  EXPECT_EQ(read_text(home() / "opened.log"), (home() / "report.md").string() + "\n");
}

TEST_F(FilesRoutes, SkillsDirListsTheFoldersThatExist) {
  std::filesystem::create_directories(home() / ".claude" / "skills");
  // HOME starts out fresh, so the one folder made here must be the whole list.
  EXPECT_EQ(get("/files/skills-dir").json["directories"],
            Json::array({(home() / ".claude" / "skills").string()}));
}

// Calls the parser directly and needs no server. The rows cover an upper-case tag, trimming and
// entities, both quote styles, attributes in either order, and a title that never closes, which
// gives an empty string.
TEST(LinkMetadata, ReadsTitleAndDescription) {
  struct Case {
    const char* name;
    const char* html;
    const char* title;
    const char* description;
  };
  const Case cases[] = {
      {"plain",
       "<html><head><TITLE> A &amp; B </TITLE><meta name=\"description\" content=\"About it\"></head>",
       "A & B", "About it"},
      {"open graph wins",
       "<title>t</title><meta property='og:title' content='OG'><meta content=\"D\" "
       "property=\"og:description\">",
       "OG", "D"},
      {"nothing", "<p>no head</p>", "", ""},
      {"unclosed title", "<title>never closed", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto got = parse_link_metadata(c.html);
    EXPECT_EQ(got.title, c.title);
    EXPECT_EQ(got.description, c.description);
  }
}

class PreviewRoutes : public ApiFixture {};

TEST_F(PreviewRoutes, ServesTheWorkingFolderUntilStopped) {
  const auto work = home() / "task";
  write_text(work / "index.html",
             "<html><head><title>Tea report</title><meta name=\"description\" content=\"All about "
             "tea\"></head></html>");
  EXPECT_EQ(get("/preview/status/t1").json, (Json{{"status", "idle"}}));
  auto started = post("/preview/start", Json{{"taskId", "t1"}, {"workDir", work.string()}}).json;
  ASSERT_EQ(started["status"], "running") << started;
  // The preview listens on a port of its own, known from this answer alone; the URL has to agree
  // with it.
  const int preview_port = started["hostPort"];
  EXPECT_EQ(started["url"], fmt::format("http://localhost:{}/", preview_port));
  EXPECT_EQ(get("/preview/status/t1").json, started);

  httplib::Client browser("127.0.0.1", preview_port);
  // The client connects by address, so the Host it sends must be set by hand to the name the
  // preview expects.
  browser.set_default_headers({{"Host", fmt::format("localhost:{}", preview_port)}});
  auto page = browser.Get("/index.html");
  ASSERT_TRUE(page);
  EXPECT_NE(page->body.find("Tea report"), std::string::npos);
  httplib::Client rebinding("127.0.0.1", preview_port);
  rebinding.set_default_headers({{"Host", "attacker.example"}});
  // Address and port are the same as before and just the Host differs. The 421 keeps a web page
  // under another name that resolves to this machine from reading the folder.
  EXPECT_EQ(rebinding.Get("/index.html")->status, 421);

  // Link metadata is fetched for real, here from the preview server.
  auto metadata = post("/files/fetch-metadata",
                       Json{{"url", fmt::format("http://localhost:{}/index.html", preview_port)}});
  EXPECT_EQ(metadata.json,
            (Json{{"success", true}, {"title", "Tea report"}, {"description", "All about tea"}}));
  // The metadata route must not become a way to read local files, so a file URL fails.
  EXPECT_EQ(post("/files/fetch-metadata", Json{{"url", "file:///etc/passwd"}}).json["success"], false);

  EXPECT_EQ(post("/preview/stop", Json{{"taskId", "t1"}}).json, (Json{{"status", "stopped"}}));
  // A stopped task is forgotten: "stopped" is the answer to the stop request, and a later status
  // is idle again.
  EXPECT_EQ(get("/preview/status/t1").json, (Json{{"status", "idle"}}));
  // The result is false when no response came at all, so this checks that the port is closed and
  // not merely that the page is gone.
  EXPECT_FALSE(browser.Get("/index.html"));
}

TEST_F(PreviewRoutes, RefusesFoldersOutsideHomeAndTemp) {
  for (const char* dir : {"/etc", "/nonexistent-folder-xyz", ""}) {
    SCOPED_TRACE(dir);
    auto reply = post("/preview/start", Json{{"taskId", "t"}, {"workDir", dir}});
    // The preview route reports a refused folder as 400, where the file routes answer 403.
    EXPECT_EQ(reply.status, 400);
    EXPECT_TRUE(reply.json["error"].is_string());
  }
}

}  // namespace
}  // namespace vorendale::api::testing
