// /debug: the interface's log records go into the production log files (one line each, never
// touching manifest.json, which the desktop shell owns), plus the logging switches, the diagnostics
// export and clearing the logs.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>

#include <fmt/format.h>

#include "api_context.h"
#include "common/files.h"
#include "common/time.h"
#include "lib/production_log.h"

namespace vorendale::api {

namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kExportTail = 256 * 1024;
constexpr const char* kLevelFiles[] = {"debug.log", "debug.log.1", "app.log", "warn.log", "error.log"};

struct LevelTarget {
  LogLevel level;
  const char* file;
};

std::optional<LevelTarget> level_target(const std::string& level) {
  if (level == "debug") return LevelTarget{LogLevel::kDebug, "debug.log"};
  if (level == "info") return LevelTarget{LogLevel::kInfo, "app.log"};
  if (level == "warn") return LevelTarget{LogLevel::kWarn, "warn.log"};
  if (level == "error") return LevelTarget{LogLevel::kError, "error.log"};
  return std::nullopt;
}

// The last `limit` bytes of a file, starting at a whole line when the file is longer.
std::string file_tail(const fs::path& path, std::uint64_t limit, std::uint64_t size) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "";
  const std::uint64_t start = size > limit ? size - limit : 0;
  in.seekg(static_cast<std::streamoff>(start));
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (start > 0) {
    const auto newline = text.find('\n');
    text.erase(0, newline == std::string::npos ? text.size() : newline + 1);
  }
  return text;
}

// Keeps debug.log and its predecessor debug.log.1 together within the cap. The program appends to
// debug.log too, so the file is never rewritten: past half the cap it is renamed to debug.log.1
// (dropping the older one) and the next line of any writer starts a fresh debug.log. A line
// appended while the rename happens lands in one file or the other, never nowhere.
// `rotating` lets one rotation run at a time, so a just-rotated debug.log.1 is never replaced.
void rotate_debug_log(const fs::path& path, std::uint64_t max_bytes, std::mutex& rotating) {
  std::lock_guard lock(rotating);
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  if (ec || size <= max_bytes / 2) return;
  fs::path previous = path;
  previous += ".1";
  fs::rename(path, previous, ec);
  if (ec) std::fprintf(stderr, "[API] Failed to rotate %s: %s\n", path.c_str(), ec.message().c_str());
}

}  // namespace

void install_debug_routes(Router& router) {
  ApiContext& ctx = router.context();
  const fs::path log_dir = ctx.data_dir / "logs";

  auto rotating = std::make_shared<std::mutex>();
  router.post("/debug/log", [&ctx, log_dir, rotating](const httplib::Request& req, httplib::Response& res) {
    auto body = parse_body(req);
    if (!body) return reply_error(res, 400, body.error());
    auto target = level_target(string_field(*body, "level"));
    if (!target) return reply_error(res, 400, "level must be debug, info, warn or error");
    const auto now = time::now();
    if (target->level == LogLevel::kDebug && !ctx.debug.debug_active(now.seconds)) return reply_ok(res);
    std::optional<Json> data;
    if (auto it = body->find("data"); it != body->end()) data = *it;
    const std::string module = data ? string_field(*data, "module", "Frontend") : "Frontend";
    const std::string event = data ? string_field(*data, "event", "frontend.log") : "frontend.log";
    const std::string line = format_production_log_line(
        target->level, module, event, string_field(*body, "message"), data, time::rfc3339_utc(now));
    std::error_code ec;
    fs::create_directories(log_dir, ec);
    const fs::path file = log_dir / target->file;
    if (auto appended = files::append_line(file, line); !appended)
      return reply_error(res, 500, files::write_failure(appended.error()));
    if (target->level == LogLevel::kDebug) rotate_debug_log(file, ctx.debug.get().debug_max_bytes, *rotating);
    reply_ok(res);
  });

  router.post("/debug/settings", [&ctx](const httplib::Request& req, httplib::Response& res) {
    auto body = parse_body(req);
    if (!body) return reply_error(res, 400, body.error());
    auto settings = read_debug_settings(*body);
    if (!settings) return reply_error(res, 400, settings.error());
    if (auto saved = ctx.debug.set(*settings); !saved) return reply_error(res, 500, saved.error());
    reply_ok(res);
  });

  router.get("/debug/logs/export", [&ctx, log_dir](const httplib::Request&, httplib::Response& res) {
    Json manifest = nullptr;
    if (auto text = files::read_file(log_dir / "manifest.json")) {
      if (auto parsed = parse_json_text(*text)) manifest = *parsed;
    }
    Json list = Json::array();
    auto add = [&](const char* name) {
      std::error_code ec;
      const auto size = fs::file_size(log_dir / name, ec);
      if (ec) return;
      list.push_back(
          Json{{"name", name}, {"sizeBytes", size}, {"tail", file_tail(log_dir / name, kExportTail, size)}});
    };
    for (const char* name : kLevelFiles) add(name);
    add("crash.log");
    reply_ok(res, Json{{"exportedAt", time::rfc3339_now()},
                       {"logDir", log_dir.string()},
                       {"settings", debug_settings_json(ctx.debug.get())},
                       {"manifest", manifest},
                       {"files", list}});
  });

  router.post("/debug/logs/clear", [log_dir](const httplib::Request&, httplib::Response& res) {
    for (const char* name : kLevelFiles) {
      std::error_code ec;
      if (!fs::exists(log_dir / name, ec)) continue;
      fs::resize_file(log_dir / name, 0, ec);
      if (ec) return reply_error(res, 200, fmt::format("Failed to clear {}: {}", name, ec.message()));
    }
    reply_ok(res);
  });
}

}  // namespace vorendale::api
