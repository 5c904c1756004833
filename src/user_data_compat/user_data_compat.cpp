/*
 * Wraps the migration in its bookkeeping: it prepares the folders, decides from the stored state
 * whether work is due, and records how the run ended. The folders are created first because the
 * journal and the state file live in them. The state is saved as "discovering" before `migrate`
 * starts, so a run cut short there is not "ready" and the next start tries again.
 */
#include "user_data_compat/user_data_compat.h"

#include "common/paths.h"
#include "user_data_compat/event_log.h"
#include "user_data_compat/fs_utils.h"
#include "user_data_compat/migration.h"
#include "user_data_compat/state.h"
#include "user_data_compat/version.h"

namespace vorendale::user_data_compat {

RunInputs system_inputs() {
  // One lookup fills both the data and local-data fields; `legacy_roots` later drops the repeat.
  const auto app_data = paths::app_data_dir();
  return RunInputs{paths::home_dir(),
                   KnownDirs{paths::home_dir(), paths::app_config_dir(), app_data, app_data},
                   std::string(kAppVersion), system_clock()};
}

Result<void> run() { return run_with(system_inputs()); }

Result<void> run_with(const RunInputs& inputs) {
  if (!inputs.home) return fail("Unable to determine home directory");
  const RuntimePaths paths = RuntimePaths::from_home(*inputs.home);
  for (const auto& folder : paths.folders()) {
    if (auto created = create_folder(folder); !created) return created;
  }

  const std::string& version = inputs.app_version;
  const std::string migration_id = time::utc_format(inputs.clock(), "%Y%m%d-%H%M%S");
  json::Json started = json::Json::object();
  started["version"] = version;
  write_event(paths.logs_dir, "migration.started", migration_id, std::move(started), inputs.clock);

  // The empty state of a missing or unusable file is not "ready", so it leads to a full run.
  MigrationState state = load_state(paths.state_file()).value_or(MigrationState{});
  if (state.app_version == version && state.status == kStatusReady) {
    json::Json skipped = json::Json::object();
    skipped["reason"] = "already_ready_for_version";
    // This event carries the stored run's id, not the new one that "migration.started" was given.
    write_event(paths.logs_dir, "migration.skipped", state.migration_id, std::move(skipped), inputs.clock);
    return {};
  }

  state.app_version = version;
  state.migration_id = migration_id;
  state.status = kStatusDiscovering;
  // `discovered_sources` and `last_success_at` are not reset here.
  state.completed_backups.clear();
  state.completed_migrations.clear();
  state.last_failure.reset();
  if (auto saved = persist_state(paths.state_file(), state); !saved) return saved;

  auto migrated = migrate(inputs.known, paths, state, migration_id, version, inputs.clock);
  if (migrated) return {};
  state.status = kStatusFailedRecoverable;
  state.last_failure = migrated.error();
  (void)persist_state(paths.state_file(), state);  // the failure is reported either way
  json::Json failed = json::Json::object();
  failed["error"] = migrated.error();
  write_event(paths.logs_dir, "migration.failed", migration_id, std::move(failed), inputs.clock);
  return migrated;
}

}  // namespace vorendale::user_data_compat
