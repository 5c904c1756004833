/*
 * Keeps at most one running file server per task id and exposes start, status and stop over HTTP.
 * A start first ends the task's old listener, then binds a new one outside the lock and records
 * either the preview or the error, which status later reads back. The mutex guards both maps,
 * while listeners are destroyed only after it is released in the stop paths.
 */
#include "preview_server.h"

#include <fmt/format.h>

#include "api_context.h"
#include "path_guard.h"
#include "program_lookup.h"

namespace vorendale::api {

namespace {

Json running(int port) {
  return Json{{"status", "running"}, {"url", fmt::format("http://localhost:{}/", port)}, {"hostPort", port}};
}

}  // namespace

Result<Json> PreviewServers::start(const std::string& task_id, const std::filesystem::path& work_dir) {
  // Ends a running preview first, so a restart that fails leaves no entry behind and status
  // reports the new error.
  stop(task_id);
  // The port is known only after binding; the host check reads it through this shared cell.
  auto port_cell = std::make_shared<int>(0);
  // The folder and the cell are captured by value because the handlers run long after this call
  // has returned.
  auto listener = std::make_unique<LoopbackListener>([work_dir, port_cell](httplib::Server& server) {
    // Runs before the mounted folder is consulted, so a request with a refused Host header gets
    // 421 and no file.
    server.set_pre_routing_handler([port_cell](const httplib::Request& req, httplib::Response& res) {
      if (is_allowed_host(req.get_header_value("Host"), *port_cell))
        return httplib::Server::HandlerResponse::Unhandled;
      res.status = 421;
      res.set_content("Host not allowed", "text/plain");
      return httplib::Server::HandlerResponse::Handled;
    });
    server.set_mount_point("/", work_dir.string());
  });
  // Binding happens without the mutex, so status calls for other tasks need not wait for it.
  auto port = listener->start(0, 8, [port_cell](int bound) { *port_cell = bound; });
  std::lock_guard lock(mutex_);
  if (!port) {
    errors_[task_id] = port.error();
    return fail(port.error());
  }
  errors_.erase(task_id);
  previews_[task_id] = Preview{work_dir, *port, std::move(listener)};
  return running(*port);
}

Json PreviewServers::status(const std::string& task_id) const {
  std::lock_guard lock(mutex_);
  // A running preview wins over a remembered error; a task found in neither map is idle.
  if (auto it = previews_.find(task_id); it != previews_.end()) return running(it->second.port);
  if (auto it = errors_.find(task_id); it != errors_.end())
    return Json{{"status", "error"}, {"error", it->second}};
  return Json{{"status", "idle"}};
}

void PreviewServers::stop(const std::string& task_id) {
  std::unique_ptr<LoopbackListener> listener;
  {
    std::lock_guard lock(mutex_);
    auto it = previews_.find(task_id);
    if (it == previews_.end()) return;
    // Taking the listener out before erasing the entry keeps the erase from destroying it under
    // the lock.
    listener = std::move(it->second.listener);
    previews_.erase(it);
  }
  listener.reset();  // joins its threads outside the lock
}

void PreviewServers::stop_all() {
  std::map<std::string, Preview> all;
  {
    std::lock_guard lock(mutex_);
    // The map declared outside the block now owns the listeners, so they are destroyed after the
    // lock is released.
    all.swap(previews_);
  }
}

void install_preview_routes(Router& router) {
  ApiContext& ctx = router.context();
  router.get("/preview/node-available", [](const httplib::Request&, httplib::Response& res) {
    reply_ok(res, Json{{"available", find_on_path("node").has_value()}});
  });
  router.post("/preview/start", [&ctx](const httplib::Request& req, httplib::Response& res) {
    auto body = parse_body(req);
    if (!body) return reply_json(res, 400, Json{{"error", body.error()}});
    const std::string task_id = string_field(*body, "taskId");
    if (task_id.empty()) return reply_json(res, 400, Json{{"error", "taskId is required"}});
    auto dir = resolve_user_path(string_field(*body, "workDir"));
    std::error_code ec;
    if (!dir) return reply_json(res, 400, Json{{"error", dir.error()}});
    // The error-code overload turns a missing or unreadable path into a 400 reply instead of an
    // exception.
    if (!std::filesystem::is_directory(*dir, ec)) {
      return reply_json(res, 400, Json{{"error", fmt::format("Not a folder: {}", dir->string())}});
    }
    auto started = ctx.previews.start(task_id, *dir);
    if (!started) return reply_json(res, 500, Json{{"status", "error"}, {"error", started.error()}});
    reply_json(res, 200, *started);
  });
  router.get(R"(/preview/status/([^/]+))", [&ctx](const httplib::Request& req, httplib::Response& res) {
    reply_json(res, 200, ctx.previews.status(req.matches[1].str()));
  });
  router.post("/preview/stop", [&ctx](const httplib::Request& req, httplib::Response& res) {
    auto body = parse_body(req);
    if (!body) return reply_json(res, 400, Json{{"error", body.error()}});
    // An unknown task id is no error: stop returns at once and the reply is still "stopped".
    ctx.previews.stop(string_field(*body, "taskId"));
    reply_json(res, 200, Json{{"status", "stopped"}});
  });
}

}  // namespace vorendale::api
