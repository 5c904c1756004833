// GET /health and /health/dependencies: what the agent runtime needs, probed on PATH.
#include <cstdlib>

#include <fmt/format.h>

#include "api_context.h"
#include "program_lookup.h"

namespace vorendale::api {

namespace {

// A null program selects the environment check instead of the PATH probe, and a null npm_command
// means there is no install command to offer.
struct Dependency {
  const char* id;
  const char* name;
  const char* description;
  bool required;
  const char* program;      // probed on PATH; none for the scripted agent
  const char* npm_command;  // install command, when there is one
};

// The id is the key used in the install-commands address, and "claude-code" is also matched by
// name in the dependencies route, so renaming it there or here alone would leave claudeCode false.
constexpr Dependency kDependencies[] = {
    {"node", "Node.js", "JavaScript runtime used by the agent and live previews", true, "node", nullptr},
    {"claude-code", "Claude Code", "The coding agent (played by the stand-in's scripted agent)", true,
     nullptr, "npm install -g @anthropic-ai/claude-code"},
    {"python3", "Python 3", "Runs skill scripts", false, "python3", nullptr},
};

// The scripted agent is always there, unless a test turns it off.
bool scripted_agent_available() {
  const char* value = std::getenv("VORENDALE_API_CLAUDE_CODE");
  // Only the exact value "0" turns it off; unset, empty or any other text leaves it available.
  return value == nullptr || std::string_view(value) != "0";
}

Json dependency_json(const Dependency& d) {
  Json item = {{"id", d.id}, {"name", d.name}, {"description", d.description}, {"required", d.required}};
  if (d.program == nullptr) {
    item["installed"] = scripted_agent_available();
    if (scripted_agent_available()) item["version"] = "stand-in";
    return item;
  }
  auto found = find_on_path(d.program);
  item["installed"] = found.has_value();
  if (found) {
    // A program that is found but gives no version still counts as installed; only the "version"
    // key is left out.
    if (auto version = program_version(*found)) item["version"] = *version;
  }
  return item;
}

}  // namespace

void install_health_routes(Router& router) {
  router.get("/health", [](const httplib::Request&, httplib::Response& res) {
    // Answers without probing anything, so it stays cheap to call often.
    reply_ok(res, Json{{"service", "vorendale-api-standin"}, {"version", VORENDALE_VERSION}});
  });
  router.get("/health/dependencies", [](const httplib::Request&, httplib::Response& res) {
    Json list = Json::array();
    bool all_required = true;
    bool claude_code = false;
    for (const auto& d : kDependencies) {
      Json item = dependency_json(d);
      // Only required entries affect this flag: a missing python3 is shown in the list but leaves
      // it true. The item must be read before it is moved into the list below.
      if (d.required && !item["installed"].get<bool>()) all_required = false;
      if (std::string_view(d.id) == "claude-code") claude_code = item["installed"].get<bool>();
      list.push_back(std::move(item));
    }
    reply_ok(
        res,
        Json{{"claudeCode", claude_code}, {"dependencies", list}, {"allRequiredInstalled", all_required}});
  });
  router.get(R"(/health/dependencies/([^/]+)/install-commands)",
             [](const httplib::Request& req, httplib::Response& res) {
               // The pattern captures a single path segment, so an id can't contain a slash.
               const std::string id = req.matches[1].str();
               for (const auto& d : kDependencies) {
                 if (id != d.id) continue;
                 Json commands = Json::object();
                 // A known dependency without a command gets a success reply with an empty object,
                 // as for "node"; only an unknown id gives 404.
                 if (d.npm_command != nullptr) commands["npm"] = d.npm_command;
                 return reply_ok(res, Json{{"commands", commands}});
               }
               reply_error(res, 404, fmt::format("Unknown dependency: {}", id));
             });
}

}  // namespace vorendale::api
