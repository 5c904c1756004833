/*
 * Defines where the skill runtime keeps its folders and files, creates the folders, shortens paths
 * for display and provides the lock shared by skills operations. Building the paths touches no
 * disk, so the folders must be created separately before anything is written into them.
 */
#include "skills_registry/runtime_paths.h"

#include <fmt/format.h>

#include "common/paths.h"
#include "common/unicode.h"

namespace vorendale::skills_registry {

SkillRuntimePaths SkillRuntimePaths::from_home(const fs::path& home) {
  SkillRuntimePaths paths;
  paths.root_dir = home / ".vorendale";
  paths.skills_dir = paths.root_dir / "skills";
  paths.inactive_skills_dir = paths.root_dir / "inactive-skills";
  paths.backups_dir = paths.root_dir / "skills-backups";
  paths.installs_dir = paths.root_dir / "tmp" / "skill-installs";
  paths.logs_dir = paths.root_dir / "logs";
  paths.registry_path = paths.root_dir / "skills-registry.json";
  paths.transaction_log_path = paths.logs_dir / "skill-transactions.log";
  paths.seed_state_path = paths.root_dir / "builtin-seed-state.json";
  return paths;
}

Result<void> SkillRuntimePaths::ensure_base_dirs(bool with_skills_dir) const {
  for (const fs::path* dir :
       {&root_dir, &skills_dir, &inactive_skills_dir, &backups_dir, &installs_dir, &logs_dir}) {
    // Compares addresses, not path text, to recognise the skills folder. In the layout above no
    // other listed folder lies inside it, so skipping it really leaves it uncreated.
    if (dir == &skills_dir && !with_skills_dir) continue;
    std::error_code ec;
    fs::create_directories(*dir, ec);
    // create_directories reports an existing non-folder at the path as success on some versions.
    if (!ec && !fs::is_directory(*dir, ec)) ec = std::make_error_code(std::errc::file_exists);
    if (ec) return fail(fmt::format("Failed to create {}: {}", dir->string(), ec.message()));
  }
  return {};
}

namespace runtime_paths {

std::string to_display_path(const fs::path& path, const fs::path& home) {
  // Compares whole components, not characters. With home /home/user, the path /home/user/skills/a
  // becomes "~/skills/a", while /home/username/a differs at its second name and is returned in
  // full. An empty home matches nothing.
  auto path_it = path.begin();
  bool under_home = !home.empty();
  for (auto home_it = home.begin(); under_home && home_it != home.end(); ++home_it) {
    // A trailing separator of the home folder shows as an empty last component.
    if (home_it->empty() && std::next(home_it) == home.end()) break;
    if (path_it == path.end() || *path_it != *home_it)
      under_home = false;
    else
      ++path_it;
  }
  if (!under_home) return unicode::make_valid_utf8(path.native());
  fs::path rest;
  for (; path_it != path.end(); ++path_it) rest /= *path_it;
  return "~/" + unicode::make_valid_utf8(rest.native());
}

}  // namespace runtime_paths

std::unique_lock<std::recursive_mutex> lock_runtime() {
  // One mutex for the whole process, created on the first call; the language makes that
  // initialisation thread-safe. The caller must keep the returned lock in a named variable,
  // because a temporary would release it at the end of the statement.
  static std::recursive_mutex mutex;
  return std::unique_lock(mutex);
}

Result<fs::path> require_home_dir() {
  auto home = paths::home_dir();
  if (!home) return fail("Unable to determine home directory");
  return *home;
}

}  // namespace vorendale::skills_registry
