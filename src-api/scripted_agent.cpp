/*
 * Turns a request into a scripted stream of JSON events. The request body is read into an
 * AgentRequest, the prompt's directive picks a scenario, and play_agent_scenario sends the session
 * event, handles a missing model or plan, and then either stores a new plan or plays the scenario.
 * A Run wraps the event writer and adds ids, pauses and timing; its methods return false once the
 * stream can't go on, so scenarios are chains of && that stop at the first failure. Plans link two
 * requests: planning stores the prompt, and executing looks it up by id.
 */
#include "scripted_agent.h"

#include <chrono>
#include <vector>

#include <fmt/format.h>

#include "common/files.h"
#include "generated_events.h"
#include "path_guard.h"

namespace vorendale::api {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view kDirective = "#scenario:";

// The machine-readable half of an error event: the key names a message for the user, while the
// plain text travels beside it in error_event.
Json error_info(std::string_view code, std::string_view category, bool retryable, std::string_view key) {
  return Json{{"code", code}, {"category", category}, {"retryable", retryable}, {"userMessageKey", key}};
}

Json error_event(std::string_view message, Json info) {
  return Json{{"type", "error"}, {"message", message}, {"error", std::move(info)}};
}

// The prompt without the directive, on one line, for goals and texts.
std::string topic_of(const std::string& prompt) {
  std::string text = prompt;
  // Only the first directive is removed, up to the next white space. "#scenario:slow Build a page"
  // loses 14 characters and becomes " Build a page", whose leading space is trimmed below.
  if (auto at = text.find(kDirective); at != std::string::npos) {
    auto end = text.find_first_of(" \t\r\n", at);
    text.erase(at, end == std::string::npos ? std::string::npos : end - at);
  }
  for (char& c : text) {
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  }
  const auto first = text.find_first_not_of(' ');
  // A prompt holding nothing but a directive or blanks still needs a topic, since goals and
  // reports are built from it.
  if (first == std::string::npos) return "the request";
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  if (text.size() > 120) {
    // The limit counts bytes, not characters. If the byte at 120 continues a UTF-8 character, the
    // cut moves back to that character's first byte, so a three-byte character starting at 119 is
    // left out whole and the text keeps 119 bytes before the ellipsis.
    std::size_t cut = 120;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
      --cut;  // whole UTF-8 characters
    text = text.substr(0, cut) + "…";
  }
  return text;
}

// One scripted run: the writer, the request, the clock and the ids of what it produced.
class Run {
 public:
  // Holds references to the request and the writer, so both must outlive the Run. The clock starts
  // here, and result measures its duration from this moment.
  Run(const AgentRequest& request, EventWriter& out, std::chrono::milliseconds step)
      : request_(request), out_(out), step_(step), started_(Clock::now()) {}

  // False when the write or the pause after it reports false. With a step of zero the pause isn't
  // called at all.
  bool emit(const Json& event) { return out_.emit(event) && (step_.count() == 0 || out_.pause(step_)); }
  // Goes straight to the writer because nothing follows the closing event, so there is nothing to
  // pause for.
  bool done() { return out_.emit(Json{{"type", "done"}}); }
  bool progress(std::string_view key) { return emit(Json{{"type", "progress"}, {"key", key}}); }
  bool text_final(std::string_view content) {
    return emit(Json{{"type", "text_final"}, {"messageId", next_id("msg")}, {"content", content}});
  }
  bool streamed_text(const std::vector<std::string>& pieces) {
    // One id is taken for the whole message, so the deltas and the final text can be matched. The
    // final event repeats all pieces joined: "a" and "b" are followed by "ab".
    const std::string id = next_id("msg");
    std::string whole;
    for (const auto& piece : pieces) {
      whole += piece;
      if (!emit(Json{{"type", "text_delta"}, {"messageId", id}, {"delta", piece}})) return false;
    }
    return emit(Json{{"type", "text_final"}, {"messageId", id}, {"content", whole}});
  }
  bool result(std::string_view subtype, std::string_view content) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started_).count();
    return emit(
        Json{{"type", "result"}, {"subtype", subtype}, {"content", content}, {"cost", 0}, {"duration", ms}});
  }
  // A tool use and its result; `act` does the tool's work and gives {output, isError}.
  template <class Act>
  bool tool(std::string_view name, Json input, Act act) {
    // The id is fixed before the work so that the result can point back to its use. The use is
    // announced first, and if that fails the work isn't done, so no file changes without its
    // event.
    const std::string id = next_id("toolu");
    if (!emit(Json{{"type", "tool_use"}, {"id", id}, {"name", name}, {"input", input}})) return false;
    // A failed tool is still a successful event: is_error goes into the stream, while the return
    // value only says whether the stream continues.
    auto [output, is_error] = act();
    return emit(Json{{"type", "tool_result"}, {"toolUseId", id}, {"output", output}, {"isError", is_error}});
  }
  // Writes a file of the task's working folder (the Write tool).
  bool write_file(std::string_view name, const std::string& content) {
    // An unusable folder doesn't stop the tool use. It is announced with the bare file name, and
    // the error becomes the tool's result.
    auto dir = work_dir();
    const std::string path = dir ? (*dir / std::string(name)).string() : std::string(name);
    return tool("Write", Json{{"file_path", path}, {"content", content}},
                [&]() -> std::pair<std::string, bool> {
                  if (!dir) return {dir.error(), true};
                  std::error_code ec;
                  // The working folder may not exist yet; creating one that is already there is
                  // not an error.
                  std::filesystem::create_directories(*dir, ec);
                  if (ec) return {fmt::format("Failed to create {}: {}", dir->string(), ec.message()), true};
                  if (auto written = files::write_atomically(path, content); !written)
                    return {files::write_failure(written.error()), true};
                  return {fmt::format("File created successfully at: {}", path), false};
                });
  }
  Result<std::filesystem::path> work_dir() const {
    if (request_.work_dir.empty()) return fail("No working folder was given");
    return resolve_user_path(request_.work_dir);
  }
  EventWriter& out() { return out_; }
  const AgentRequest& request() const { return request_; }

 private:
  std::string next_id(std::string_view prefix) {
    // One counter serves all prefixes, so the numbers follow the order of the stream: a message
    // and then a tool use in session S get "msg-S-1" and "toolu-S-2".
    return fmt::format("{}-{}-{}", prefix, out_.session_id(), ++ids_);
  }
  // A reference, not a copy: a Run built from another Run's request reads the same object.
  const AgentRequest& request_;
  EventWriter& out_;
  std::chrono::milliseconds step_;
  Clock::time_point started_;
  int ids_ = 0;
};

std::string report_markdown(const std::string& topic) {
  return fmt::format(
      "# Result\n\nThis file was written by the Vorendale stand-in agent for: {}\n\n"
      "The stand-in has no language model; it plays a fixed script so that every screen can be used.\n",
      topic);
}

// The topic comes from the prompt, so characters with a meaning in HTML are replaced before it
// goes into the page. Each input character is handled once, which keeps the ampersand of a new
// "&lt;" from being escaped again.
std::string report_html(const std::string& topic) {
  std::string escaped;
  for (char c : topic) {
    switch (c) {
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '&':
        escaped += "&amp;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      default:
        escaped += c;
    }
  }
  return fmt::format(
      "<!doctype html>\n<html><head><meta charset=\"utf-8\"><title>Result</title></head>\n"
      "<body><h1>Result</h1><p>Written by the Vorendale stand-in agent for: {}</p></body></html>\n",
      escaped);
}

void play_default(Run& run, const std::string& topic) {
  // The order is the script: each step runs only if the one before it returned true. A file that
  // can't be written doesn't break the chain, because write_file reports that inside its tool
  // result.
  run.progress("thinkingHard") && run.streamed_text({"Working on ", "your request: ", topic}) &&
      run.write_file("result.md", report_markdown(topic)) &&
      run.write_file("index.html", report_html(topic)) && run.progress("almostDone") &&
      run.text_final("Done. I wrote `result.md` and `index.html` in the working folder.") &&
      run.result("success", "Wrote result.md and index.html") && run.done();
}

// A complete revised Markdown document in a fenced block, followed by a one-line fenced summary, as an
// answer to a document-edit request.
constexpr std::string_view kRevisedDocumentAnswer =
    "Here is the complete revised document.\n\n"
    "```md\n"
    "---\n"
    "name: revised-working-style\n"
    "---\n\n"
    "# Working style\n\n"
    "- Verify facts before answering.\n"
    "- Ask for the missing information first.\n"
    "```\n\n"
    "What changed:\n\n"
    "```md\n"
    "The boundary rules are now explicit.\n"
    "```\n";

void play_tool_files(Run& run, const std::string& topic) {
  auto dir = run.work_dir();
  const std::string notes = dir ? (*dir / "notes.md").string() : "notes.md";
  // The edit depends on the write before it: notes.md has just been created with the heading "#
  // Result", which the next step looks for.
  bool ok =
      run.write_file("notes.md", report_markdown(topic)) &&
      run.tool("Edit", Json{{"file_path", notes}, {"old_string", "# Result"}, {"new_string", "# Notes"}},
               [&]() -> std::pair<std::string, bool> {
                 if (!dir) return {dir.error(), true};
                 auto text = files::read_file(notes);
                 if (!text) return {files::read_failure(text.error()), true};
                 std::string edited = *text;
                 // The 8 is the length of "# Result". Only the first match is changed, and text
                 // without it is written back as it was.
                 if (auto at = edited.find("# Result"); at != std::string::npos)
                   edited.replace(at, 8, "# Notes");
                 if (auto w = files::write_atomically(notes, edited); !w)
                   return {files::write_failure(w.error()), true};
                 return {fmt::format("The file {} has been updated.", notes), false};
               }) &&
      run.tool("WebFetch", Json{{"url", "https://example.org/"}, {"prompt", "Summarise the page"}},
               [] {
                 return std::pair<std::string, bool>{"The stand-in does not reach the network.", true};
               }) &&
      run.tool("WebSearch", Json{{"query", topic}}, [] {
        return std::pair<std::string, bool>{"No results: the stand-in does not reach the network.", false};
      });
  if (!ok) return;
  const std::string listing = dir ? fmt::format("Output saved to {}", notes) : "No working folder";
  // No command is run and no skill is launched; both outputs are fixed or built from the path. The
  // Bash result is marked as an error when there is no working folder.
  ok = run.tool("Bash", Json{{"command", "ls -la"}, {"description", "List the working folder"}}, [&] {
    return std::pair<std::string, bool>{listing, !dir};
  }) && run.tool("Skill", Json{{"skill", "skill-creator"}}, [] {
    return std::pair<std::string, bool>{"Launching skill: skill-creator", false};
  });
  ok = ok && run.text_final("Every tool kind has been used once.") && run.result("success", "Tools used") &&
       run.done();
}

void play_permission(Run& run) {
  // Built from the session id so that the same string can be sent in the request and then waited
  // for.
  const std::string permission_id = fmt::format("perm-{}", run.out().session_id());
  Json request = {{"type", "permission_request"},
                  {"permission",
                   {{"id", permission_id},
                    {"toolName", "Bash"},
                    {"input", {{"command", "ls"}}},
                    {"description", "List the files of the working folder"}}}};
  if (!run.emit(request)) return;
  // The request must be in the stream before this wait, or nobody would know what to answer. There
  // are three outcomes: no value ends the run without a result or closing event, true lists the
  // folder, and false skips the tool.
  auto approved = run.out().wait_permission(permission_id);
  if (!approved) return;
  bool ok = true;
  if (*approved) {
    // The listing is made by walking the folder in this process; no shell is started, though the
    // event names Bash.
    ok = run.tool("Bash", Json{{"command", "ls"}}, [&]() -> std::pair<std::string, bool> {
      auto dir = run.work_dir();
      if (!dir) return {dir.error(), true};
      std::string names;
      std::error_code ec;
      for (const auto& entry : std::filesystem::directory_iterator(*dir, ec))
        names += entry.path().filename().string() + "\n";
      return {names, false};
    });
    ok = ok && run.text_final("Permission granted; the command ran.");
  } else {
    ok = run.text_final("Permission denied; nothing was run.");
  }
  // Both answers end as a success, since a refusal is a normal outcome of the run; only the
  // content tells them apart.
  ok&& run.result("success", *approved ? "Command ran" : "Command refused") && run.done();
}

// Plays a generated run's content through a Run.
class GeneratedRunThrough final : public GeneratedRunPlayer {
 public:
  explicit GeneratedRunThrough(Run& run) : run_(run) {}
  bool streamed_text(const std::vector<std::string>& pieces) override { return run_.streamed_text(pieces); }
  bool text(const std::string& content) override { return run_.text_final(content); }
  bool tool(const std::string& name, const Json& input, const std::string& output, bool is_error) override {
    // The generator supplies the output in advance, so the act step merely hands it over; going
    // through Run::tool keeps the paired events and shared numbering.
    return run_.tool(name, input, [&] { return std::pair<std::string, bool>{output, is_error}; });
  }
  bool result(const std::string& content) override { return run_.result("success", content); }
  bool done() override { return run_.done(); }

 private:
  Run& run_;
};

// The benchmarks' long run, sent without the pause between events.
void play_generated_events(Run& run, const std::string& prompt) {
  auto count = generated_event_count(prompt);
  if (!count) {
    // A bad event count is reported in the stream as a plain error without the code and category
    // of error_event, and the stream is still closed.
    run.out().emit(Json{{"type", "error"}, {"message", count.error()}}) && run.done();
    return;
  }
  // Nothing before it in the stream has an id, so this Run's ids are the stream's first ones.
  Run unpaused(run.request(), run.out(), std::chrono::milliseconds(0));
  // The player keeps a reference to the unpaused Run, so it must be declared after it and used
  // only while it exists.
  GeneratedRunThrough player(unpaused);
  generate_run(*count, player);
}

void play_execution(Run& run, const std::string& scenario, const std::string& prompt,
                    const std::string& topic) {
  // Needs test mode as well as the name. Without it the name matches no branch and the default
  // script plays, as for any unknown scenario.
  if (scenario == "generated-events" && run.request().test_mode) {
    play_generated_events(run, prompt);
  } else if (scenario == "direct-answer") {
    run.emit(Json{{"type", "direct_answer"}, {"content", fmt::format("A direct answer about {}.", topic)}}) &&
        run.done();
  } else if (scenario == "deltas-only") {
    // Two deltas of one blank each under one message id, with no final text or result, so a reader
    // sees a closed stream that never carried visible content.
    const Json delta = {{"type", "text_delta"}, {"messageId", "msg-deltas"}, {"delta", " "}};
    run.emit(delta) && run.emit(delta) && run.done();
  } else if (scenario == "max-turns") {
    // The text arrives normally, and it is the result's subtype that marks the run as stopped
    // early.
    run.text_final("I reached the turn limit before finishing.") &&
        run.result("error_max_turns", "Reached maximum number of turns") && run.done();
  } else if (scenario == "retryable-error") {
    run.emit(error_event(
        "The model service is temporarily unavailable",
        error_info("PROVIDER_TEMPORARY_UNAVAILABLE", "provider", true, "temporaryUnavailable"))) &&
        run.done();
  } else if (scenario == "transient-routing") {
    run.emit(error_event(
        "The model route is briefly unavailable",
        error_info("PROVIDER_MODEL_ROUTING_TRANSIENT", "provider", true, "providerNoResponse"))) &&
        run.done();
  } else if (scenario == "ask-question") {
    Json questions = Json::array(
        {{{"header", "Format"},
          {"question", "Which format should the result have?"},
          {"options", Json::array({{{"label", "Markdown"}, {"description", "A result.md file"}},
                                   {{"label", "Web page"}, {"description", "An index.html file"}}})},
          {"multiSelect", false}}});
    // The question waits for the user's answer, which comes back as the next turn: no tool result.
    if (run.text_final("Before I start, one question.") &&
        run.emit(Json{{"type", "tool_use"},
                      {"id", fmt::format("toolu-{}-question", run.out().session_id())},
                      {"name", "AskUserQuestion"},
                      {"input", {{"questions", questions}}}})) {
      // Reached only when both events went out; no result or closing event is sent after it by
      // this branch.
      run.out().hold();
    }
  } else if (scenario == "permission") {
    play_permission(run);
  } else if (scenario == "no-done") {
    // The chain stops after the result on purpose: every other finished script calls done.
    run.text_final("This stream ends without its closing event.") && run.result("success", "Finished");
  } else if (scenario == "slow") {
    // Shows one progress step and then holds, without sending a text, result or closing event.
    if (run.progress("thinkingHard")) run.out().hold();
  } else if (scenario == "tool-files") {
    play_tool_files(run, topic);
  } else if (scenario == "revised-document") {
    run.text_final(kRevisedDocumentAnswer) && run.result("success", "Revised document written") && run.done();
  } else {
    play_default(run, topic);
  }
}

}  // namespace

// The test_mode field isn't read from the body, so a client can't switch it on; it keeps its
// default of false here.
AgentRequest read_agent_request(AgentEndpoint endpoint, const Json& body) {
  AgentRequest request;
  request.endpoint = endpoint;
  request.prompt = string_field(body, "prompt");
  request.plan_id = string_field(body, "planId");
  request.work_dir = string_field(body, "workDir");
  request.task_id = string_field(body, "taskId");
  if (auto it = body.find("modelConfig"); it != body.end() && it->is_object()) {
    // All three settings must be non-empty. A single missing one makes the run end with the
    // model-not-configured error.
    request.has_model = !string_field(*it, "apiKey").empty() && !string_field(*it, "model").empty() &&
                        !string_field(*it, "baseUrl").empty();
  }
  // A missing key or a value that isn't a list counts as zero, so malformed attachments are
  // ignored, not rejected.
  auto count = [&body](const char* key) -> std::size_t {
    auto it = body.find(key);
    return it != body.end() && it->is_array() ? it->size() : 0;
  };
  request.images = count("images");
  request.documents = count("documents");
  // An absent conversation and an empty one differ: the first leaves the length unset, the second
  // sets it to 0 and is announced as "0 messages".
  if (auto it = body.find("conversation"); it != body.end() && it->is_array())
    request.conversation_length = it->size();
  return request;
}

std::optional<std::string> directive_value(const std::string& prompt, std::string_view prefix) {
  auto at = prompt.find(prefix);
  if (at == std::string::npos) return std::nullopt;
  // Moves past the prefix. In "#scenario:slow go" the value starts at 10 and the white space is at
  // 14, so 4 characters are taken; without white space the rest of the prompt is taken.
  at += prefix.size();
  const auto end = prompt.find_first_of(" \t\r\n", at);
  return prompt.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

std::string scenario_name(const std::string& prompt) {
  auto name = directive_value(prompt, kDirective);
  // A bare "#scenario:" followed by a space gives an empty value, which counts as no directive.
  return name && !name->empty() ? *name : "default";
}

// Kept apart from the stream because an HTTP status has to be chosen before any event is sent. A
// scenario without a value here is played as a stream.
std::optional<HttpFailure> scenario_http_failure(const std::string& scenario) {
  if (scenario == "http-401") return HttpFailure{401, "Invalid API key"};
  if (scenario == "http-503") return HttpFailure{503, "Service temporarily unavailable"};
  return std::nullopt;
}

std::string PlanStore::add(const std::string& prompt, Json plan) {
  std::lock_guard lock(mutex_);
  // The counter is read and raised under the lock, so two requests can't get the same id.
  // Numbering starts at "plan-1" for each store.
  const std::string id = fmt::format("plan-{}", next_++);
  // Changes only this method's own copy of the plan; the caller has to set the returned id in its
  // own record.
  plan["id"] = id;
  plans_[id] = StoredPlan{prompt, plan};
  return id;
}

std::optional<StoredPlan> PlanStore::find(const std::string& id) const {
  std::lock_guard lock(mutex_);
  auto it = plans_.find(id);
  if (it == plans_.end()) return std::nullopt;
  // Returns a copy made under the lock, so the caller can use it while other requests add plans.
  return it->second;
}

void play_agent_scenario(const AgentRequest& request, PlanStore& plans, EventWriter& out,
                         std::chrono::milliseconds step) {
  Run run(request, out, step);
  // The session event comes first in every case, even before the errors below.
  if (!run.emit(Json{{"type", "session"}, {"sessionId", out.session_id()}})) return;
  if (!request.has_model) {
    run.emit(error_event(
        "__MODEL_NOT_CONFIGURED__",
        error_info("CONFIG_MODEL_NOT_CONFIGURED", "configuration", false, "modelNotConfigured"))) &&
        run.done();
    return;
  }
  std::string prompt = request.prompt;
  // An execution needs a stored plan, and an unknown id ends the stream with an error that isn't
  // retryable.
  if (request.endpoint == AgentEndpoint::kExecute) {
    auto plan = plans.find(request.plan_id);
    if (!plan) {
      run.emit(error_event(fmt::format("Plan not found: {}", request.plan_id),
                           error_info("SESSION_PLAN_NOT_FOUND", "session", false, "sessionPlanNotFound"))) &&
          run.done();
      return;
    }
    // A directive in the execute request wins; otherwise the planning prompt replaces this one. A
    // plan made with "#scenario:slow" therefore plays "slow" when executed with "go ahead", and
    // the topic comes from the planning prompt too.
    if (scenario_name(prompt) == "default") prompt = plan->prompt;
  }
  const std::string scenario = scenario_name(prompt);
  const std::string topic = topic_of(prompt);
  if (request.endpoint == AgentEndpoint::kPlan) {
    // Answers without storing a plan, so there is no id to execute afterwards. Other scenario
    // names still produce a plan and take effect at execution.
    if (scenario == "direct-answer") {
      run.emit(
          Json{{"type", "direct_answer"}, {"content", fmt::format("A direct answer about {}.", topic)}}) &&
          run.done();
      return;
    }
    Json plan = {
        {"goal", topic},
        {"steps",
         Json::array({{{"id", "step-1"}, {"description", "Read the request"}, {"status", "pending"}},
                      {{"id", "step-2"}, {"description", "Write the result files"}, {"status", "pending"}},
                      {{"id", "step-3"}, {"description", "Summarise the outcome"}, {"status", "pending"}}})},
        {"notes", "Planned by the stand-in agent (no language model)."}};
    // The original prompt is stored with its directive, not the cleaned topic, because execution
    // looks for the scenario there.
    const std::string id = plans.add(request.prompt, plan);
    // The store set the id only in its own copy; the client needs it here to name the plan when
    // executing.
    plan["id"] = id;
    run.emit(Json{{"type", "plan"}, {"plan", plan}}) && run.done();
    return;
  }
  // Tests whether a length was given, not whether it is above zero.
  if (request.conversation_length &&
      !run.emit(Json{{"type", "text"},
                     {"content", fmt::format("Conversation: {} messages", *request.conversation_length)}})) {
    return;
  }
  if ((request.images > 0 || request.documents > 0) &&
      !run.emit(Json{{"type", "text"},
                     {"content", fmt::format("Received {} image(s) and {} document(s).", request.images,
                                             request.documents)}})) {
    return;
  }
  play_execution(run, scenario, prompt, topic);
}

}  // namespace vorendale::api
