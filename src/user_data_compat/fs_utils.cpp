#include "user_data_compat/fs_utils.h"

#include <sys/stat.h>

#include <cstring>
#include <system_error>

#include <fmt/format.h>

#include "common/unicode.h"

namespace vorendale::user_data_compat {

std::string display_text(const fs::path& path) { return unicode::make_valid_utf8(path.native()); }

bool path_exists(const fs::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

bool is_folder(const fs::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

Result<void> create_folder(const fs::path& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  if (ec) return fail(fmt::format("Failed to create {}: {}", display_text(path), ec.message()));
  return {};
}

std::string system_text(int error_number) { return std::generic_category().message(error_number); }

std::string reason_of(std::string_view message, std::string_view prefix) {
  if (message.starts_with(prefix)) {
    const auto rest = message.substr(prefix.size());
    if (rest.starts_with(": ")) return std::string(rest.substr(2));
  }
  return std::string(message);
}

}  // namespace vorendale::user_data_compat
