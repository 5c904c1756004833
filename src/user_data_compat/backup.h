#pragma once
// The pre-install backup: a full copy of everything discovery found, taken before any data of an
// earlier version is copied in, in a new folder backups/pre-install-YYYYMMDD-HHMMSS[-N] with a
// manifest.json. Nothing reads a backup back; it is there for restoring by hand.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/json.h"
#include "common/result.h"
#include "user_data_compat/clock.h"
#include "user_data_compat/discovery.h"
#include "user_data_compat/runtime_paths.h"

namespace vorendale::user_data_compat {

namespace fs = std::filesystem;

inline constexpr const char* kManifestOs = "linux";
inline constexpr const char* kInstallerType = "unknown";

struct ManifestEntry {
  std::string source_path;
  std::string backup_path;
  std::uint64_t file_count = 0;
  std::uint64_t total_size = 0;

  bool operator==(const ManifestEntry&) const = default;
};

struct Backup {
  std::string name;  // the folder's name inside the backups folder
  std::vector<ManifestEntry> entries;
};

// One entry as the manifest and the "backup.completed" event write it (keys in byte order).
json::Json entry_json(const ManifestEntry& entry);

// Copies every discovered path (keys in byte order, each list in order) into
// <backup>/<key>/<last component>, then writes manifest.json.
// Errors: "Failed to create {folder}: {reason}", the copy's messages,
// "Failed to write backup manifest: {reason}".
Result<Backup> create_backup(const fs::path& backups_dir, const KnownDirs& known, const SourceMap& sources,
                             const std::string& app_version, const std::string& migration_id,
                             const Clock& clock);

}  // namespace vorendale::user_data_compat
