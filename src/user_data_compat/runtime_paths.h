#pragma once
// The folders the migration works with: its own under the data folder, and the places where
// earlier versions kept their data.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vorendale::user_data_compat {

namespace fs = std::filesystem;

struct RuntimePaths {
  fs::path data_root;       // ~/.vorendale
  fs::path logs_dir;        // data root / logs
  fs::path backups_dir;     // data root / backups
  fs::path migrations_dir;  // data root / migrations
  fs::path knowledge_dir;   // data root / knowledge
  fs::path db_dir;          // data root / db

  static RuntimePaths from_home(const fs::path& home);
  // The six folders in the order they are created.
  std::vector<fs::path> folders() const;
  fs::path state_file() const { return migrations_dir / "state.json"; }
};

// Where earlier versions may have kept data; a folder that could not be resolved is absent.
struct KnownDirs {
  std::optional<fs::path> home;
  std::optional<fs::path> app_config;
  std::optional<fs::path> app_data;
  std::optional<fs::path> app_local_data;

  // The legacy roots: configuration, data and local-data folder, in this order, without the absent
  // ones and without a folder whose path key repeats an earlier one. The home folder is never one.
  std::vector<std::reference_wrapper<const fs::path>> legacy_roots() const;
};

// The text that decides whether two paths are the same: the display text with every "\" turned
// into "/". Case, trailing separators, "." and ".." and links are left as they are.
std::string normalize_path_key(const fs::path& path);
bool paths_match(const fs::path& a, const fs::path& b);

}  // namespace vorendale::user_data_compat
