#pragma once
// The interface's logging switches (debug lines on or off, until when, how large debug.log may grow),
// kept in memory and in logs/debug-settings.json.
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include "http_json.h"

namespace vorendale::api {

struct DebugSettings {
  bool debug_enabled = false;
  std::optional<std::string> debug_expires_at;  // ISO-8601; none means until switched off
  std::uint64_t debug_max_bytes = 100ull * 1024 * 1024;
};

Result<DebugSettings> read_debug_settings(const Json& body);
Json debug_settings_json(const DebugSettings& settings);
// Seconds since the epoch of an ISO-8601 time ("2026-03-27T08:05:09.123Z", "+00:00" offsets).
std::optional<std::int64_t> parse_iso_time(const std::string& text);

class DebugSettingsStore {
 public:
  // Reads `file` when it exists.
  explicit DebugSettingsStore(std::filesystem::path file);
  Result<void> set(const DebugSettings& settings);
  DebugSettings get() const;
  // Debug lines are written only while on and not expired.
  bool debug_active(std::int64_t now_seconds) const;

 private:
  std::filesystem::path file_;
  mutable std::mutex mutex_;
  DebugSettings settings_;
};

}  // namespace vorendale::api
