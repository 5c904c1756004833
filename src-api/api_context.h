#pragma once
// What every route family shares: the options the server was started with, the state that lives as
// long as the server, and the router that wraps each handler with the common request rules.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <httplib.h>

#include "account_store.h"
#include "agent_sessions.h"
#include "debug_settings.h"
#include "origin_guard.h"
#include "preview_server.h"
#include "scripted_agent.h"
#include "test_controls.h"

namespace vorendale::api {

struct ApiOptions {
  int port = 2620;         // 0 picks a free port
  bool test_mode = false;  // VORENDALE_API_TEST=1
  std::chrono::milliseconds agent_step{120};
  TokenLifetimes lifetimes;
  std::vector<std::string> extra_origins;
};

// Options from the environment: PORT, VORENDALE_API_TEST, VORENDALE_API_STEP_MS,
// VORENDALE_API_ACCESS_TOKEN_SECONDS, VORENDALE_API_REFRESH_TOKEN_SECONDS, VORENDALE_API_ALLOWED_ORIGINS.
Result<ApiOptions> options_from_env();

struct ApiContext {
  ApiContext(ApiOptions options, std::filesystem::path data_dir);

  ApiOptions options;
  std::filesystem::path data_dir;  // ~/.vorendale
  OriginPolicy origins;            // its port is set once the server is bound
  AgentSessions sessions;
  PlanStore plans;
  AccountStore accounts;
  DebugSettingsStore debug;
  PreviewServers previews;
  TestControls tests;
};

using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

// Registers handlers on one listening server. Every handler first gets the shared rules: a body on a
// POST must be JSON, and in test mode a reply queued for the path is served instead.
class Router {
 public:
  Router(httplib::Server& server, ApiContext& context) : server_(server), context_(context) {}
  void get(const std::string& pattern, Handler handler);
  void post(const std::string& pattern, Handler handler);
  ApiContext& context() { return context_; }

 private:
  Handler wrap(Handler handler);
  httplib::Server& server_;
  ApiContext& context_;
};

// The route families, one module each.
void install_agent_routes(Router& router);
void install_account_routes(Router& router);
void install_files_routes(Router& router);
void install_mcp_routes(Router& router);
void install_preview_routes(Router& router);
void install_health_routes(Router& router);
void install_debug_routes(Router& router);
void install_test_routes(Router& router);

}  // namespace vorendale::api
