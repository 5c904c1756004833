/*
 * Turns request text into a real path and then compares it with the allowed folders; links are
 * resolved before the comparison, so a link inside the home folder that leads elsewhere is judged
 * by its target.
 */
#include "path_guard.h"

#include <fmt/format.h>

#include "common/paths.h"

namespace vorendale::api {

namespace {

// The real location: the longest existing prefix with its links resolved, the rest kept as written.
fs::path real_location(const fs::path& path) {
  std::error_code ec;
  fs::path canonical = fs::weakly_canonical(path, ec);
  return ec ? path : canonical;
}

}  // namespace

bool is_within(const fs::path& path, const fs::path& base) {
  auto p = path.begin();
  for (auto b = base.begin(); b != base.end(); ++b) {
    if (b->empty()) continue;  // a trailing separator
    // Whole components must match, so "/home/ab" is not within "/home/a".
    if (p == path.end() || *p != *b) return false;
    ++p;
  }
  return true;
}

Result<fs::path> resolve_user_path(std::string_view text, bool expand_home) {
  if (text.empty()) return fail("Path is required");
  if (text.find('\0') != std::string_view::npos) return fail("Path is outside the allowed folders");
  const auto home = paths::home_dir();
  fs::path path{std::string(text)};
  if (expand_home && home && (text == "~" || text.starts_with("~/"))) {
    // Both "~" and "~/" give the home folder itself.
    path = *home / std::string(text.size() > 2 ? text.substr(2) : "");
  }
  if (!path.is_absolute()) return fail(fmt::format("Path must be absolute: {}", text));
  const fs::path normal = real_location(paths::lexically_absolute(path));
  // The bases are resolved the same way as the path; otherwise a home folder reached through a
  // link would not match.
  const fs::path bases[] = {home ? real_location(*home) : fs::path(), real_location(paths::temp_dir())};
  for (const auto& base : bases) {
    // A base of "/" is skipped because it would admit every path.
    if (!base.empty() && base != "/" && is_within(normal, base)) return normal;
  }
  return fail(fmt::format("Path is outside the allowed folders: {}", text));
}

}  // namespace vorendale::api
