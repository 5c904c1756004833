/*
 * Drives the agent endpoints over real HTTP and checks the event streams that come back. Runs that
 * end by themselves are read whole with stream(), then parse_events() turns the body into JSON
 * events and event_types() into one comparable string. Runs that wait for the test are read
 * through a LiveStream, so that a stop or a permission answer can be posted while the stream is
 * still open. A "#scenario:" marker in the prompt picks the scripted run. The tests take events by
 * position, so they check the count or the type sequence first where a short stream would break
 * the indexing.
 */
#include <algorithm>
#include <cstring>
#include <future>
#include <thread>

#include "api_fixture.h"

namespace vorendale::api::testing {
namespace {

class AgentRoutes : public ApiFixture {};

TEST_F(AgentRoutes, StreamIsFramedAsDataLinesWithTheStreamHeaders) {
  auto reply = stream("/agent", agent_body("frame me"));
  ASSERT_EQ(reply.status, 200);
  EXPECT_EQ(reply.header("Content-Type"), "text/event-stream");
  EXPECT_EQ(reply.header("Cache-Control"), "no-cache");
  EXPECT_EQ(reply.header("X-Accel-Buffering"), "no");
  // Every event is one line "data: <json>" followed by an empty line.
  std::size_t at = 0;
  int events = 0;
  while (at < reply.body.size()) {
    // `at` stands on the first byte of an event at each pass. For the body "data: {}\n\n" the
    // blank line is found at 8, the payload is the 2 bytes from 6, and `at` becomes 10, the size
    // of the body, which ends the loop.
    ASSERT_EQ(reply.body.compare(at, 6, "data: "), 0) << reply.body.substr(at, 40);
    const auto end = reply.body.find("\n\n", at);
    ASSERT_NE(end, std::string::npos);
    const std::string line = reply.body.substr(at + 6, end - at - 6);
    // The search above stops at a double newline, so a single newline could still hide in the
    // payload. A client that reads line by line would then see a broken event.
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_TRUE(Json::accept(line)) << line;
    at = end + 2;
    ++events;
  }
  // An empty body would skip the loop and pass unchecked; the lower bound rules that out.
  EXPECT_GT(events, 3);
  EXPECT_EQ(parse_events(reply.body).back()["type"], "done");
}

TEST_F(AgentRoutes, EachScenarioPlaysItsEventSequence) {
  // One row is one request: `path` and `prompt` choose the run, `model` says whether the body
  // keeps its modelConfig, and `want` is the exact output of event_types(), so a missing, extra or
  // reordered event fails the row.
  struct Case {
    const char* name;
    const char* path;
    const char* prompt;
    bool model;
    const char* want;
  };
  const Case cases[] = {
      {"no model", "/agent", "hi", false, "session error done"},
      {"plan", "/agent/plan", "hi", true, "session plan done"},
      {"plan direct answer", "/agent/plan", "#scenario:direct-answer hi", true, "session direct_answer done"},
      {"default run", "/agent", "hi", true,
       "session progress text_delta text_delta text_delta text_final tool_use tool_result tool_use "
       "tool_result "
       "progress text_final result done"},
      {"direct answer in a run", "/agent", "#scenario:direct-answer", true, "session direct_answer done"},
      {"deltas only", "/agent", "#scenario:deltas-only", true, "session text_delta text_delta done"},
      {"max turns", "/agent", "#scenario:max-turns", true, "session text_final result done"},
      {"retryable", "/agent", "#scenario:retryable-error", true, "session error done"},
      {"transient", "/agent", "#scenario:transient-routing", true, "session error done"},
      {"no done", "/agent", "#scenario:no-done", true, "session text_final result"},
      {"tool files", "/agent", "#scenario:tool-files x", true,
       "session tool_use tool_result tool_use tool_result tool_use tool_result tool_use tool_result tool_use "
       "tool_result tool_use tool_result text_final result done"},
      {"revised document", "/agent", "#scenario:revised-document", true, "session text_final result done"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Json body = agent_body(c.prompt);
    // agent_body() always configures a model, so the case without one is made by taking the key
    // out. The status is still 200 there, because the failure is told as an event inside the
    // stream.
    if (!c.model) body.erase("modelConfig");
    auto reply = stream(c.path, body);
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(event_types(parse_events(reply.body)), c.want);
  }
}

TEST_F(AgentRoutes, RevisedDocumentAnswersWithAFencedMarkdownDocument) {
  auto events = parse_events(stream("/agent", agent_body("Edit AGENTS.md #scenario:revised-document")).body);
  // The order is session, text_final, result, done, which is why the text is read at 1 and the
  // subtype at 2. The fatal check keeps those indexes inside the vector.
  ASSERT_EQ(events.size(), 4u);
  const std::string text = events[1]["content"];
  EXPECT_NE(text.find("```md\n---\nname: revised-working-style\n---\n"), std::string::npos) << text;
  EXPECT_NE(text.find("- Ask for the missing information first.\n```"), std::string::npos) << text;
  EXPECT_EQ(events[2]["subtype"], "success");
}

TEST_F(AgentRoutes, ErrorEventsCarryTheErrorInfoTheClientClassifies) {
  struct Case {
    const char* prompt;
    bool model;
    const char* code;
    bool retryable;
  };
  const Case cases[] = {
      {"hi", false, "CONFIG_MODEL_NOT_CONFIGURED", false},
      {"#scenario:retryable-error", true, "PROVIDER_TEMPORARY_UNAVAILABLE", true},
      {"#scenario:transient-routing", true, "PROVIDER_MODEL_ROUTING_TRANSIENT", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    Json body = agent_body(c.prompt);
    if (!c.model) body.erase("modelConfig");
    auto events = parse_events(stream("/agent", body).body);
    // The three events are session, error and done, so the error info sits at index 1.
    ASSERT_EQ(events.size(), 3u);
    const Json& info = events[1]["error"];
    EXPECT_EQ(info["code"], c.code);
    EXPECT_EQ(info["retryable"], c.retryable);
    EXPECT_TRUE(info["category"].is_string() && info["userMessageKey"].is_string());
  }
  // Running out of turns is not an error event: the run closes with a normal result at index 2,
  // after session and text_final, and its subtype tells the reason.
  auto max_turns = parse_events(stream("/agent", agent_body("#scenario:max-turns")).body);
  EXPECT_EQ(max_turns[2]["subtype"], "error_max_turns");
}

TEST_F(AgentRoutes, HttpScenariosAndBadBodiesAnswerWithStatuses) {
  // These requests fail before any stream begins, so the outcome is in the HTTP status and a JSON
  // body, not in events as in the error scenarios above.
  EXPECT_EQ(post("/agent", agent_body("#scenario:http-401")).status, 401);
  auto unavailable = post("/agent/execute", agent_body("#scenario:http-503"));
  EXPECT_EQ(unavailable.status, 503);
  EXPECT_EQ(unavailable.json["success"], false);
  auto missing = post("/agent/plan", Json{{"appName", "x"}});
  EXPECT_EQ(missing.status, 400);
  EXPECT_EQ(missing.json["error"], "prompt is required");
}

TEST_F(AgentRoutes, PlanThenExecuteWritesTheResultFiles) {
  // The tags in the prompt are there to tell raw text from escaped text in the files that are
  // checked further down.
  auto plan_events = parse_events(stream("/agent/plan", agent_body("Summarise <b>tea</b>")).body);
  ASSERT_EQ(event_types(plan_events), "session plan done");
  const Json plan = plan_events[1]["plan"];
  EXPECT_EQ(plan["goal"], "Summarise <b>tea</b>");
  ASSERT_FALSE(plan["steps"].empty());
  for (const auto& step : plan["steps"]) EXPECT_EQ(step["status"], "pending");

  Json body = agent_body("Summarise <b>tea</b>");
  // The id from the first stream is what links the two requests; the execute route has to find the
  // plan it handed out before.
  body["planId"] = plan["id"];
  auto events = parse_events(stream("/agent/execute", body).body);
  EXPECT_EQ(events.back()["type"], "done");
  // This is the same folder that agent_body() sends as workDir.
  const auto work = home() / ".vorendale" / "sessions" / "s1";
  EXPECT_NE(read_text(work / "result.md").find("Summarise <b>tea</b>"), std::string::npos);
  // The Markdown file keeps the prompt as typed, while the HTML page must carry it escaped, or the
  // prompt could add markup to the page.
  EXPECT_NE(read_text(work / "index.html").find("Summarise &lt;b&gt;tea&lt;/b&gt;"), std::string::npos);
  // Each Write tool use names the file that was written, and its result is not an error.
  int writes = 0;
  // The bound is written as i + 1 < size so that events[i + 1] exists, and so that an empty list
  // ends at once; size() - 1 would wrap round to a huge unsigned value.
  for (std::size_t i = 0; i + 1 < events.size(); ++i) {
    if (events[i]["type"] != "tool_use" || events[i]["name"] != "Write") continue;
    ++writes;
    EXPECT_TRUE(std::filesystem::exists(events[i]["input"]["file_path"].get<std::string>()));
    // A result must come directly after its tool use and point back to it by id.
    EXPECT_EQ(events[i + 1]["toolUseId"], events[i]["id"]);
    EXPECT_EQ(events[i + 1]["isError"], false);
  }
  // Without the count, a run with no Write at all would pass the loop.
  EXPECT_EQ(writes, 2);
}

TEST_F(AgentRoutes, UnknownPlanIsReportedInTheStream) {
  Json body = agent_body("x");
  body["planId"] = "plan-from-before-a-restart";
  auto events = parse_events(stream("/agent/execute", body).body);
  ASSERT_EQ(event_types(events), "session error done");
  // The whole object is compared, so an added field fails the test as well as a changed one.
  EXPECT_EQ(events[1]["error"], (Json{{"code", "SESSION_PLAN_NOT_FOUND"},
                                      {"category", "session"},
                                      {"retryable", false},
                                      {"userMessageKey", "sessionPlanNotFound"}}));
}

TEST_F(AgentRoutes, ToolUseOutsideTheAllowedFoldersFailsWithoutWriting) {
  Json body = agent_body("x");
  body["workDir"] = "/etc/vorendale-should-not-exist";
  auto events = parse_events(stream("/agent", body).body);
  bool saw_error = false;
  for (const auto& e : events) {
    // The type is tested first because `e` is const, and a const Json must not be indexed with a
    // key it lacks; not every event has isError.
    if (e["type"] == "tool_result" && e["isError"] == true) saw_error = true;
  }
  EXPECT_TRUE(saw_error);
  EXPECT_FALSE(std::filesystem::exists("/etc/vorendale-should-not-exist"));
}

TEST_F(AgentRoutes, StopEndsAHeldStreamAndUnknownSessionsAreReported) {
  struct Case {
    const char* prompt;
    const char* held;  // the events sent before the stream waits
  };
  for (const Case c : {Case{"#scenario:slow", "session progress"},
                       Case{"#scenario:ask-question", "session text_final tool_use"}}) {
    SCOPED_TRACE(c.prompt);
    LiveStream live(client(), "/agent", agent_body(c.prompt));
    // The number of events is the number of blanks plus one: "session progress" has one blank and
    // gives 2, "session text_final tool_use" has two and gives 3.
    auto held = live.wait_events(std::count(c.held, c.held + std::strlen(c.held), ' ') + 1);
    // This has to hold before held[0] is read, since wait_events() gives fewer events, perhaps
    // none, when its time runs out.
    ASSERT_EQ(event_types(held), c.held);
    const std::string id = held[0]["sessionId"];
    EXPECT_EQ(post("/agent/stop/" + id, Json::object()).json, (Json{{"success", true}}));
    // finish() gives all events since the start, so equality with `held` means that the stop added
    // nothing, not even a done event. It also waits for the stream to end before the second stop
    // is posted.
    EXPECT_EQ(event_types(live.finish()), c.held);
    EXPECT_EQ(post("/agent/stop/" + id, Json::object()).json,
              (Json{{"success", false}, {"error", "Session not found"}}));
  }
}

TEST_F(AgentRoutes, PermissionAnswerResumesTheRun) {
  // Each answer needs a run of its own, as the request is settled once it has been answered.
  for (bool approved : {true, false}) {
    SCOPED_TRACE(approved);
    LiveStream live(client(), "/agent", agent_body("#scenario:permission"));
    auto events = live.wait_events(2);
    ASSERT_EQ(events.size(), 2u);
    ASSERT_EQ(events[1]["type"], "permission_request");
    const Json permission = events[1]["permission"];
    EXPECT_EQ(permission["toolName"], "Bash");
    // The answer goes over a second connection while the first stays open, so it has to name both
    // the session and the permission it belongs to.
    auto answer = post("/agent/permission", Json{{"sessionId", events[0]["sessionId"]},
                                                 {"permissionId", permission["id"]},
                                                 {"approved", approved}});
    EXPECT_EQ(answer.json["success"], true);
    // A refusal leaves out the tool_use and tool_result pair, but the run still goes on to its
    // text, result and done.
    EXPECT_EQ(event_types(live.finish()),
              approved ? "session permission_request tool_use tool_result text_final result done"
                       : "session permission_request text_final result done");
  }
  auto unknown =
      post("/agent/permission", Json{{"sessionId", "sess-999"}, {"permissionId", "p"}, {"approved", true}});
  EXPECT_EQ(unknown.json["error"], "Session not found");
}

TEST_F(AgentRoutes, ClosingTheConnectionEndsTheScenario) {
  {
    LiveStream live(client(), "/agent", agent_body("#scenario:slow"));
    // Waiting for the first event makes sure that the run has begun before the connection is
    // dropped.
    ASSERT_EQ(live.wait_events(1).size(), 1u);
    // This sets a flag that the reader looks at when bytes arrive. Leaving the block then joins
    // the reader thread, so the connection is gone before the loop below starts.
    live.abort();
  }
  // The server notices within its ping interval and forgets the session.
  bool forgotten = false;
  for (int i = 0; i < 50 && !forgotten; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    forgotten = post("/agent/stop/sess-1", Json::object()).json["success"] == false;
  }
  EXPECT_TRUE(forgotten);
}

TEST_F(AgentRoutes, ManyStreamsRunAtOnce) {
  std::vector<std::future<Reply>> runs;
  for (int i = 0; i < 24; ++i) {
    // The async policy forces a thread for each run. With the default policy the calls could be
    // deferred and run one by one inside get(). The threads share no client, because stream()
    // makes a new one per call.
    runs.push_back(std::async(std::launch::async,
                              [this] { return stream("/agent", agent_body("#scenario:max-turns")); }));
  }
  for (auto& run : runs) {
    auto reply = run.get();
    EXPECT_EQ(reply.status, 200) << reply.body;
    EXPECT_EQ(event_types(parse_events(reply.body)), "session text_final result done");
  }
}

TEST_F(AgentRoutes, ConversationLengthAndAttachmentsAreEchoed) {
  // This scenario echoes what it received: the text_final at 1 counts the messages, the result at
  // 2 counts the attachments. Two messages, one image and an empty document list give 2, 1 and 0.
  Json body = agent_body("#scenario:max-turns");
  body["conversation"] =
      Json::array({{{"role", "user"}, {"content", "a"}}, {{"role", "assistant"}, {"content", "b"}}});
  body["images"] = Json::array({{{"data", "data:image/png;base64,AA"}, {"mimeType", "image/png"}}});
  body["documents"] = Json::array();
  auto events = parse_events(stream("/agent", body).body);
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events[1]["content"], "Conversation: 2 messages");
  EXPECT_EQ(events[2]["content"], "Received 1 image(s) and 0 document(s).");
}

}  // namespace
}  // namespace vorendale::api::testing
