#pragma once
// The migration's journal: logs/data-migration.jsonl under the data folder, one compact JSON object
// per line, only ever appended to. Nothing reads it back; it is there for people diagnosing a run.
#include <filesystem>
#include <optional>
#include <string_view>

#include "common/json.h"
#include "user_data_compat/clock.h"

namespace vorendale::user_data_compat {

namespace fs = std::filesystem;

inline constexpr const char* kEventLogName = "data-migration.jsonl";
inline constexpr const char* kPlatformFamily = "unix";

// The line's text, keys in byte order at every level: data, event, migration_id, module,
// platform_family, result ("ok" always), timestamp, version.
std::string event_line(std::string_view event, std::string_view migration_id,
                       const std::optional<json::Json>& data, time::Instant at);

// Appends one event to data-migration.jsonl in `logs_dir`. The folder is never created here, and a
// failure to open or write loses the event without telling anyone.
void write_event(const fs::path& logs_dir, std::string_view event, std::string_view migration_id,
                 const std::optional<json::Json>& data, const Clock& clock);

}  // namespace vorendale::user_data_compat
