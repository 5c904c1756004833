#pragma once
// The shell's structured log: one compact JSON line per call in ~/.vorendale/logs/<level file>, and a
// manifest.json listing the info, warn, error and crash files. Every failure is silent.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/json.h"

namespace vorendale {

enum class LogLevel : std::uint8_t { kDebug = 0, kInfo = 1, kWarn = 2, kError = 3, kCrash = 4 };

// ~/.vorendale/logs, or <temp>/.vorendale/logs without a home folder. Creates nothing.
std::filesystem::path vorendale_log_dir();

// The line's JSON text (no line feed): keys data, event, level, message, module, pid, timestamp.
std::string format_production_log_line(LogLevel level, std::string_view module, std::string_view event,
                                       std::string_view message, const std::optional<json::Json>& data,
                                       std::string_view timestamp);

void append_production_log(LogLevel level, std::string_view module, std::string_view event,
                           std::string_view message, const std::optional<json::Json>& data = std::nullopt);

void write_production_manifest();

}  // namespace vorendale
