#pragma once
// Where the skill runtime lives under the data folder, and paths as the registry stores them.
#include <filesystem>
#include <mutex>
#include <string>

#include "common/result.h"

namespace vorendale::skills_registry {

namespace fs = std::filesystem;

struct SkillRuntimePaths {
  fs::path root_dir;              // ~/.vorendale
  fs::path skills_dir;            // root/skills
  fs::path inactive_skills_dir;   // root/inactive-skills
  fs::path backups_dir;           // root/skills-backups
  fs::path installs_dir;          // root/tmp/skill-installs
  fs::path logs_dir;              // root/logs
  fs::path registry_path;         // root/skills-registry.json
  fs::path transaction_log_path;  // logs/skill-transactions.log
  fs::path seed_state_path;       // root/builtin-seed-state.json

  // Pure path arithmetic; touches no file.
  static SkillRuntimePaths from_home(const fs::path& home);

  // Creates the root, skills, inactive-skills, backups, staging and logs folders (with parents); the
  // skills folder only when `with_skills_dir` (a first start puts it in place whole, built-in skills
  // included). Errors: "Failed to create {path}: {reason}"; folders made before the failure stay.
  Result<void> ensure_base_dirs(bool with_skills_dir = true) const;
};

namespace runtime_paths {

// "~/rest" for a path under `home` (component by component; home itself gives "~/"), else the
// path's own text. Invalid UTF-8 is replaced.
std::string to_display_path(const fs::path& path, const fs::path& home);

}  // namespace runtime_paths

// Every skills operation holds this process-wide lock while it runs (the bootstrap included), so
// the asynchronous remote install and the main-thread commands never interleave their writes of
// the registry and the skill folders. It is recursive: operations call one another.
[[nodiscard]] std::unique_lock<std::recursive_mutex> lock_runtime();

// The home folder, or "Unable to determine home directory".
Result<fs::path> require_home_dir();

}  // namespace vorendale::skills_registry
