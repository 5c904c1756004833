/*
 * Turns a log call into one compact JSON line appended to the file of its level, and writes a
 * manifest that gives the path and size of four of those files. Both writers first make sure that
 * the log folder is there and return quietly when it is not. One table ties them together: it
 * supplies the level name inside the line and the file name that both the append and the manifest
 * use. Nothing is kept between calls, so the folder is worked out again each time.
 */
#include "lib/production_log.h"

#include <unistd.h>

#include <system_error>

#include "common/files.h"
#include "common/paths.h"
#include "common/time.h"

namespace vorendale {

namespace {

namespace fs = std::filesystem;

struct LevelInfo {
  const char* name;
  const char* file;
};

// Level name and file name are not always alike: kInfo gives "info" in the line but goes to
// app.log.
LevelInfo level_info(LogLevel level) {
  switch (level) {
    case LogLevel::kDebug:
      return {"debug", "debug.log"};
    case LogLevel::kInfo:
      return {"info", "app.log"};
    case LogLevel::kWarn:
      return {"warn", "warn.log"};
    case LogLevel::kError:
      return {"error", "error.log"};
    case LogLevel::kCrash:
      return {"crash", "crash.log"};
  }
  return {"info", "app.log"};  // callers pass only the five levels
}

// The log folder, created with its parents (0777 before the umask); none when that fails.
std::optional<fs::path> ensure_log_dir() {
  fs::path dir = vorendale_log_dir();
  std::error_code ec;
  fs::create_directories(dir, ec);
  // A folder that already exists is no error for create_directories, so repeated calls pass; the
  // second test makes sure that what lies there is a folder.
  if (ec || !fs::is_directory(dir, ec)) return std::nullopt;
  return dir;
}

}  // namespace

fs::path vorendale_log_dir() {
  const auto home = paths::home_dir();
  return (home ? *home : paths::temp_dir()) / ".vorendale" / "logs";
}

std::string format_production_log_line(LogLevel level, std::string_view module, std::string_view event,
                                       std::string_view message, const std::optional<json::Json>& data,
                                       std::string_view timestamp) {
  // Json keeps its keys in byte order, which is the order the line requires.
  json::Json line = json::Json::object();
  // Absent data is written as null, not left out, so each line has the same seven keys.
  line["data"] = data ? *data : json::Json(nullptr);
  line["event"] = std::string(event);
  line["level"] = level_info(level).name;
  line["message"] = std::string(message);
  line["module"] = std::string(module);
  line["pid"] = static_cast<std::uint64_t>(::getpid());
  line["timestamp"] = std::string(timestamp);
  return json::dump_compact(line);
}

void append_production_log(LogLevel level, std::string_view module, std::string_view event,
                           std::string_view message, const std::optional<json::Json>& data) {
  try {
    const auto dir = ensure_log_dir();
    if (!dir) return;
    // The clock is read here and passed in, so the formatter gives the same text for the same
    // arguments within one process.
    const std::string line =
        format_production_log_line(level, module, event, message, data, time::rfc3339_now());
    (void)files::append_line(*dir / level_info(level).file,
                             line);  // one write on O_APPEND; failures are silent
  } catch (...) {
    // Every failure is silent (allocation included).
  }
}

void write_production_manifest() {
  try {
    const auto dir = ensure_log_dir();
    if (!dir) return;
    json::Json listed = json::Json::object();
    // kDebug is left out, in line with debugEnabled being false below; append_production_log still
    // writes debug lines when asked.
    for (const LogLevel level : {LogLevel::kInfo, LogLevel::kWarn, LogLevel::kError, LogLevel::kCrash}) {
      const fs::path path = *dir / level_info(level).file;
      std::error_code ec;
      const auto size = fs::file_size(path, ec);
      // A level with no line so far has no file, so its size fails and it is skipped: after one
      // info line alone, the list holds just app.log.
      if (ec) continue;
      listed[level_info(level).file] = {{"path", path.string()},
                                        {"sizeBytes", static_cast<std::uint64_t>(size)}};
    }
    json::Json manifest = json::Json::object();
    manifest["config"] = {{"debugEnabled", false}, {"format", "jsonl"}};
    manifest["files"] = std::move(listed);
    manifest["logDir"] = dir->string();
    manifest["updatedAt"] = time::rfc3339_now();
    manifest["version"] = 1;
    (void)files::write_atomically(*dir / "manifest.json", json::dump_pretty(manifest));
  } catch (...) {
  }
}

}  // namespace vorendale
