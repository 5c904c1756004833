#pragma once
// Copying files and folder trees into the data folder or a backup, and measuring what a path holds.
// Every test of a path follows symbolic links, so a link to a folder is copied as a real folder and
// a link to a file as a regular file with the target's content.
#include <cstdint>
#include <filesystem>
#include <optional>

#include "common/result.h"

namespace vorendale::user_data_compat {

namespace fs = std::filesystem;

struct Stats {
  std::uint64_t file_count = 0;  // entries that are not folders
  std::uint64_t total_size = 0;  // their lengths in bytes

  bool operator==(const Stats&) const = default;
};

// Copies a file or a folder tree when the source exists, then measures the target as it now stands.
// With `overwrite` off an existing target file is kept and a folder is merged file by file.
// None when the source does not exist (nothing is created then).
//
// A file is written under a temporary name beside its target and renamed into place, so an
// interrupted copy never leaves a truncated file under the final name. A folder link that leads
// back to one of its own ancestors (the root or the home folder, say) or into a folder the walk is
// already in is not followed: it is reported on standard error and the walk goes on. FIFOs,
// sockets and devices are never opened; copying one fails.
//
// Errors: "Failed to create {folder}: {reason}", "Failed to read {folder}: {reason}",
// "Failed to copy {source} to {target}: {reason}", "Failed to stat {path}: {reason}".
Result<std::optional<Stats>> copy_path_if_exists(const fs::path& source, const fs::path& target,
                                                 bool overwrite);

// The tree walk behind copy_path_if_exists. The target folder is created before the source is read.
Result<void> copy_dir_recursive(const fs::path& source, const fs::path& target, bool overwrite);

// Files and bytes under a path: 1 and its length for a file, the sum over the tree for a folder.
Result<Stats> collect_stats(const fs::path& path);
// Adds the files and bytes of the tree under `folder` to the two counters.
Result<void> collect_stats_recursive(const fs::path& folder, std::uint64_t& file_count,
                                     std::uint64_t& total_size);

// The temporary name a file is written under before it is renamed to `target`.
fs::path partial_copy_path(const fs::path& target);

}  // namespace vorendale::user_data_compat
