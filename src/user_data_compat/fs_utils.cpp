/*
 * Turns paths into printable text and tests or creates folders, handing file-system errors back as
 * values instead of exceptions.
 */
#include "user_data_compat/fs_utils.h"

#include <sys/stat.h>

#include <system_error>

#include <fmt/format.h>

#include "common/unicode.h"

namespace vorendale::user_data_compat {

std::string display_text(const fs::path& path) { return unicode::make_valid_utf8(path.native()); }

bool is_folder(const fs::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

Result<void> create_folder(const fs::path& path) {
  std::error_code ec;
  // The return value is false for an existing folder too, so only the error code tells a failure.
  fs::create_directories(path, ec);
  if (ec) return fail(fmt::format("Failed to create {}: {}", display_text(path), ec.message()));
  return {};
}

}  // namespace vorendale::user_data_compat
