/*
 * Drives the generated-events scenario from two sides: over HTTP, where the parsed reply of /agent
 * is checked as a client would see it, and directly, where a recording player takes the calls of
 * generate_run. The HTTP side rebuilds the totals from the events themselves and compares them
 * with the text of the result. The direct side shows that a run repeats exactly and ends when the
 * player returns false.
 */
#include "generated_events.h"

#include <map>

#include "api_fixture.h"

namespace vorendale::api::testing {
namespace {

// What a client can check of a generated stream: every event in its place, deltas adding up to their
// message, every tool use answered at once, and a result that counts what was sent.
void expect_well_formed(const std::vector<Json>& events, std::size_t count) {
  ASSERT_EQ(events.size(), count);
  EXPECT_EQ(events.front()["type"], "session");
  ASSERT_EQ(event_types(std::vector<Json>(events.end() - 3, events.end())), "text_final result done");
  EXPECT_EQ(events[count - 3]["content"], fmt::format("All {} generated events were sent.", count));
  std::map<std::string, std::string> streamed;  // messageId → deltas so far
  std::size_t messages = 0, tools = 0;
  // Starts after the session event and stops before the result, so the closing text_final at count
  // - 3 is walked too and counts as a message. With count 4 only index 1 is visited, which gives 1
  // text message and 0 tool calls.
  for (std::size_t i = 1; i + 2 < count; ++i) {
    const Json& e = events[i];
    const std::string type = e["type"];
    if (type == "text_delta") {
      streamed[e["messageId"]] += e["delta"].get<std::string>();
    } else if (type == "text_final") {
      ++messages;
      // A text_final without earlier deltas is allowed, since a message may come whole. Erasing a
      // finished message leaves in the map just those whose text_final never came.
      if (auto it = streamed.find(e["messageId"]); it != streamed.end()) {
        EXPECT_EQ(it->second, e["content"]) << "message " << e["messageId"];
        streamed.erase(it);
      }
    } else if (type == "tool_use") {
      ++tools;
      ASSERT_EQ(events[i + 1]["type"], "tool_result") << "event " << i;
      EXPECT_EQ(events[i + 1]["toolUseId"], e["id"]);
      // Skips the tool_result just checked; visited on its own it would fall into the unexpected
      // branch.
      ++i;
    } else {
      ADD_FAILURE() << "unexpected event " << e.dump();
    }
  }
  EXPECT_TRUE(streamed.empty()) << "deltas without their text_final";
  EXPECT_EQ(events[count - 2]["content"],
            fmt::format("Generated {} events: {} text messages, {} tool calls", count, messages, tools));
}

class GeneratedEvents : public ApiFixture {};

TEST_F(GeneratedEvents, StreamCarriesTheAskedCountInAWellFormedOrder) {
  struct Case {
    const char* prompt;
    std::size_t count;
  };
  // 4 is the smallest run: session, closing text, result and done. 5 leaves one free place, too
  // few for a tool call and its answer.
  const Case cases[] = {
      {"#scenario:generated-events #events:4", 4},
      {"#scenario:generated-events #events:5", 5},
      {"#scenario:generated-events #events:137", 137},
      {"Long run #scenario:generated-events", kGeneratedEventsDefault},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.prompt);
    auto reply = stream("/agent", agent_body(c.prompt));
    ASSERT_EQ(reply.status, 200);
    expect_well_formed(parse_events(reply.body), c.count);
  }
}

TEST_F(GeneratedEvents, DefaultRunMixesMarkdownDeltasAndLargeToolOutputs) {
  auto events = parse_events(stream("/agent", agent_body("#scenario:generated-events")).body);
  std::size_t deltas = 0, large = 0, errors = 0;
  bool code_block = false, table = false;
  for (const auto& e : events) {
    if (e["type"] == "text_delta") ++deltas;
    if (e["type"] == "text_final") {
      const std::string text = e["content"];
      code_block = code_block || text.find("```") != std::string::npos;
      table = table || text.find("|---|") != std::string::npos;
    }
    if (e["type"] == "tool_result") {
      if (e["output"].get<std::string>().size() >= 50 * 1024) ++large;
      if (e["isError"] == true) ++errors;
    }
  }
  EXPECT_GT(deltas, events.size() / 2);
  EXPECT_GT(large, 3u);
  EXPECT_GT(errors, 0u);
  EXPECT_TRUE(code_block && table);
}

// Records what a generated run plays, one entry for each event it makes, and stops the run once
// `limit` entries are recorded, as a client that goes away would.
class Recorder final : public GeneratedRunPlayer {
 public:
  explicit Recorder(std::size_t limit) : limit_(limit) {}
  bool streamed_text(const std::vector<std::string>& pieces) override {
    std::string whole;
    for (const auto& piece : pieces) {
      whole += piece;
      if (!add(Json::array({"delta", piece}))) return false;
    }
    return add(Json::array({"text", whole}));
  }
  bool text(const std::string& content) override { return add(Json::array({"text", content})); }
  bool tool(const std::string& name, const Json& input, const std::string& output, bool is_error) override {
    return add(Json::array({"tool", name, input})) && add(Json::array({"tool result", output, is_error}));
  }
  bool result(const std::string& content) override { return add(Json::array({"result", content})); }
  bool done() override { return add(Json::array({"done"})); }
  std::vector<Json> events;

 private:
  // Keeps the entry that reaches the limit and then returns false: with a limit of 10 the tenth
  // entry is stored and its call asks the run to stop.
  bool add(Json entry) {
    events.push_back(std::move(entry));
    return events.size() < limit_;
  }
  std::size_t limit_;
};

TEST(GeneratedEventList, IsTheSameEveryTimeAndStopsWhenTheClientGoes) {
  auto collect = [](std::size_t limit) {
    Recorder recorder(limit);
    const bool finished = generate_run(500, recorder);
    return std::pair{finished, recorder.events};
  };
  auto [first_finished, first] = collect(1000);
  auto [second_finished, second] = collect(1000);
  EXPECT_TRUE(first_finished && second_finished);
  // The player is not told of the session event, so 500 events give 499 entries, well under the
  // limit of 1000.
  EXPECT_EQ(first.size(), 499u);
  EXPECT_EQ(first, second);
  auto [stopped_finished, stopped] = collect(10);
  EXPECT_FALSE(stopped_finished);
  // An eleventh entry would mean that the run called the player again after a false.
  EXPECT_EQ(stopped.size(), 10u);
}

TEST_F(GeneratedEvents, BadCountsAreReportedInTheStream) {
  for (const char* count : {"3", "1000001", "ten", "12x", ""}) {
    SCOPED_TRACE(count);
    auto events = parse_events(
        stream("/agent", agent_body(fmt::format("#scenario:generated-events #events:{}", count))).body);
    ASSERT_EQ(event_types(events), "session error done");
    EXPECT_EQ(events[1]["message"], "#events must be a whole number from 4 to 1000000");
  }
}

class GeneratedEventsWithoutTestControls : public ProductionApiFixture {};

TEST_F(GeneratedEventsWithoutTestControls, PlayTheDefaultRun) {
  // Without test controls the markers have no effect: a run of 9999 events would break the bound
  // of 20 below, and the result text belongs to another run.
  auto events = parse_events(stream("/agent", agent_body("#scenario:generated-events #events:9999")).body);
  EXPECT_EQ(events.back()["type"], "done");
  EXPECT_LT(events.size(), 20u);
  EXPECT_EQ(events[events.size() - 2]["content"], "Wrote result.md and index.html");
}

}  // namespace
}  // namespace vorendale::api::testing
