// The file-backed routes: tool-server configuration, logging, the dependency report, test controls.
#include <sys/stat.h>

#include <fstream>

#include "api_fixture.h"
#include "lib/production_log.h"

namespace vorendale::api::testing {
namespace {

class SettingsRoutes : public ApiFixture {};

// Follows one home directory through the tool-server routes, so the steps depend on each other:
// later reads expect what earlier writes left in mcp.json and builtin-mcp.json.
TEST_F(SettingsRoutes, McpConfigRoundTripsThroughAPrivateFile) {
  EXPECT_EQ(get("/mcp/config").json, (Json{{"success", true}, {"data", {{"mcpServers", Json::object()}}}}));
  const Json servers = {{"files", {{"command", "npx"}, {"args", {"-y", "server-files"}}}},
                        {"web", {{"url", "http://localhost:9/mcp"}}}};
  EXPECT_EQ(post("/mcp/config", Json{{"mcpServers", servers}}).json, (Json{{"success", true}}));
  EXPECT_EQ(get("/mcp/config").json["data"]["mcpServers"], servers);
  const auto file = home() / ".vorendale" / "mcp.json";
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(post("/mcp/config", Json{{"mcpServers", Json::array()}}).status, 400);
  EXPECT_EQ(get("/mcp/config").json["data"]["mcpServers"], servers);  // the refused write changed nothing

  write_text(home() / ".claude.json", R"({"mcpServers":{"user-one":{"command":"x"}}})");
  // The order of the list is fixed: the user's .claude.json, then mcp.json, then the built-in
  // servers. Tavily has no key yet, so it is listed as not configured.
  auto all = get("/mcp/all-configs").json["configs"];
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0]["name"], "claude");
  EXPECT_EQ(all[0]["servers"]["user-one"]["command"], "x");
  EXPECT_EQ(all[1]["servers"], servers);
  EXPECT_EQ(all[2]["servers"]["vorendale_tavily"]["configured"], false);

  EXPECT_EQ(post("/mcp/builtin-config/tavily", Json{{"apiKey", "tvly-1"}}).json["success"], true);
  EXPECT_EQ(get("/mcp/builtin-config/tavily").json["data"]["apiKey"], "tvly-1");
  EXPECT_EQ(get("/mcp/builtin-config/pubmed").json["data"]["apiKey"], "");
  EXPECT_EQ(get("/mcp/all-configs").json["configs"][2]["servers"]["vorendale_tavily"]["configured"], true);
  ASSERT_EQ(::stat((home() / ".vorendale" / "builtin-mcp.json").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // Zotero and Tavily settings share builtin-mcp.json, so saving one must merge into the file
  // rather than replace it; the Tavily key is read back at the end to show this.
  EXPECT_EQ(post("/mcp/builtin-config/zotero", Json{{"local", false},
                                                    {"command", "zotero-mcp"},
                                                    {"apiKey", "z"},
                                                    {"libraryId", "7"},
                                                    {"libraryType", "group"}})
                .json["success"],
            true);
  auto zotero = get("/mcp/builtin-config/zotero").json["data"];
  EXPECT_EQ(zotero["local"], false);
  EXPECT_EQ(zotero["libraryType"], "group");
  EXPECT_EQ(get("/mcp/builtin-config/tavily").json["data"]["apiKey"],
            "tvly-1");  // the shared file kept the key
}

TEST_F(SettingsRoutes, LogRecordsGoToTheLevelFilesInTheProductionFormat) {
  const auto logs = home() / ".vorendale" / "logs";
  EXPECT_EQ(
      post("/debug/log", Json{{"level", "info"}, {"message", "hello"}, {"data", {{"module", "Setup"}}}}).json,
      (Json{{"success", true}}));
  // The whole file is parsed as one value, which works only while app.log holds a single line. The
  // module is taken from the data of the request, and the event name is filled in by the server.
  const Json line = Json::parse(read_text(logs / "app.log"));
  EXPECT_EQ(line["module"], "Setup");
  EXPECT_EQ(line["event"], "frontend.log");
  EXPECT_EQ(line["level"], "info");
  EXPECT_EQ(line["message"], "hello");
  EXPECT_NE(line["timestamp"].get<std::string>().find("+00:00"), std::string::npos);

  // Debug records are off until the settings turn them on, and a dropped record does not even
  // create the file.
  post("/debug/log", Json{{"level", "debug"}, {"message", "quiet"}});
  EXPECT_FALSE(std::filesystem::exists(logs / "debug.log"));
  EXPECT_EQ(post("/debug/settings",
                 Json{{"debugEnabled", true}, {"debugExpiresAt", nullptr}, {"debugMaxBytes", 4096}})
                .json,
            (Json{{"success", true}}));
  // The messages alone come to 4000 bytes, and the other fields of each line push the total past
  // 4096, so the log has to roll over. file_size throws for a missing file, so the checks also
  // prove that both files exist.
  for (int i = 0; i < 40; ++i)
    post("/debug/log", Json{{"level", "debug"}, {"message", std::string(100, 'x')}});
  EXPECT_LE(std::filesystem::file_size(logs / "debug.log"), 4096u);
  EXPECT_GT(std::filesystem::file_size(logs / "debug.log"), 0u);
  EXPECT_LE(std::filesystem::file_size(logs / "debug.log.1"), 4096u);
  // Debug stays enabled but the expiry is in the past, which must stop the writing: the size is
  // the same after one more record.
  post("/debug/settings",
       Json{{"debugEnabled", true}, {"debugExpiresAt", "2020-01-01T00:00:00.000Z"}, {"debugMaxBytes", 4096}});
  const auto size = std::filesystem::file_size(logs / "debug.log");
  post("/debug/log", Json{{"level", "debug"}, {"message", "expired"}});
  EXPECT_EQ(std::filesystem::file_size(logs / "debug.log"), size);
  EXPECT_EQ(post("/debug/log", Json{{"level", "loud"}, {"message", "x"}}).status, 400);

  // The export returns the settings as stored, even when expired. Without a manifest on disk it
  // gives null, and it does not create one.
  auto exported = get("/debug/logs/export").json;
  EXPECT_EQ(exported["settings"]["debugExpiresAt"], "2020-01-01T00:00:00.000Z");
  EXPECT_EQ(exported["manifest"], nullptr);
  std::vector<std::string> exported_names;
  for (const auto& f : exported["files"]) exported_names.push_back(f["name"]);
  EXPECT_EQ(exported_names, (std::vector<std::string>{"debug.log", "debug.log.1", "app.log"}));
  EXPECT_FALSE(std::filesystem::exists(logs / "manifest.json"));

  // Clearing empties the files and keeps them in place; a removed file would make file_size throw.
  EXPECT_EQ(post("/debug/logs/clear", Json::object()).json, (Json{{"success", true}}));
  EXPECT_EQ(std::filesystem::file_size(logs / "app.log"), 0u);
  EXPECT_EQ(std::filesystem::file_size(logs / "debug.log.1"), 0u);
}

// The program appends its own lines to debug.log while the interface's lines make the stand-in keep
// the file under its cap: what is kept of the program's lines is an unbroken run up to its last one.
TEST_F(SettingsRoutes, TrimmingDebugLogNeverLosesALineAppendedMeanwhile) {
  const auto logs = home() / ".vorendale" / "logs";
  ASSERT_EQ(post("/debug/settings",
                 Json{{"debugEnabled", true}, {"debugExpiresAt", nullptr}, {"debugMaxBytes", 2048}})
                .json["success"],
            true);
  // The program waits for a trim every 20 lines, so the two interleave however busy the machine is.
  constexpr int kProgramLines = 400;
  constexpr int kLinesPerTrim = 20;
  std::atomic<bool> program_done{false};
  std::atomic<int> trims{0};
  std::thread program([&] {
    for (int i = 0; i < kProgramLines; ++i) {
      append_production_log(LogLevel::kDebug, "Shell", "shell.debug", fmt::format("program line {}", i));
      while (trims < i / kLinesPerTrim) std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    program_done = true;
  });
  while (!program_done) {
    // Six messages of 300 bytes make 1800 and a seventh passes 2048, so the cap is reached again
    // after every few posts.
    ASSERT_EQ(post("/debug/log", Json{{"level", "debug"}, {"message", std::string(300, 'i')}}).status, 200);
    ++trims;
  }
  program.join();
  // 400 / 20 - 1 is 19, the number of posts the program thread waits for after its last line, so
  // fewer would mean the two did not interleave.
  ASSERT_GE(trims, kProgramLines / kLinesPerTrim - 1);

  std::vector<int> kept;  // the program's line numbers, oldest file first
  for (const char* name : {"debug.log.1", "debug.log"}) {
    std::ifstream in(logs / name);
    for (std::string line; std::getline(in, line);) {
      const std::string message = Json::parse(line)["message"];
      // The prefix is 13 characters long, so the rest is the number.
      if (message.starts_with("program line ")) kept.push_back(std::stoi(message.substr(13)));
    }
  }
  ASSERT_FALSE(kept.empty());
  EXPECT_EQ(kept.back(), kProgramLines - 1);
  // Old lines may be gone from the front, so the run may start anywhere, but a gap fails: 37, 38,
  // 40 stops at 40.
  for (std::size_t i = 1; i < kept.size(); ++i) {
    ASSERT_EQ(kept[i], kept[i - 1] + 1) << "lines lost after program line " << kept[i - 1];
  }
}

TEST_F(SettingsRoutes, DependencyReportAndInstallCommands) {
  auto report = get("/health/dependencies").json;
  EXPECT_EQ(report["claudeCode"], true);
  ASSERT_EQ(report["dependencies"].size(), 3u);
  EXPECT_EQ(report["dependencies"][1]["id"], "claude-code");
  {
    // The server runs in this process and looks at the environment when asked, so the change shows
    // without a restart. The block limits the override to the request inside it.
    ScopedEnv off({{"VORENDALE_API_CLAUDE_CODE", "0"}, {"PATH", "/nonexistent"}});
    auto without = get("/health/dependencies").json;
    EXPECT_EQ(without["claudeCode"], false);
    EXPECT_EQ(without["allRequiredInstalled"], false);
    EXPECT_EQ(without["dependencies"][0]["installed"], false);
  }
  EXPECT_EQ(get("/health/dependencies/claude-code/install-commands").json["commands"],
            (Json{{"npm", "npm install -g @anthropic-ai/claude-code"}}));
  EXPECT_EQ(get("/health/dependencies/nope/install-commands").status, 404);
}

TEST_F(SettingsRoutes, TestControlsJournalAndScriptReplies) {
  ASSERT_EQ(post("/__test/reset", Json::object()).json["success"], true);
  get("/health");
  auto journal = get("/__test/requests").json["requests"];
  // One entry only: neither the reset nor the request that reads the journal is listed.
  ASSERT_EQ(journal.size(), 1u);
  EXPECT_EQ(journal[0]["path"], "/health");

  ASSERT_EQ(post("/__test/script",
                 Json{{"endpoint", "/health/dependencies"}, {"status", 503}, {"json", {{"success", false}}}})
                .json["success"],
            true);
  EXPECT_EQ(get("/health/dependencies").status, 503);
  EXPECT_EQ(get("/health/dependencies").status, 200);  // one queued reply serves once

  post("/__test/script",
       Json{{"endpoint", "/agent"},
            {"events",
             {{{"type", "session"}}, {{"type", "text"}, {"content", "scripted"}}, {{"type", "done"}}}}});
  auto events = parse_events(post("/agent", agent_body("x")).body);
  ASSERT_EQ(event_types(events), "session text done");
  // The script gave the session event no id, so the server adds one; rfind from position 0 tests
  // for the prefix only.
  EXPECT_EQ(events[0]["sessionId"].get<std::string>().rfind("sess-", 0), 0u);
  EXPECT_EQ(post("/__test/script", Json{{"endpoint", "health"}, {"json", 1}}).status, 400);
  EXPECT_EQ(post("/mcp/builtin-config/zotero/install", Json::object()).json["data"]["installed"], true);
}

class ProductionMode : public ProductionApiFixture {};

TEST_F(ProductionMode, TestControlsAreAbsent) {
  EXPECT_EQ(get("/__test/requests").status, 404);
  EXPECT_EQ(post("/__test/script", Json{{"endpoint", "/agent"}, {"json", 1}}).status, 404);
  // The install route still answers here, but with an error in place of the success it reports
  // under test controls.
  EXPECT_EQ(post("/mcp/builtin-config/zotero/install", Json::object()).json["error"],
            "Install is not available offline");
}

}  // namespace
}  // namespace vorendale::api::testing
