#pragma once
// The migration state: how far the migration got for which program version, kept in
// migrations/state.json under the data folder.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "common/record.h"
#include "common/result.h"

namespace vorendale::user_data_compat {

namespace fs = std::filesystem;

inline constexpr const char* kStatusDiscovering = "discovering";
inline constexpr const char* kStatusBackingUp = "backing_up";
inline constexpr const char* kStatusMigrating = "migrating";
inline constexpr const char* kStatusValidating = "validating";
inline constexpr const char* kStatusReady = "ready";
inline constexpr const char* kStatusFailedRecoverable = "failed_recoverable";

// The default value is the empty state, which stands for a missing or unusable file.
struct MigrationState {
  std::string app_version;
  std::string migration_id;
  std::string status;
  std::map<std::string, std::vector<std::string>> discovered_sources;  // keys in byte order
  std::vector<std::string> completed_backups;
  std::vector<std::string> completed_migrations;
  std::optional<std::string> last_failure;
  std::optional<std::string> last_success_at;

  static constexpr std::string_view kWhat = "struct MigrationState";
  static constexpr bool kArrayForm = false;
  static constexpr auto kFields =
      std::tuple{record::required("app_version", &MigrationState::app_version),
                 record::required("migration_id", &MigrationState::migration_id),
                 record::required("status", &MigrationState::status),
                 record::required("discovered_sources", &MigrationState::discovered_sources),
                 record::required("completed_backups", &MigrationState::completed_backups),
                 record::required("completed_migrations", &MigrationState::completed_migrations),
                 record::optional("last_failure", &MigrationState::last_failure),
                 record::optional("last_success_at", &MigrationState::last_success_at)};
  bool operator==(const MigrationState&) const = default;
};

// The file's text: two-space pretty JSON, absent fields as null, no line feed at the end.
std::string state_text(const MigrationState& state);

// Parses the file's text; none when it is not one object with the six required keys of the right
// types (a repeated key, a wrong type or trailing content make it unusable).
std::optional<MigrationState> parse_state(std::string_view text);

// Reads the state file; none when it is missing, unreadable or unusable.
std::optional<MigrationState> load_state(const fs::path& path);

// Writes the whole record, creating the file's folder when needed. The file is replaced atomically.
// Errors: "Failed to create {folder}: {reason}", "Failed to write state {path}: {reason}".
Result<void> persist_state(const fs::path& path, const MigrationState& state);

}  // namespace vorendale::user_data_compat
