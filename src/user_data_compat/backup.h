#pragma once
// The pre-install backup: a full copy of everything discovery found, taken before any data of an
// earlier version is copied in, in a new folder backups/pre-install-YYYYMMDD-HHMMSS[-N] with a
// manifest.json. It is there for restoring by hand; the migration reads a backup's manifest back
// only to find out whether a complete backup for its version already exists.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "common/record.h"
#include "common/result.h"
#include "user_data_compat/clock.h"
#include "user_data_compat/discovery.h"
#include "user_data_compat/event_log.h"
#include "user_data_compat/runtime_paths.h"

namespace vorendale::user_data_compat {

namespace fs = std::filesystem;

inline constexpr const char* kManifestOs = "linux";
inline constexpr const char* kInstallerType = "unknown";

// The manifest's records: keys in byte order, as the whole file is.
struct ManifestEntry {
  std::string source_path;
  std::string backup_path;
  std::uint64_t file_count = 0;
  std::uint64_t total_size = 0;

  static constexpr std::string_view kWhat = "struct ManifestEntry";
  static constexpr auto kFields = std::tuple{record::required("backup_path", &ManifestEntry::backup_path),
                                             record::required("file_count", &ManifestEntry::file_count),
                                             record::required("source_path", &ManifestEntry::source_path),
                                             record::required("total_size", &ManifestEntry::total_size)};
  bool operator==(const ManifestEntry&) const = default;
};

struct BackupManifest {
  std::optional<std::string> app_config_path;
  std::optional<std::string> app_data_path;
  std::optional<std::string> app_local_data_path;
  std::string app_version;
  std::string backup_root;
  std::string backup_time;
  std::vector<ManifestEntry> entries;
  std::optional<std::string> home_path;
  std::string installer_type = kInstallerType;
  std::string migration_id;
  std::string os = kManifestOs;
  std::string os_release = kPlatformFamily;
  std::vector<std::string> sqlite_sidecars;

  static constexpr std::string_view kWhat = "struct BackupManifest";
  static constexpr auto kFields =
      std::tuple{record::optional("appConfigPath", &BackupManifest::app_config_path),
                 record::optional("appDataPath", &BackupManifest::app_data_path),
                 record::optional("appLocalDataPath", &BackupManifest::app_local_data_path),
                 record::required("appVersion", &BackupManifest::app_version),
                 record::required("backupRoot", &BackupManifest::backup_root),
                 record::required("backupTime", &BackupManifest::backup_time),
                 record::required("entries", &BackupManifest::entries),
                 record::optional("homePath", &BackupManifest::home_path),
                 record::required("installerType", &BackupManifest::installer_type),
                 record::required("migrationId", &BackupManifest::migration_id),
                 record::required("os", &BackupManifest::os),
                 record::required("osRelease", &BackupManifest::os_release),
                 record::required("sqliteSidecars", &BackupManifest::sqlite_sidecars)};
};

struct Backup {
  std::string name;  // the folder's name inside the backups folder
  std::vector<ManifestEntry> entries;
};

// Copies every discovered path (keys in byte order, each list in order) into
// <backup>/<key>/<last component>, then writes manifest.json.
// Errors: "Failed to create {folder}: {reason}", the copy's messages,
// "Failed to write backup manifest: {reason}".
Result<Backup> create_backup(const fs::path& backups_dir, const KnownDirs& known, const SourceMap& sources,
                             const std::string& app_version, const std::string& migration_id,
                             const Clock& clock);

// The complete pre-install backup taken earlier for `app_version`, so that retries of a failing
// migration keep one copy instead of adding one per start. Complete means: a pre-install-* folder
// whose manifest.json (written last, atomically) reads as a manifest of that version, and whose
// copies still hold the files and bytes the manifest recorded. A folder without its manifest (a
// backup cut short) or with a copy changed since never counts. The newest such folder wins.
std::optional<Backup> find_complete_backup(const fs::path& backups_dir, const std::string& app_version);

}  // namespace vorendale::user_data_compat
