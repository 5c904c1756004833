#pragma once
// The deterministic stand-in for the coding agent. It cannot think; it plays one of a fixed set of
// scenarios, chosen by a "#scenario:<name>" directive in the prompt, so every screen that shows an
// agent run can be used and tested. Tool uses really write into the task's working folder.
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "event_stream.h"
#include "http_json.h"

namespace vorendale::api {

enum class AgentEndpoint { kPlan, kExecute, kRun };

// The parts of a request body the scenarios look at.
struct AgentRequest {
  AgentEndpoint endpoint = AgentEndpoint::kRun;
  std::string prompt;
  std::string plan_id;
  std::string work_dir;
  std::string task_id;
  bool has_model = false;  // modelConfig with apiKey, baseUrl and model
  std::size_t images = 0;
  std::size_t documents = 0;
  std::optional<std::size_t> conversation_length;
  bool test_mode = false;  // the server runs with its test controls: test-only scenarios play
};

AgentRequest read_agent_request(AgentEndpoint endpoint, const Json& body);

// The text after the first `prefix` in a prompt ("#scenario:" gives "slow" for "#scenario:slow"), up to
// the next white space; none when the prompt does not have it.
std::optional<std::string> directive_value(const std::string& prompt, std::string_view prefix);

// The scenario named in a prompt ("#scenario:<name>"), or "default".
std::string scenario_name(const std::string& prompt);

// An HTTP failure that some scenarios answer with instead of a stream.
struct HttpFailure {
  int status = 0;
  std::string message;
};
std::optional<HttpFailure> scenario_http_failure(const std::string& scenario);

struct StoredPlan {
  std::string prompt;
  Json plan;
};

// Plans live in memory only: after a restart an approved plan is unknown.
class PlanStore {
 public:
  std::string add(const std::string& prompt, Json plan_without_id);
  std::optional<StoredPlan> find(const std::string& id) const;

 private:
  mutable std::mutex mutex_;
  unsigned long next_ = 1;
  std::map<std::string, StoredPlan> plans_;
};

// Plays the scenario for one request into `out`, starting with the session event.
// `step` is the pause between events, so a run looks like one on screen (0 in tests).
void play_agent_scenario(const AgentRequest& request, PlanStore& plans, EventWriter& out,
                         std::chrono::milliseconds step);

}  // namespace vorendale::api
