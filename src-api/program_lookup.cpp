/*
 * Walks the folders of PATH for an executable and asks a program for its version, giving no value
 * instead of an error when either fails.
 */
#include "program_lookup.h"

#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "common/process.h"

namespace vorendale::api {

std::optional<std::filesystem::path> find_on_path(const std::string& name) {
  const char* path = std::getenv("PATH");
  // A name with a slash would be a path of its own and could leave the folder being searched.
  if (path == nullptr || name.empty() || name.find('/') != std::string::npos) return std::nullopt;
  std::string_view rest(path);
  while (true) {
    const auto colon = rest.find(':');
    const std::string_view dir = rest.substr(0, colon);
    // Empty entries are skipped: "/usr/bin::/bin" tests two folders, not the current one.
    if (!dir.empty()) {
      const std::filesystem::path candidate = std::filesystem::path(std::string(dir)) / name;
      std::error_code ec;
      // Folders usually carry the execute bit too, so access alone would accept them.
      if (std::filesystem::is_regular_file(candidate, ec) && ::access(candidate.c_str(), X_OK) == 0)
        return candidate;
    }
    if (colon == std::string_view::npos) return std::nullopt;
    rest.remove_prefix(colon + 1);
  }
}

std::optional<std::string> program_version(const std::filesystem::path& program) {
  process::RunOptions options;
  options.timeout = std::chrono::milliseconds(5000);
  options.max_output_bytes = 64 * 1024;
  auto out = process::run({program.string(), "--version"}, options);
  if (!out || !out->success()) return std::nullopt;
  // Without a newline the whole output is the line; "v1.2\r\n" ends up as "v1.2".
  std::string line = out->stdout_text.substr(0, out->stdout_text.find('\n'));
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
  if (line.empty()) return std::nullopt;
  return line;
}

}  // namespace vorendale::api
