/*
 * Works out folder locations from environment variables first and falls back to the password
 * database or fixed defaults. Nearly every folder lookup starts from home_dir, and a missing home
 * is passed on as an empty optional instead of an invented path. The functions keep no cached
 * state, so a change to the environment shows up at the next call. The path helpers at the end
 * work on the text of paths and do not check that anything exists.
 */
#include "common/paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <vector>

namespace vorendale::paths {

namespace {

// A variable set to the empty string counts as unset, so callers move on to their fallback.
std::optional<std::string> env_nonempty(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

// The non-empty components of a path ("/home/a/" and "/home/a" give the same list).
std::vector<std::string> components(const fs::path& path) {
  // The root "/" stays as a component of its own, so "/home/a" gives "/", "home", "a". A trailing
  // slash yields an empty last part, which is dropped.
  std::vector<std::string> out;
  for (const auto& part : path) {
    std::string s = part.string();
    if (!s.empty()) out.push_back(std::move(s));
  }
  return out;
}

// The folder under `base` named by ${var}, else base/default_rest.
std::optional<fs::path> xdg_base(const char* var, const char* default_rest) {
  // A relative value is ignored as if the variable were unset, so the result does not depend on
  // the current folder.
  if (auto value = env_nonempty(var); value && fs::path(*value).is_absolute()) return fs::path(*value);
  auto home = home_dir();
  if (!home) return std::nullopt;
  return *home / default_rest;
}

}  // namespace

std::optional<fs::path> home_dir() {
  if (auto home = env_nonempty("HOME")) return fs::path(*home);
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf returns -1 when the system states no limit, so a starting size is chosen here.
  if (size <= 0) size = 16384;
  std::vector<char> buffer(static_cast<std::size_t>(size));
  struct passwd pwd {};
  struct passwd* result = nullptr;
  while (true) {
    const int rc = ::getpwuid_r(::getuid(), &pwd, buffer.data(), buffer.size(), &result);
    // ERANGE means the entry did not fit. The buffer doubles until it reaches 1 MiB, after which
    // the lookup gives up.
    if (rc == ERANGE && buffer.size() < (1u << 20)) {
      buffer.resize(buffer.size() * 2);
      continue;
    }
    break;
  }
  // A null result covers both a failed lookup and a user without an entry. pw_dir points into the
  // local buffer, so the path must be built before returning.
  if (result == nullptr || result->pw_dir == nullptr || *result->pw_dir == '\0') return std::nullopt;
  return fs::path(result->pw_dir);
}

fs::path temp_dir() {
  if (auto tmp = env_nonempty("TMPDIR")) return fs::path(*tmp);
  return fs::path("/tmp");
}

std::optional<fs::path> data_dir() {
  auto home = home_dir();
  if (!home) return std::nullopt;
  return *home / ".vorendale";
}

std::optional<fs::path> app_config_dir() {
  auto base = xdg_base("XDG_CONFIG_HOME", ".config");
  if (!base) return std::nullopt;
  return *base / kAppIdentifier;
}

std::optional<fs::path> app_data_dir() {
  auto base = xdg_base("XDG_DATA_HOME", ".local/share");
  if (!base) return std::nullopt;
  return *base / kAppIdentifier;
}

std::optional<fs::path> xdg_user_dir(const std::string& name) {
  auto home = home_dir();
  if (!home) return std::nullopt;

  // user-dirs.dirs: lines XDG_<NAME>_DIR="$HOME/rest" or XDG_<NAME>_DIR="/absolute".
  if (auto config = xdg_base("XDG_CONFIG_HOME", ".config")) {
    // A missing file leaves the stream failed, so the loop body never runs and the defaults below
    // apply.
    std::ifstream in(*config / "user-dirs.dirs");
    const std::string key = "XDG_" + name + "_DIR";
    std::string line;
    std::optional<fs::path> found;
    while (std::getline(in, line)) {
      std::string_view rest(line);
      while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
      if (rest.empty() || rest.front() == '#') continue;
      if (!rest.starts_with(key)) continue;
      rest.remove_prefix(key.size());
      while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
      // Requiring "=" right after the key and blanks rejects longer names that merely begin with
      // the key.
      if (rest.empty() || rest.front() != '=') continue;
      rest.remove_prefix(1);
      while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
      if (rest.empty() || rest.front() != '"') continue;
      rest.remove_prefix(1);
      std::string value;
      bool closed = false;
      for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == '\\' && i + 1 < rest.size()) {
          value += rest[++i];
        } else if (rest[i] == '"') {
          closed = true;
          break;
        } else {
          value += rest[i];
        }
      }
      if (!closed) continue;
      if (value == "$HOME") {
        found = *home;
      } else if (value.starts_with("$HOME/")) {
        found = *home / value.substr(6);
      } else if (!value.empty() && value.front() == '/') {
        // Any other value, such as a relative path, leaves an earlier match in place.
        found = fs::path(value);
      }
    }
    if (found) return found;  // the last valid line wins, as in xdg-user-dirs
  }

  static const std::pair<const char*, const char*> defaults[] = {
      {"DOWNLOAD", "Downloads"},  {"DESKTOP", "Desktop"},    {"DOCUMENTS", "Documents"},
      {"MUSIC", "Music"},         {"PICTURES", "Pictures"},  {"VIDEOS", "Videos"},
      {"TEMPLATES", "Templates"}, {"PUBLICSHARE", "Public"},
  };
  for (const auto& [key, folder] : defaults) {
    if (name == key) return *home / folder;
  }
  return std::nullopt;
}

std::string display_path(const fs::path& path, const fs::path& home) {
  const auto home_parts = components(home);
  const auto path_parts = components(path);
  // A relative path is never matched against an absolute home, and a path with fewer components
  // than home cannot lie under it.
  if (home_parts.empty() || path.is_absolute() != home.is_absolute() || path_parts.size() < home_parts.size())
    return path.string();
  for (std::size_t i = 0; i < home_parts.size(); ++i) {
    if (home_parts[i] != path_parts[i]) return path.string();
  }
  if (path_parts.size() == home_parts.size()) return "~";
  std::string out = "~";
  // With home /home/a, the path /home/a/x/y shares three components including the root, so the
  // loop appends "/x" and "/y" to give "~/x/y".
  for (std::size_t i = home_parts.size(); i < path_parts.size(); ++i) {
    out += '/';
    out += path_parts[i];
  }
  return out;
}

fs::path lexically_absolute(const fs::path& path) {
  fs::path absolute = path;
  if (!absolute.is_absolute()) {
    std::error_code ec;
    absolute = fs::current_path(ec) / path;
  }
  // Since ".." is resolved on the text alone, a path that goes through a symbolic link may name a
  // different folder than the kernel would reach.
  fs::path normal = absolute.lexically_normal();
  // Drop a trailing separator ("/a/b/" → "/a/b"), keeping the root itself.
  std::string text = normal.string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return fs::path(text);
}

bool is_single_component(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  // A NUL would end the name early once it is passed to a C call, so the name used would differ
  // from the one checked.
  return name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

}  // namespace vorendale::paths
