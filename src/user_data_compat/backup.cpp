/*
 * Copies the sources into a new folder below the backups folder, describes them in manifest.json,
 * and can find such a backup again. create_backup writes the manifest last, so a folder where
 * copying failed has none and find_complete_backup passes over it. The search goes by name from
 * newest to oldest and compares the recorded file counts and sizes with the copies on disk. Both
 * sides depend on the same name prefix, manifest file name and BackupManifest record, so these
 * must change together.
 */
#include "user_data_compat/backup.h"

#include <algorithm>
#include <map>
#include <optional>

#include <fmt/format.h>

#include "common/files.h"
#include "common/json.h"
#include "user_data_compat/copy.h"
#include "user_data_compat/fs_utils.h"

namespace vorendale::user_data_compat {

namespace {

// The plain name, or the plain name with the first free counter "-1", "-2", …
std::string free_backup_name(const fs::path& backups_dir, const std::string& plain) {
  // With "x" and "x-1" already present the result is "x-2". Anything at the path counts as taken,
  // not just a folder.
  std::string name = plain;
  for (std::uint64_t counter = 1; path_exists(backups_dir / name); ++counter)
    name = fmt::format("{}-{}", plain, counter);
  return name;
}

std::optional<std::string> optional_path(const std::optional<fs::path>& path) {
  if (!path) return std::nullopt;
  return display_text(*path);
}

bool is_sqlite_sidecar(const std::string& name) {
  return name.ends_with(".db-wal") || name.ends_with(".db-shm");
}

// Looks only under the key "legacy-db" and returns bare file names. They come from the source
// list, so a name may appear even when its file was absent and nothing was copied.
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

constexpr std::string_view kBackupPrefix = "pre-install-";

// The backup of `folder` when its manifest reads, names `app_version` and every copy still measures
// what the manifest recorded. Two entries may share a copy (the same name under one key): the later
// one replaced the earlier, so only the last entry of each copy is measured.
std::optional<Backup> complete_backup(const fs::path& folder, const std::string& app_version) {
  auto text = files::read_text(folder / "manifest.json");
  if (!text) return std::nullopt;
  auto value = json::parse(*text);
  if (!value) return std::nullopt;
  auto manifest = record::read<BackupManifest>(*value);
  if (!manifest || manifest->app_version != app_version) return std::nullopt;
  std::map<std::string, Stats> recorded;
  for (const auto& entry : manifest->entries)
    recorded.insert_or_assign(entry.backup_path, Stats{entry.file_count, entry.total_size});
  // Copies are measured at the path the manifest recorded, not relative to folder. If 3 files were
  // recorded and 2 remain, the backup is rejected; a manifest without entries has nothing to
  // measure and passes.
  for (const auto& [copy, stats] : recorded) {
    auto measured = collect_stats(fs::path(copy));
    if (!measured || *measured != stats) return std::nullopt;
  }
  return Backup{display_text(folder.filename()), std::move(manifest->entries)};
}

}  // namespace

std::optional<Backup> find_complete_backup(const fs::path& backups_dir, const std::string& app_version) {
  std::vector<fs::path> folders;
  std::error_code ec;
  // A missing backups folder sets ec and yields no candidates, so the result is none rather than
  // an error. An error midway ends the listing, and the folders found so far are still tried.
  for (fs::directory_iterator it(backups_dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().filename().native().starts_with(kBackupPrefix) && is_folder(it->path()))
      folders.push_back(it->path());
  }
  // Names carry their local start time: in reverse byte order the newest comes first.
  std::sort(folders.rbegin(), folders.rend());
  // Stops at the first complete backup, so older ones are not measured.
  for (const auto& folder : folders) {
    if (auto backup = complete_backup(folder, app_version)) return backup;
  }
  return std::nullopt;
}

Result<Backup> create_backup(const fs::path& backups_dir, const KnownDirs& known, const SourceMap& sources,
                             const std::string& app_version, const std::string& migration_id,
                             const Clock& clock) {
  Backup backup;
  backup.name = free_backup_name(backups_dir,
                                 time::local_format(clock(), fmt::format("{}%Y%m%d-%H%M%S", kBackupPrefix)));
  const fs::path folder = backups_dir / backup.name;
  if (auto created = create_folder(folder); !created) return fail(created.error());

  // Each source lands in a subfolder named after its key, which keeps equal file names under
  // different keys apart. Under one key, a later source of the same name overwrites the earlier
  // copy, though both keep their entries.
  for (const auto& [key, paths] : sources) {
    for (const auto& source : paths) {
      fs::path target = folder / key;
      // A path ending in a separator has no file name; its content goes directly into the key's
      // folder.
      if (source.has_filename()) target /= source.filename();
      auto copied = copy_path_if_exists(source, target, /*overwrite=*/true);
      if (!copied) return fail(copied.error());
      // A source that does not exist is skipped without an entry, so the manifest lists only what
      // was copied.
      if (!*copied) continue;
      backup.entries.push_back(ManifestEntry{display_text(source), display_text(target),
                                             (*copied)->file_count, (*copied)->total_size});
    }
  }

  BackupManifest manifest_record;
  manifest_record.app_config_path = optional_path(known.app_config);
  manifest_record.app_data_path = optional_path(known.app_data);
  manifest_record.app_local_data_path = optional_path(known.app_local_data);
  manifest_record.app_version = app_version;
  manifest_record.backup_root = display_text(folder);
  // The clock is read again after copying, so this UTC time can be later than the local time in
  // the folder's name.
  manifest_record.backup_time = time::rfc3339_utc(clock());
  manifest_record.entries = backup.entries;
  manifest_record.home_path = optional_path(known.home);
  manifest_record.migration_id = migration_id;
  manifest_record.sqlite_sidecars = sqlite_sidecars(sources);
  const json::OrderedJson manifest = record::write(manifest_record);

  const fs::path manifest_path = folder / "manifest.json";
  // Written atomically, so a reader finds either no manifest or a whole one.
  if (auto written = files::write_atomically(manifest_path, json::dump_pretty(manifest)); !written)
    return fail(fmt::format("Failed to write backup manifest: {}", written.error().reason));
  return backup;
}

}  // namespace vorendale::user_data_compat
