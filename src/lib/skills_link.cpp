#include "lib/skills_link.h"

#include <filesystem>

#include <fmt/format.h>

#include "common/console.h"
#include "common/paths.h"
#include "common/time.h"

namespace vorendale {

namespace fs = std::filesystem;

namespace {

// Component by component: a trailing separator does not count; a relative path never equals an
// absolute one.
bool same_path(fs::path a, fs::path b) {
  for (fs::path* p : {&a, &b}) {
    if (!p->has_filename() && p->has_relative_path()) *p = p->parent_path();
  }
  return a.compare(b) == 0;
}

// Moves what lies at the link path aside as skills.backup.<local time>. False when that failed.
bool back_up(const fs::path& link_path) {
  const fs::path backup =
      link_path.parent_path() / ("skills.backup." + time::local_format(time::now(), "%Y%m%d_%H%M%S"));
  console::out(fmt::format("[Skills] Backing up existing directory to {}", backup.string()));
  std::error_code ec;
  if (fs::exists(fs::symlink_status(backup, ec))) {
    ec = std::make_error_code(std::errc::file_exists);  // never overwrite an earlier backup
  } else {
    fs::rename(link_path, backup, ec);
  }
  if (ec) {
    console::err(fmt::format("[Skills] Failed to backup: {}", ec.message()));
    return false;
  }
  return true;
}

// Clears the link path for the new link. False when the step must end without a link.
bool clear_link_path(const fs::path& link_path, const fs::path& skills_dir) {
  std::error_code ec;
  const auto entry = fs::symlink_status(link_path, ec);
  if (fs::is_symlink(entry)) {
    fs::path target = fs::read_symlink(link_path, ec);
    if (ec) return true;  // unreadable: try to create the link anyway
    if (same_path(target, skills_dir)) {
      console::out("[Skills] Mapping already configured correctly");
      return false;
    }
    console::out(fmt::format("[Skills] Removing old symlink pointing to {}", target.string()));
    fs::remove(link_path, ec);  // a dangling link is replaced too; a failure shows when linking
    return true;
  }
  if (!fs::exists(entry)) return true;
  // A real folder, or a plain file, may hold the user's work: keep it under the backup name.
  return back_up(link_path);
}

}  // namespace

void setup_skills_link() {
  auto home = paths::home_dir();
  if (!home) {
    console::err("[Skills] Warning: Unable to determine home directory");
    return;
  }
  const fs::path skills_dir = *home / ".vorendale" / "skills";
  const fs::path link_path = *home / ".claude" / "skills";
  console::out("[Skills] Setting up directory mapping...");
  console::out(fmt::format("[Skills]   Vorendale: {}", skills_dir.string()));
  console::out(fmt::format("[Skills]   Claude:    {}", link_path.string()));

  std::error_code ec;
  if (!fs::exists(skills_dir, ec)) {
    fs::create_directories(skills_dir, ec);
    if (ec) {
      console::err(fmt::format("[Skills] Failed to create {}: {}", skills_dir.string(), ec.message()));
      return;
    }
    console::out(fmt::format("[Skills] Created {}", skills_dir.string()));
  }

  if (!clear_link_path(link_path, skills_dir)) return;

  fs::create_directory_symlink(skills_dir, link_path, ec);
  if (ec) {
    console::err(fmt::format("[Skills] Failed to create symlink: {}", ec.message()));
    return;
  }
  console::out(fmt::format("[Skills] ✅ Created symlink: {} -> {}", link_path.string(), skills_dir.string()));
}

}  // namespace vorendale
