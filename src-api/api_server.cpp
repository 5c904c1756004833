/*
 * Turns environment options into a running server and applies the common request rules.
 * ApiServer::start builds the shared context, then hands the listener a callback that configures
 * each server with hooks and routes. A request passes the origin check, then the wrapper made by
 * Router, then its handler, and last the post-routing hook and the log. Handlers hold references
 * into the context, so it has to outlive the listener.
 */
#include "api_server.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <fmt/format.h>

namespace vorendale::api {

namespace {

constexpr std::size_t kWorkerThreads = 96;  // long-lived event streams each hold one
constexpr std::size_t kMaxBodyBytes = 64 * 1024 * 1024;

// Accepts only a complete, non-negative decimal number. "120" gives 120, while "120ms" stops at
// the m and gives nullopt, as do an unset or empty variable and "-5".
std::optional<long long> env_number(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  char* end = nullptr;
  const long long n = std::strtoll(value, &end, 10);
  if (*end != '\0' || n < 0) return std::nullopt;
  return n;
}

// A queued test reply, served in place of the endpoint's own.
void serve_scripted(ApiContext& ctx, const ScriptedReply& reply, httplib::Response& res) {
  if (!reply.events) return reply_json(res, reply.status, reply.json.value_or(Json::object()));
  start_event_stream(res, ctx.sessions, [reply](EventWriter& out) {
    // Each event is copied because the captured reply is const and a session event may need the
    // live id filled in, which a script written beforehand can't know. The stream ends early as
    // soon as emit or pause returns false.
    for (Json event : *reply.events) {
      if (event.is_object() && string_field(event, "type") == "session" && !event.contains("sessionId")) {
        event["sessionId"] = out.session_id();
      }
      if (!out.emit(event)) return;
      if (reply.delay_ms > 0 && !out.pause(std::chrono::milliseconds(reply.delay_ms))) return;
    }
    if (reply.hold_open) out.hold();
  });
}

void log_request(const httplib::Request& req, const httplib::Response& res) {
  std::FILE* stream = res.status >= 500 ? stderr : stdout;
  std::fprintf(stream, "%s%s %s %d\n", res.status >= 500 ? "" : "[debug] ", req.method.c_str(),
               req.path.c_str(), res.status);
  // Flushed per request so that lines show up at once even when the output is a pipe or a file,
  // where stdio buffers in blocks.
  std::fflush(stream);
}

void configure(httplib::Server& server, ApiContext& ctx) {
  server.set_payload_max_length(kMaxBodyBytes);
  server.set_pre_routing_handler([&ctx](const httplib::Request& req, httplib::Response& res) {
    // Handled ends the request here, so a refused origin or an answered preflight never reaches a
    // route.
    return refuse_or_preflight(req, res, ctx.origins) ? httplib::Server::HandlerResponse::Handled
                                                      : httplib::Server::HandlerResponse::Unhandled;
  });
  server.set_error_handler([](const httplib::Request& req, httplib::Response& res) {
    // The library also calls this for errors that a route produced itself; those have a body and
    // must keep it. Only a bare 404, such as an unmatched path, is filled in.
    if (!res.body.empty() || res.status != 404) return;
    // The account client reads the service's envelope, everything else ours.
    if (req.path.starts_with("/tarnwick/")) {
      reply_json(res, 404, Json{{"code", 404}, {"message", "Not found"}, {"data", nullptr}});
    } else {
      reply_error(res, 404, "Not found");
    }
  });
  server.set_post_routing_handler([&ctx](const httplib::Request& req, httplib::Response& res) {
    // Added only when absent, since set_header appends and browsers reject a reply with two
    // Access-Control-Allow-Origin values.
    if (!res.has_header("Access-Control-Allow-Origin")) add_cors_headers(req, res, ctx.origins);
    if (ctx.options.test_mode && !req.path.starts_with("/__test/")) ctx.tests.record(req);
  });
  server.set_logger(log_request);
  Router router(server, ctx);
  install_health_routes(router);
  install_debug_routes(router);
  install_files_routes(router);
  install_mcp_routes(router);
  install_preview_routes(router);
  install_agent_routes(router);
  install_account_routes(router);
  if (ctx.options.test_mode) install_test_routes(router);
}

}  // namespace

Result<ApiOptions> options_from_env() {
  ApiOptions options;
  if (const char* port = std::getenv("PORT"); port != nullptr && *port != '\0') {
    auto n = env_number("PORT");
    // A bad PORT, such as "70000" or "abc", stops the start with an error, whereas an unusable
    // value in the numeric settings below just leaves the default. 0 is accepted and picks a free
    // port.
    if (!n || *n > 65535) return fail(fmt::format("Invalid PORT: {}", port));
    options.port = static_cast<int>(*n);
  }
  if (const char* test = std::getenv("VORENDALE_API_TEST")) options.test_mode = std::string_view(test) == "1";
  if (auto step = env_number("VORENDALE_API_STEP_MS")) options.agent_step = std::chrono::milliseconds(*step);
  if (auto s = env_number("VORENDALE_API_ACCESS_TOKEN_SECONDS")) options.lifetimes.access_seconds = *s;
  if (auto s = env_number("VORENDALE_API_REFRESH_TOKEN_SECONDS")) options.lifetimes.refresh_seconds = *s;
  options.extra_origins = origins_from_env();
  return options;
}

// Members are initialised in declaration order, so options and data_dir are ready when the later
// ones read them. The initialisers must use these members, not opts and dir, which have been moved
// from.
ApiContext::ApiContext(ApiOptions opts, std::filesystem::path dir)
    : options(std::move(opts)),
      data_dir(std::move(dir)),
      origins{0, options.extra_origins},
      accounts(data_dir / "standin-accounts.json", data_dir / "standin-sessions.json"),
      debug(data_dir / "logs" / "debug-settings.json") {
  accounts.set_lifetimes(options.lifetimes);
}

Handler Router::wrap(Handler handler) {
  return
      [&ctx = context_, handler = std::move(handler)](const httplib::Request& req, httplib::Response& res) {
        // A POST carries JSON or nothing: a form, multipart or text is refused, whatever the
        // library made of its body (a multipart body arrives parsed, with `body` empty).
        const bool has_body = !req.body.empty() || !req.files.empty() || req.has_header("Content-Type");
        // Runs before the scripted reply is looked up, so a POST with the wrong content type gets
        // its 415 in test mode too and leaves the queued reply in place.
        if (req.method == "POST" && has_body && !is_json_content_type(req)) {
          return reply_error(res, 415, "Content-Type must be application/json");
        }
        if (ctx.options.test_mode) {
          if (auto scripted = ctx.tests.take(req.path)) return serve_scripted(ctx, *scripted, res);
        }
        handler(req, res);
      };
}

void Router::get(const std::string& pattern, Handler handler) {
  server_.Get(pattern, wrap(std::move(handler)));
}
void Router::post(const std::string& pattern, Handler handler) {
  server_.Post(pattern, wrap(std::move(handler)));
}

void install_test_routes(Router& router) {
  ApiContext& ctx = router.context();
  router.get("/__test/requests", [&ctx](const httplib::Request&, httplib::Response& res) {
    reply_ok(res, Json{{"requests", ctx.tests.journal()}});
  });
  router.post("/__test/reset", [&ctx](const httplib::Request&, httplib::Response& res) {
    ctx.tests.reset();
    // Brings back the lifetimes the server started with, undoing changes made through
    // /__test/config.
    ctx.accounts.set_lifetimes(ctx.options.lifetimes);
    reply_ok(res);
  });
  router.post("/__test/script", [&ctx](const httplib::Request& req, httplib::Response& res) {
    auto body = parse_body(req);
    if (!body) return reply_error(res, 400, body.error());
    auto scripted = read_scripted_reply(*body);
    if (!scripted) return reply_error(res, 400, scripted.error());
    ctx.tests.queue(scripted->first, scripted->second);
    reply_ok(res);
  });
  router.post("/__test/config", [&ctx](const httplib::Request& req, httplib::Response& res) {
    auto body = parse_body(req);
    if (!body) return reply_error(res, 400, body.error());
    // Starting from the current values makes the update partial: with the defaults,
    // {"accessTokenSeconds": 5} gives 5 and leaves the refresh lifetime at 2592000. Values that
    // are not integers are ignored.
    TokenLifetimes lifetimes = ctx.accounts.lifetimes();
    if (auto it = body->find("accessTokenSeconds"); it != body->end() && it->is_number_integer()) {
      lifetimes.access_seconds = *it;
    }
    if (auto it = body->find("refreshTokenSeconds"); it != body->end() && it->is_number_integer()) {
      lifetimes.refresh_seconds = *it;
    }
    ctx.accounts.set_lifetimes(lifetimes);
    if (auto it = body->find("withoutTextModels"); it != body->end() && it->is_string()) {
      ctx.tests.withhold_text_models(it->get<std::string>());
    }
    reply_ok(res);
  });
  router.get("/__test/sms-codes", [&ctx](const httplib::Request&, httplib::Response& res) {
    reply_ok(res, Json{{"codes", ctx.accounts.pending_codes()}});
  });
}

Result<std::unique_ptr<ApiServer>> ApiServer::start(ApiOptions options, std::filesystem::path data_dir) {
  // A client that goes away mid-reply must end that reply, not the process.
  std::signal(SIGPIPE, SIG_IGN);
  // Uses new directly because the constructor is private, which std::make_unique can't reach.
  std::unique_ptr<ApiServer> server(new ApiServer());
  server->context_ = std::make_unique<ApiContext>(std::move(options), std::move(data_dir));
  ApiContext& ctx = *server->context_;
  server->listener_ = std::make_unique<LoopbackListener>([&ctx](httplib::Server& s) { configure(s, ctx); });
  // With port 0 the real number is known only after binding, so the callback stores it in the
  // origin policy, where port() also reads it.
  auto port = server->listener_->start(ctx.options.port, kWorkerThreads,
                                       [&ctx](int bound) { ctx.origins.port = bound; });
  if (!port) return fail(port.error());
  return server;
}

// Sessions are stopped before the listener so that streams waiting in a scenario wake up and
// release their worker threads. A second call returns at once because listener_ is null by then,
// which lets the destructor follow an explicit stop. The context stays until destruction, since
// handlers refer to it.
void ApiServer::stop() {
  if (!listener_) return;
  context_->sessions.stop_all();
  context_->previews.stop_all();
  listener_->stop();
  listener_.reset();
}

ApiServer::~ApiServer() { stop(); }

}  // namespace vorendale::api
