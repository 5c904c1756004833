/*
 * Locates the folder of the running executable and turns the callback form of opening a path into
 * one that blocks.
 */
#include "common/app_handle.h"

#include <cstdlib>
#include <future>
#include <memory>

#include <fmt/format.h>

namespace vorendale {

namespace fs = std::filesystem;

Result<fs::path> program_dir() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return fail(fmt::format("Failed to find the program's folder: {}", ec.message()));
  return exe.parent_path();
}

Result<fs::path> default_resource_dir() {
  if (const char* dir = std::getenv("VORENDALE_RESOURCE_DIR"); dir != nullptr && *dir != '\0')
    return fs::path(dir);
  return program_dir();
}

Result<void> AppHandle::open_with_system_and_wait(const std::string& path_or_url) {
  auto outcome = std::make_shared<std::promise<Result<void>>>();
  auto result = outcome->get_future();
  // The shared pointer lets the copyable std::function carry a move-only promise, and keeps that
  // promise alive until the callback has run.
  open_with_system(path_or_url, [outcome](Result<void> opened) { outcome->set_value(std::move(opened)); });
  return result.get();
}

}  // namespace vorendale
