/*
 * Switches a skill on or off by moving its folder between two roots and then recording the new
 * status and path in the registry. The checks that can refuse come before the move, and the
 * registry is written after it, so a failed write can be answered by moving the folder back. The
 * runtime lock is held throughout, which keeps the loaded registry and the folders in step with
 * each other.
 */
#include "skills_registry/status.h"

#include <algorithm>

#include <fmt/format.h>

#include "common/io.h"
#include "common/paths.h"
#include "common/time.h"
#include "skills_registry/registry_store.h"

namespace vorendale::skills_registry::status {

namespace {

// Null means a status without a folder of its own, such as "missing". The caller must test for it
// unless the status has already been checked.
const fs::path* folder_of(const SkillRuntimePaths& paths, std::string_view status) {
  if (status == "active") return &paths.skills_dir;
  if (status == "inactive") return &paths.inactive_skills_dir;
  return nullptr;
}

}  // namespace

Result<SkillRegistryEntry> set_skill_status(const SkillRuntimePaths& paths, std::string_view skill_code,
                                            std::string_view next_status) {
  auto lock = lock_runtime();
  if (next_status != "active" && next_status != "inactive")
    return fail(fmt::format("Unsupported skill status: {}", next_status));
  auto registry = registry_store::load_registry(paths);
  if (!registry) return fail(registry.error());
  const std::string now = time::rfc3339_now();
  // Needed for the display path further down, but fetched now so that a missing home folder fails
  // before anything is moved.
  auto home = require_home_dir();
  if (!home) return fail(home.error());

  auto entry = std::find_if(registry->skills.begin(), registry->skills.end(),
                            [&](const auto& e) { return e.code == skill_code; });
  if (entry == registry->skills.end())
    return fail(fmt::format("Skill not found in registry: {}", skill_code));
  // Asking for the current status succeeds without touching folder, file or journal.
  if (entry->status == next_status) return *entry;
  if (entry->status == "broken")
    return fail(fmt::format("Skill {} is marked broken and cannot be toggled automatically", skill_code));
  const fs::path* source_root = folder_of(paths, entry->status);
  if (source_root == nullptr) return fail(fmt::format("Unsupported current skill status: {}", entry->status));
  // The code names a folder: it must stay one component inside the skills folders.
  if (!paths::is_single_component(std::string(skill_code)))
    return fail(fmt::format("Skill directory does not exist for {}: {}", skill_code,
                            (*source_root / skill_code).string()));
  const fs::path source = *source_root / skill_code;
  // Not null here: next_status was limited to the two known values at the top.
  const fs::path target = *folder_of(paths, next_status) / skill_code;

  std::error_code ec;
  // A change stopped between moving the folder and writing the registry (the program was killed)
  // left the folder where the registry is going: this change completes it.
  const bool moved_before = !path_exists(source) && fs::is_directory(fs::symlink_status(target, ec));
  if (!moved_before) {
    if (!path_exists(source))
      return fail(fmt::format("Skill directory does not exist for {}: {}", skill_code, source.string()));
    // Looks at the link itself, so even a dangling link at the target blocks the move.
    if (fs::exists(fs::symlink_status(target, ec)))
      return fail(
          fmt::format("Target skill directory already exists for {}: {}", skill_code, target.string()));
    fs::rename(source, target, ec);
    if (ec)
      return fail(fmt::format("Failed to move skill {} from {} to {}: {}", skill_code, source.string(),
                              target.string(), ec.message()));
  }

  // Status and path change together, since both tell where the folder is.
  entry->status = std::string(next_status);
  entry->install_path = runtime_paths::to_display_path(target, *home);
  entry->updated_at = now;
  if (auto written = registry_store::write_registry_atomically(paths, *registry); !written) {
    std::string rollback;
    // Puts the folder back where the registry file still places it. If this fails too, both errors
    // are reported in one message.
    fs::rename(target, source, ec);
    if (ec) rollback = fmt::format(". Rollback failed: {}", ec.message());
    return fail(
        fmt::format("Failed to persist skill registry for {}: {}{}", skill_code, written.error(), rollback));
  }
  // A one-element copy, used both as the journal's list and as the returned entry.
  const std::vector<SkillRegistryEntry> changed{*entry};
  (void)registry_store::append_transaction_log(paths, "toggle_status", "completed", &changed);
  return changed.front();
}

}  // namespace vorendale::skills_registry::status
