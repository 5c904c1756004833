/*
 * Builds the data folder layout from a home folder and reduces the places of earlier versions to
 * distinct ones, comparing paths as text.
 */
#include "user_data_compat/runtime_paths.h"

#include <algorithm>

#include "user_data_compat/fs_utils.h"

namespace vorendale::user_data_compat {

RuntimePaths RuntimePaths::from_home(const fs::path& home) {
  const fs::path root = home / ".vorendale";
  return RuntimePaths{root,       root / "logs", root / "backups", root / "migrations", root / "knowledge",
                      root / "db"};
}

std::vector<fs::path> RuntimePaths::folders() const {
  return {data_root, logs_dir, backups_dir, migrations_dir, knowledge_dir, db_dir};
}

std::vector<std::reference_wrapper<const fs::path>> KnownDirs::legacy_roots() const {
  // The references point into this object's own optionals, so the list must not outlive it.
  std::vector<std::reference_wrapper<const fs::path>> roots;
  for (const auto* dir : {&app_config, &app_data, &app_local_data}) {
    if (!dir->has_value()) continue;
    const bool repeated =
        std::ranges::any_of(roots, [&](const fs::path& earlier) { return paths_match(earlier, **dir); });
    // With `app_data` and `app_local_data` equal, the second is dropped.
    if (!repeated) roots.emplace_back(**dir);
  }
  return roots;
}

std::string normalize_path_key(const fs::path& path) {
  std::string key = display_text(path);
  // `C:\a` and `C:/a` thus give one key, `C:/a`.
  std::ranges::replace(key, '\\', '/');
  return key;
}

bool paths_match(const fs::path& a, const fs::path& b) {
  return normalize_path_key(a) == normalize_path_key(b);
}

}  // namespace vorendale::user_data_compat
