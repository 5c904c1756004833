#include "common/app_handle.h"

#include <cstdlib>

#include <fmt/format.h>

namespace vorendale {

namespace fs = std::filesystem;

Result<fs::path> default_resource_dir() {
  if (const char* dir = std::getenv("VORENDALE_RESOURCE_DIR"); dir != nullptr && *dir != '\0')
    return fs::path(dir);
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return fail(fmt::format("Failed to find the program's folder: {}", ec.message()));
  return exe.parent_path();
}

}  // namespace vorendale
