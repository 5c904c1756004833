/*
 * Converts logging settings between JSON and a struct, and keeps the current ones in memory behind
 * a mutex with a copy on disk. The constructor passes the file's text through read_debug_settings,
 * so stored settings meet the same checks as any other JSON body. The expiry stays a string
 * throughout and is parsed again by parse_iso_time each time debug_active is asked.
 */
#include "debug_settings.h"

#include <cstring>
#include <ctime>

#include "common/files.h"

namespace vorendale::api {

// A field that is absent or null keeps the struct's default, not the value in force, so passing
// the result to set() resets whatever the body left out.
Result<DebugSettings> read_debug_settings(const Json& body) {
  if (!body.is_object()) return fail("Settings must be an object");
  DebugSettings s;
  if (auto it = body.find("debugEnabled"); it != body.end() && !it->is_null()) {
    if (!it->is_boolean()) return fail("debugEnabled must be a boolean");
    s.debug_enabled = it->get<bool>();
  }
  if (auto it = body.find("debugExpiresAt"); it != body.end() && !it->is_null()) {
    if (!it->is_string() || !parse_iso_time(it->get<std::string>()))
      return fail("debugExpiresAt must be an ISO time or null");
    s.debug_expires_at = it->get<std::string>();
  }
  if (auto it = body.find("debugMaxBytes"); it != body.end() && !it->is_null()) {
    // Fractions are accepted and cut off by the cast: 2048.7 is stored as 2048.
    if (!it->is_number() || it->get<double>() < 1024) return fail("debugMaxBytes must be a number of bytes");
    s.debug_max_bytes = static_cast<std::uint64_t>(it->get<double>());
  }
  return s;
}

Json debug_settings_json(const DebugSettings& s) {
  return Json{{"debugEnabled", s.debug_enabled},
              {"debugExpiresAt", s.debug_expires_at ? Json(*s.debug_expires_at) : Json(nullptr)},
              {"debugMaxBytes", s.debug_max_bytes}};
}

// A fraction of a second is skipped, and a time without a zone is read as UTC. Anything left after
// the zone makes the whole text invalid.
std::optional<std::int64_t> parse_iso_time(const std::string& text) {
  std::tm tm{};
  const char* rest = ::strptime(text.c_str(), "%Y-%m-%dT%H:%M:%S", &tm);
  if (rest == nullptr) return std::nullopt;
  if (*rest == '.') {
    ++rest;
    while (*rest >= '0' && *rest <= '9') ++rest;
  }
  std::int64_t offset = 0;
  if (*rest == 'Z') {
    ++rest;
  } else if ((*rest == '+' || *rest == '-') && std::strlen(rest) == 6 && rest[3] == ':') {
    const int sign = *rest == '-' ? -1 : 1;
    // "+02:30" gives 9000 seconds. The offset is subtracted at the end because local time runs
    // ahead of UTC: 08:05:09+02:30 is 05:35:09 UTC.
    offset = sign * (((rest[1] - '0') * 10 + (rest[2] - '0')) * 3600 +
                     ((rest[4] - '0') * 10 + (rest[5] - '0')) * 60);
    rest += 6;
  }
  if (*rest != '\0') return std::nullopt;
  return static_cast<std::int64_t>(::timegm(&tm)) - offset;
}

// A file that can't be read, parsed or validated leaves the defaults in place without an error.
DebugSettingsStore::DebugSettingsStore(std::filesystem::path file) : file_(std::move(file)) {
  auto text = files::read_file(file_);
  if (!text) return;
  auto parsed = parse_json_text(*text);
  if (!parsed) return;
  if (auto settings = read_debug_settings(*parsed)) settings_ = *settings;
}

Result<void> DebugSettingsStore::set(const DebugSettings& settings) {
  std::lock_guard lock(mutex_);
  std::error_code ec;
  std::filesystem::create_directories(file_.parent_path(), ec);
  // The file comes first: if the write fails, memory still holds the previous settings.
  if (auto written = files::write_atomically(file_, dump_json(debug_settings_json(settings))); !written)
    return fail(files::write_failure(written.error()));
  settings_ = settings;
  return {};
}

DebugSettings DebugSettingsStore::get() const {
  std::lock_guard lock(mutex_);
  return settings_;
}

bool DebugSettingsStore::debug_active(std::int64_t now_seconds) const {
  std::lock_guard lock(mutex_);
  if (!settings_.debug_enabled) return false;
  if (!settings_.debug_expires_at) return true;
  auto until = parse_iso_time(*settings_.debug_expires_at);
  // The end is exclusive, and an expiry that can't be parsed counts as already past.
  return until && *until > now_seconds;
}

}  // namespace vorendale::api
