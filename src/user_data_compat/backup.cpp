#include "user_data_compat/backup.h"

#include <optional>

#include <fmt/format.h>

#include "common/files.h"
#include "user_data_compat/copy.h"
#include "user_data_compat/event_log.h"
#include "user_data_compat/fs_utils.h"

namespace vorendale::user_data_compat {

namespace {

// The plain name, or the plain name with the first free counter "-1", "-2", …
std::string free_backup_name(const fs::path& backups_dir, const std::string& plain) {
  std::string name = plain;
  for (std::uint64_t counter = 1; path_exists(backups_dir / name); ++counter)
    name = fmt::format("{}-{}", plain, counter);
  return name;
}

json::Json optional_path(const std::optional<fs::path>& path) {
  return path ? json::Json(display_text(*path)) : json::Json(nullptr);
}

bool is_sqlite_sidecar(const std::string& name) {
  return name.ends_with(".db-wal") || name.ends_with(".db-shm");
}

std::vector<std::string> sqlite_sidecars(const SourceMap& sources) {
  std::vector<std::string> names;
  const auto found = sources.find("legacy-db");
  if (found == sources.end()) return names;
  for (const auto& path : found->second) {
    if (!path.has_filename()) continue;
    std::string name = display_text(path.filename());
    if (is_sqlite_sidecar(name)) names.push_back(std::move(name));
  }
  return names;
}

}  // namespace

json::Json entry_json(const ManifestEntry& entry) {
  json::Json out = json::Json::object();
  out["backup_path"] = entry.backup_path;
  out["file_count"] = entry.file_count;
  out["source_path"] = entry.source_path;
  out["total_size"] = entry.total_size;
  return out;
}

Result<Backup> create_backup(const fs::path& backups_dir, const KnownDirs& known, const SourceMap& sources,
                             const std::string& app_version, const std::string& migration_id,
                             const Clock& clock) {
  Backup backup;
  backup.name = free_backup_name(backups_dir, time::local_format(clock(), "pre-install-%Y%m%d-%H%M%S"));
  const fs::path folder = backups_dir / backup.name;
  if (auto created = create_folder(folder); !created) return fail(created.error());

  for (const auto& [key, paths] : sources) {
    for (const auto& source : paths) {
      fs::path target = folder / key;
      if (source.has_filename()) target /= source.filename();
      auto copied = copy_path_if_exists(source, target, /*overwrite=*/true);
      if (!copied) return fail(copied.error());
      if (!*copied) continue;
      backup.entries.push_back(ManifestEntry{display_text(source), display_text(target),
                                             (*copied)->file_count, (*copied)->total_size});
    }
  }

  json::Json entries = json::Json::array();
  for (const auto& entry : backup.entries) entries.push_back(entry_json(entry));
  json::Json manifest = json::Json::object();
  manifest["appConfigPath"] = optional_path(known.app_config);
  manifest["appDataPath"] = optional_path(known.app_data);
  manifest["appLocalDataPath"] = optional_path(known.app_local_data);
  manifest["appVersion"] = app_version;
  manifest["backupRoot"] = display_text(folder);
  manifest["backupTime"] = time::rfc3339_utc(clock());
  manifest["entries"] = std::move(entries);
  manifest["homePath"] = optional_path(known.home);
  manifest["installerType"] = kInstallerType;
  manifest["migrationId"] = migration_id;
  manifest["os"] = kManifestOs;
  manifest["osRelease"] = kPlatformFamily;
  manifest["sqliteSidecars"] = sqlite_sidecars(sources);

  const fs::path manifest_path = folder / "manifest.json";
  if (auto written = files::write_atomically(manifest_path, json::dump_pretty(manifest)); !written)
    return fail(fmt::format("Failed to write backup manifest: {}", written.error().reason));
  return backup;
}

}  // namespace vorendale::user_data_compat
