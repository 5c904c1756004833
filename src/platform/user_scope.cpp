// The permission checks as the running program makes them: the compiled-in set and the user's own
// folders.
#include "common/paths.h"
#include "platform/permissions.h"

namespace vorendale::permissions {

ScopeFolders scope_folders_from_environment() {
  return ScopeFolders{
      .home = paths::home_dir(),
      .temp = paths::temp_dir(),
      .download = paths::xdg_user_dir("DOWNLOAD"),
      .desktop = paths::xdg_user_dir("DESKTOP"),
      .document = paths::xdg_user_dir("DOCUMENTS"),
  };
}

Result<fs::path> check_fs_path(std::string_view command, std::string_view path) {
  return check_fs_path(compiled_permission_set(), scope_folders_from_environment(), command, path);
}

Result<void> check_http_url(std::string_view command, std::string_view url) {
  return check_http_url(compiled_permission_set(), command, url);
}

Result<void> check_opener_url(std::string_view command, std::string_view url) {
  return check_opener_url(compiled_permission_set(), command, url);
}

}  // namespace vorendale::permissions
