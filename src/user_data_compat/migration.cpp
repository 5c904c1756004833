/*
 * Runs one migration from start to end: discover, back up, copy legacy data, validate, mark ready.
 * Each stage saves its status in the shared state before it begins its work, and the first failure
 * ends the run with that status still in place. The backup has to finish before any legacy file is
 * copied, since it must show the data untouched. Copies mostly keep what is already in the data
 * folder, so running again after a failure fills in only what is missing. Journal events accompany
 * the steps but cannot fail them.
 */
#include "user_data_compat/migration.h"

#include <cstddef>
#include <vector>

#include <fmt/format.h>

#include "common/files.h"
#include "common/unicode.h"
#include "user_data_compat/backup.h"
#include "user_data_compat/copy.h"
#include "user_data_compat/discovery.h"
#include "user_data_compat/event_log.h"
#include "user_data_compat/fs_utils.h"

namespace vorendale::user_data_compat {

namespace {

// Holds references to all its arguments, so it must not outlive them; migrate uses it as a
// temporary within one call.
class Run {
 public:
  Run(const KnownDirs& known, const RuntimePaths& paths, MigrationState& state,
      const std::string& migration_id, const std::string& app_version, const Clock& clock)
      : known_(known),
        paths_(paths),
        state_(state),
        id_(migration_id),
        version_(app_version),
        clock_(clock) {}

  Result<void> execute() {
    const Discovery discovery = discover(known_, paths_);
    if (auto recorded = record(discovery); !recorded) return recorded;
    const SourceMap& sources = discovery.sources;
    // Data-folder items alone are enough for a backup, while copying needs a legacy find. With
    // nothing found at all, the run skips both and goes straight through validating to ready.
    if (!sources.empty()) {
      if (auto backed_up = back_up(sources); !backed_up) return backed_up;
    }
    if (discovery.legacy_found) {
      if (auto migrated = migrate_legacy(sources); !migrated) return migrated;
    }
    if (auto set = set_status(kStatusValidating); !set) return set;
    if (auto valid = validate(sources); !valid) return valid;
    // Set before the status so that the save inside set_status writes the time and the ready
    // status together.
    state_.last_success_at = time::rfc3339_utc(clock_());
    if (auto set = set_status(kStatusReady); !set) return set;
    json::Json data = json::Json::object();
    data["completedBackups"] = state_.completed_backups;
    data["completedMigrations"] = state_.completed_migrations;
    event("migration.ready", std::move(data));
    return {};
  }

 private:
  Result<void> save() { return persist_state(paths_.state_file(), state_); }

  Result<void> set_status(const char* status) {
    state_.status = status;
    return save();
  }

  void event(const char* name, json::Json data) {
    write_event(paths_.logs_dir, name, id_, std::move(data), clock_);
  }

  void data_type_completed(const std::string& data_type, const fs::path& target) {
    json::Json data = json::Json::object();
    data["dataType"] = data_type;
    data["target"] = display_text(target);
    event("migration.data_type.completed", std::move(data));
    // Only collected here; the state receives these names once every copy has succeeded, so a run
    // that fails midway adds none of them to completed_migrations.
    migrated_.push_back(data_type);
  }

  Result<void> record(const Discovery& discovery) {
    state_.discovered_sources = stored_sources(discovery.sources);
    if (auto saved = save(); !saved) return saved;
    event("migration.discovered", discovered_event_data(discovery));
    return {};
  }

  // A retry of a migration that failed for this version keeps the complete backup taken before its
  // first attempt: that copy shows the data as it was before anything was migrated.
  Result<void> back_up(const SourceMap& sources) {
    if (auto set = set_status(kStatusBackingUp); !set) return set;
    // The search comes before any new folder is made, and create_backup runs only when it finds
    // nothing.
    auto kept = find_complete_backup(paths_.backups_dir, version_);
    auto backup = kept ? Result<Backup>(std::move(*kept))
                       : create_backup(paths_.backups_dir, known_, sources, version_, id_, clock_);
    if (!backup) return fail(backup.error());
    state_.completed_backups.push_back(backup->name);
    if (auto saved = save(); !saved) return saved;
    json::Json data = json::Json::object();
    data["backupDir"] = backup->name;
    data["entries"] = json::Json(record::to_json(backup->entries));
    event("backup.completed", std::move(data));
    return {};
  }

  Result<void> migrate_legacy(const SourceMap& sources) {
    if (auto set = set_status(kStatusMigrating); !set) return set;
    if (const auto found = sources.find("legacy-knowledge"); found != sources.end()) {
      for (const auto& source : found->second) {
        // Overwrite is off, so the roots merge into one folder and the earlier one wins. If two
        // roots both hold a.md, the first root's copy stays and the second adds only files still
        // missing. Files already in the present folder are kept as well.
        if (auto copied = copy_path_if_exists(source, paths_.knowledge_dir, false); !copied) {
          return fail(copied.error());
        }
      }
      data_type_completed("knowledge", paths_.knowledge_dir);
    }
    if (const auto found = sources.find("legacy-db"); found != sources.end()) {
      if (auto copied = copy_databases(found->second); !copied) return copied;
      data_type_completed("db", paths_.db_dir);
    }
    for (const auto& [key, document] :
         {std::pair{"legacy-agents.md", "AGENTS.md"}, {"legacy-soul.md", "SOUL.md"}}) {
      const auto found = sources.find(key);
      if (found == sources.end()) continue;
      // Only the first root's document is used; those of later roots are in the backup but are not
      // copied into the data folder.
      if (auto copied = copy_document(found->second.front(), document); !copied) return copied;
    }
    state_.completed_migrations.insert(state_.completed_migrations.end(), migrated_.begin(), migrated_.end());
    return save();
  }

  // Each legacy database comes with the -wal and -shm files found beside it. They belong together: the
  // side files are copied only in the run that copies their database (a later one would pair a new
  // journal with an old copy) and before it, so that the database's arrival marks the group complete.
  Result<void> copy_databases(const std::vector<fs::path>& list) {
    // Each pass handles one database and the side files right behind it. For a list of database,
    // -wal, -shm, database, the first pass has head 0 and end 3, the second head 3 and end 4.
    // Databases from different roots share a file name and so a target: once the first is in
    // place, the second pass copies nothing.
    for (std::size_t head = 0; head < list.size();) {
      std::size_t end = head + 1;
      while (end < list.size() && is_side_file(list[end])) ++end;
      for (std::size_t i = head; i < end; ++i) {
        if (!list[i].has_filename()) return fail(fmt::format("Invalid DB path: {}", display_text(list[i])));
      }
      const fs::path database_target = paths_.db_dir / list[head].filename();
      if (!path_exists(database_target)) {
        for (std::size_t i = head + 1; i < end; ++i) {
          // Overwrite is on because the database is not there yet, so a side file already at the
          // target may be left from an interrupted run and must give way to the one that belongs
          // to this database.
          if (auto copied = copy_path_if_exists(list[i], paths_.db_dir / list[i].filename(), true); !copied) {
            return fail(copied.error());
          }
        }
      }
      // With overwrite off an existing database is kept, and a new one is flushed to disk before
      // it gets its final name, which later runs take as proof of a finished copy.
      if (auto copied = copy_path_if_exists(list[head], database_target, false); !copied)
        return fail(copied.error());
      head = end;
    }
    return {};
  }

  static bool is_side_file(const fs::path& path) {
    // Must be a copy, not a reference: native() refers into the temporary path that filename()
    // returns, which is gone after this statement.
    const auto name = path.filename().native();
    return name.ends_with(".db-wal") || name.ends_with(".db-shm");
  }

  // A prompt document of an earlier version lands only where the data folder's one is missing or blank.
  Result<void> copy_document(const fs::path& source, const std::string& document) {
    const fs::path target = paths_.data_root / document;
    if (path_exists(target)) {
      auto text = files::read_file(target);
      if (!text) return fail(fmt::format("Failed to read {}: {}", display_text(target), text.error().reason));
      // Text that cannot be decoded cannot be judged blank, so the run stops here instead of
      // overwriting it.
      if (!unicode::is_valid_utf8(*text)) {
        return fail(fmt::format("Failed to read {}: the file is not valid UTF-8 text", display_text(target)));
      }
      // A document with content wins over the legacy one; no event is written and the document is
      // not listed as migrated.
      if (!unicode::is_blank(*text)) return {};
    }
    // Overwrite must be on, since a blank target still exists and would otherwise be kept.
    if (auto copied = copy_path_if_exists(source, target, true); !copied) return fail(copied.error());
    data_type_completed(document, target);
    return {};
  }

  // Checks only that the targets exist, not what they hold. A target that was there before the run
  // passes too, which fits copying that leaves existing files alone.
  Result<void> validate(const SourceMap& sources) {
    if (sources.empty()) return {};
    if (sources.contains("legacy-knowledge") && !path_exists(paths_.knowledge_dir)) {
      return fail(fmt::format("Knowledge migration validation failed: {} missing",
                              display_text(paths_.knowledge_dir)));
    }
    const fs::path database = paths_.db_dir / "vorendale.db";
    if (sources.contains("legacy-db") && !path_exists(database)) {
      return fail(fmt::format("DB migration validation failed: {} missing", display_text(database)));
    }
    return {};
  }

  const KnownDirs& known_;
  const RuntimePaths& paths_;
  MigrationState& state_;
  const std::string& id_;
  const std::string& version_;
  const Clock& clock_;
  std::vector<std::string> migrated_;  // this run's data types, in the order their copies finished
};

}  // namespace

// Changes the caller's state in place; after an error it still holds the status of the stage that
// failed, along with whatever earlier stages recorded.
Result<void> migrate(const KnownDirs& known, const RuntimePaths& paths, MigrationState& state,
                     const std::string& migration_id, const std::string& app_version, const Clock& clock) {
  return Run(known, paths, state, migration_id, app_version, clock).execute();
}

}  // namespace vorendale::user_data_compat
