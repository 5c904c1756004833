#pragma once
// The migration's journal: logs/data-migration.jsonl under the data folder, one compact JSON object
// per line, only ever appended to. Nothing reads it back; it is there for people diagnosing a run.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "common/json.h"
#include "common/record.h"
#include "user_data_compat/clock.h"

namespace vorendale::user_data_compat {

namespace fs = std::filesystem;

inline constexpr const char* kEventLogName = "data-migration.jsonl";
inline constexpr const char* kPlatformFamily = "unix";

// One line of the journal; keys in byte order, as at every level of the line.
struct EventLine {
  std::optional<json::Json> data;
  std::string event;
  std::string migration_id;
  std::string module = "user_data_compat";
  std::string platform_family = kPlatformFamily;
  std::string result = "ok";  // always
  std::string timestamp;
  std::string version;

  static constexpr auto kFields = std::tuple{record::optional("data", &EventLine::data),
                                             record::required("event", &EventLine::event),
                                             record::required("migration_id", &EventLine::migration_id),
                                             record::required("module", &EventLine::module),
                                             record::required("platform_family", &EventLine::platform_family),
                                             record::required("result", &EventLine::result),
                                             record::required("timestamp", &EventLine::timestamp),
                                             record::required("version", &EventLine::version)};
};

// The line's text: the EventLine of this program's version at `at`, compact.
std::string event_line(std::string_view event, std::string_view migration_id,
                       const std::optional<json::Json>& data, time::Instant at);

// Appends one event to data-migration.jsonl in `logs_dir`. The folder is never created here, and a
// failure to open or write loses the event without telling anyone.
void write_event(const fs::path& logs_dir, std::string_view event, std::string_view migration_id,
                 const std::optional<json::Json>& data, const Clock& clock);

}  // namespace vorendale::user_data_compat
