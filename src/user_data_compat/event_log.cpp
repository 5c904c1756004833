#include "user_data_compat/event_log.h"

#include "common/files.h"
#include "user_data_compat/version.h"

namespace vorendale::user_data_compat {

std::string event_line(std::string_view event, std::string_view migration_id,
                       const std::optional<json::Json>& data, time::Instant at) {
  EventLine line;
  line.data = data;
  line.event = event;
  line.migration_id = migration_id;
  line.timestamp = time::rfc3339_utc(at);
  line.version = kAppVersion;
  return json::dump_compact(record::write(line));
}

void write_event(const fs::path& logs_dir, std::string_view event, std::string_view migration_id,
                 const std::optional<json::Json>& data, const Clock& clock) {
  // The journal is best effort by design: a lost line must never stop a start.
  (void)files::append_line(logs_dir / kEventLogName, event_line(event, migration_id, data, clock()));
}

}  // namespace vorendale::user_data_compat
