// /agent: runs of the scripted agent as event streams, stops and permission answers.
#include <fmt/format.h>

#include "api_context.h"

namespace vorendale::api {

namespace {

// Checks the whole request before a stream opens, because each refusal here is a plain JSON reply
// with its own HTTP status. The three agent endpoints share this path and differ only in the
// endpoint value passed to read_agent_request.
void serve_agent(ApiContext& ctx, AgentEndpoint endpoint, const httplib::Request& req,
                 httplib::Response& res) {
  auto body = parse_body(req);
  if (!body) return reply_error(res, 400, body.error());
  if (!body->is_object()) return reply_error(res, 400, "Request body must be an object");
  auto prompt = body->find("prompt");
  if (prompt == body->end() || !prompt->is_string()) return reply_error(res, 400, "prompt is required");
  AgentRequest request = read_agent_request(endpoint, *body);
  request.test_mode = ctx.options.test_mode;
  // A prompt that names a failing scenario is answered here with that scenario's status, so no
  // session is opened for it.
  if (auto failure = scenario_http_failure(scenario_name(request.prompt))) {
    return reply_json(res, failure->status,
                      Json{{"success", false}, {"error", failure->message}, {"message", failure->message}});
  }
  const auto step = ctx.options.agent_step;
  // The callback keeps its own copies of request and step, as it may outlive this call; ctx is
  // held by reference because it lives as long as the server.
  start_event_stream(res, ctx.sessions, [&ctx, request, step](EventWriter& out) {
    play_agent_scenario(request, ctx.plans, out, step);
  });
}

}  // namespace

void install_agent_routes(Router& router) {
  ApiContext& ctx = router.context();
  router.post("/agent", [&ctx](const httplib::Request& req, httplib::Response& res) {
    serve_agent(ctx, AgentEndpoint::kRun, req, res);
  });
  router.post("/agent/plan", [&ctx](const httplib::Request& req, httplib::Response& res) {
    serve_agent(ctx, AgentEndpoint::kPlan, req, res);
  });
  router.post("/agent/execute", [&ctx](const httplib::Request& req, httplib::Response& res) {
    serve_agent(ctx, AgentEndpoint::kExecute, req, res);
  });
  // The group matches one path segment: /agent/stop/sess-3 yields "sess-3". An unknown or already
  // closed id is reported as an error body under status 200.
  router.post(R"(/agent/stop/([^/]+))", [&ctx](const httplib::Request& req, httplib::Response& res) {
    if (!ctx.sessions.stop(req.matches[1].str())) return reply_error(res, 200, "Session not found");
    reply_ok(res);
  });
  router.post("/agent/permission", [&ctx](const httplib::Request& req, httplib::Response& res) {
    auto body = parse_body(req);
    if (!body) return reply_error(res, 400, body.error());
    auto approved = body->find("approved");
    // Only a JSON boolean passes; a missing field, 1 or the string "true" gets a 400.
    if (approved == body->end() || !approved->is_boolean())
      return reply_error(res, 400, "approved must be a boolean");
    if (!ctx.sessions.answer_permission(string_field(*body, "sessionId"), string_field(*body, "permissionId"),
                                        approved->get<bool>())) {
      return reply_error(res, 200, "Session not found");
    }
    reply_ok(res);
  });
}

}  // namespace vorendale::api
