/*
 * Copies folder trees and tests folders for content, with file-system failures returned as values
 * rather than thrown.
 */
#include "skills_registry/fs_utils.h"

namespace vorendale::skills_registry::fs_utils {

Result<void> copy_dir_recursively(const fs::path& source, const fs::path& target) {
  std::error_code ec;
  fs::create_directories(target, ec);
  if (ec) return fail(ec.message());
  fs::directory_iterator it(source, ec);
  if (ec) return fail(ec.message());
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    const fs::path from = it->path();
    const fs::path to = target / from.filename();
    // Does not follow links, so a link to a folder goes to copy_file instead of recursing, and a
    // loop of links cannot trap the copy.
    const fs::file_status status = it->symlink_status(ec);
    if (ec) return fail(ec.message());
    if (fs::is_directory(status)) {
      if (auto copied = copy_dir_recursively(from, to); !copied) return copied;
    } else {
      fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
      if (ec) return fail(ec.message());
    }
  }
  // A failed increment makes the iterator the end iterator, so its error shows only after the
  // loop.
  if (ec) return fail(ec.message());
  return {};
}

bool dir_has_entries(const fs::path& dir) {
  std::error_code ec;
  fs::directory_iterator it(dir, ec);
  return !ec && it != fs::directory_iterator();
}

}  // namespace vorendale::skills_registry::fs_utils
