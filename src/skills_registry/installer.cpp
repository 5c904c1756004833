/*
 * Installs evaluated skills from staging and uninstalls existing ones, treating the folder moves
 * and the registry update as one change that is undone when a step fails. An install moves the old
 * skill to the backups folder, moves the new one in, carries the old private data over, and then
 * refreshes and stamps the registry. An uninstall moves the folders to backups and refreshes. In
 * both, old folders are deleted only after the registry work has succeeded, because until then
 * they are what a rollback puts back. The public install and uninstall calls hold the runtime lock
 * throughout.
 */
#include "skills_registry/installer.h"

#include <fcntl.h>
#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <system_error>

#include "common/io.h"
#include "common/paths.h"
#include "common/time.h"
#include "common/unicode.h"
#include "skills_registry/import_staging.h"
#include "skills_registry/importer.h"
#include "skills_registry/registry_builder.h"
#include "skills_registry/registry_store.h"
#include "skills_registry/skills_registry.h"
#include "skills_registry/validator.h"

namespace vorendale::skills_registry::importer {
namespace {

// One rename; the error is the system's text.
Result<void> move(const fs::path& from, const fs::path& to) {
  // A rename cannot cross file systems, so staging, skills and backups have to share one. There is
  // no copying fallback.
  std::error_code ec;
  fs::rename(from, to, ec);
  if (ec) return fail(ec.message());
  return {};
}

// The longest leading part of UTF-8 `text` within `limit` bytes that ends on a character boundary.
std::string_view utf8_prefix(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text;
  // text[end] is the first byte left out; if it is a continuation byte, the cut would split a
  // character, so the cut moves back. With "abcé" (5 bytes) and a limit of 4, text[4] is the
  // second byte of "é", end drops to 3 and "abc" remains.
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

// Moves `from` into the backups folder as "<code><suffix>", the code shortened so that the name
// stays within a file name's 255 bytes, and "-1", "-2"... added when the name is taken: a backup
// never lands on another one. Returns the new path; the error is the system's text.
Result<fs::path> move_to_backups(const SkillRuntimePaths& paths, const fs::path& from, std::string_view code,
                                 std::string_view suffix) {
  // Tries the plain name and then "-1" to "-99" before giving up with EEXIST.
  constexpr int kAttempts = 100;
  for (int n = 0; n < kAttempts; ++n) {
    const std::string taken = n == 0 ? std::string() : fmt::format("-{}", n);
    // The room is worked out again for each attempt because the number takes space too: a 37-byte
    // suffix leaves 218 bytes for the code, and 216 once "-1" is added.
    const std::size_t room = NAME_MAX - suffix.size() - taken.size();
    const fs::path to = paths.backups_dir / fmt::format("{}{}{}", utf8_prefix(code, room), suffix, taken);
    // RENAME_NOREPLACE makes the check and the move one step. A plain rename would silently
    // replace an existing empty folder.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return to;
    // Another name helps only against a collision, so other errors end the search at once.
    if (errno != EEXIST) return fail(errno_text(errno));
  }
  return fail(errno_text(EEXIST));
}

// The folder of `code` in `root`: <root>/<code>, or else the one folder whose name is not valid UTF-8
// but reads as `code` once its ill-formed bytes are replaced (the code the listing shows for it).
// None when there is no such folder; an error when several folders read as the code.
Result<std::optional<fs::path>> find_skill_folder(const fs::path& root, const std::string& code) {
  // An exact match wins without looking for folders that merely read as the code.
  if (path_exists(root / code)) return root / code;
  std::optional<fs::path> found;
  if (code.find("\xEF\xBF\xBD") == std::string::npos) return found;  // no U+FFFD: no such name
  std::error_code ec;
  // A root that cannot be opened gives an end iterator, so it counts as holding no such folder.
  for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().native();
    // A valid name can be skipped because it reads as itself, and the exact lookup above has
    // already covered that case.
    if (unicode::is_valid_utf8(name) || unicode::make_valid_utf8(name) != code) continue;
    // Different bytes can read alike: "a" followed by 0xFE and "a" followed by 0xFF both show as
    // "a" plus U+FFFD. Choosing one could uninstall the wrong skill.
    if (found)
      return fail(fmt::format("Skill {} matches more than one folder in {}; rename them to tell them apart",
                              code, root.string()));
    found = it->path();
  }
  return found;
}

// Best effort: the error is dropped, so leftovers do not turn a finished operation into a failure.
// A missing path is no error.
void remove_tree(const fs::path& path) {
  std::error_code ec;
  fs::remove_all(path, ec);
}

std::string stamp() { return time::utc_stamp_millis(time::now()); }

std::string pinned_message(std::string_view code) {
  return fmt::format("Skill {} does not support uninstall and can only be disabled", code);
}

// Returns the first match, or the end iterator of the container passed in. Given a mutable
// container, the result can be used to edit the entry in place.
template <class Entries>
auto find_code(Entries& entries, std::string_view code) {
  return std::find_if(entries.begin(), entries.end(), [&](const auto& entry) { return entry.code == code; });
}

// Takes a newly moved-in skill folder out again. Private data carried into it from the replaced
// skill goes back to its preserved place first, so the rollback can return it to the old skill.
void discard_new_skill(const fs::path& target, const std::optional<SkillInstallBackup>& backup) {
  // A missing preserved path shows that the data was already carried into the target. If it still
  // exists, whatever the target holds under that name belongs to the package and is deleted with
  // it.
  if (backup && backup->preserved_data_dir && !path_exists(*backup->preserved_data_dir)) {
    std::error_code ec;
    if (fs::exists(fs::symlink_status(target / kPrivateDataName, ec)))
      (void)move(target / kPrivateDataName, *backup->preserved_data_dir);
  }
  remove_tree(target);
}

// Replaces the package's own private data (if any) by the preserved data of the replaced skill.
Result<void> carry_private_data(const fs::path& target, const fs::path& preserved) {
  const fs::path dest = target / kPrivateDataName;
  std::error_code ec;
  // symlink_status looks at the link itself, so a link in the package is removed as a link and its
  // destination is left alone.
  const fs::file_status status = fs::symlink_status(dest, ec);
  if (fs::exists(status)) {
    if (fs::is_directory(status))
      fs::remove_all(dest, ec);
    else
      fs::remove(dest, ec);
    if (ec)
      return fail(fmt::format("Failed to replace staged skill data {}: {}", dest.string(), ec.message()));
  }
  // Success empties the preserved path, which is the sign discard_new_skill relies on to know
  // where the data is.
  if (auto r = move(preserved, dest); !r)
    return fail(fmt::format("Failed to restore preserved skill data into {}: {}", dest.string(), r.error()));
  return {};
}

// Moves the skill being replaced into the backups folder, and its private data beside it.
Result<SkillInstallBackup> back_up_replaced(const SkillRuntimePaths& paths, const std::string& code,
                                            const fs::path& replaced) {
  const std::string backup_suffix = fmt::format("-{}", stamp());
  auto backup_dir = move_to_backups(paths, replaced, code, backup_suffix);
  if (!backup_dir)
    return fail(fmt::format("Failed to backup existing skill {} from {} to {}: {}", code, replaced.string(),
                            (paths.backups_dir / (code + backup_suffix)).string(), backup_dir.error()));
  SkillInstallBackup backup{*backup_dir, replaced, std::nullopt};
  // The data is looked for inside the backup because the whole folder has moved by now. Storing it
  // beside the backup lets that folder be deleted later without touching the data.
  const fs::path data = backup.backup_dir / kPrivateDataName;
  if (path_exists(data)) {
    const std::string data_suffix = fmt::format("-skilldata-{}", stamp());
    auto preserved = move_to_backups(paths, data, code, data_suffix);
    if (!preserved) {
      (void)move(backup.backup_dir, replaced);  // the replaced skill goes back as it was
      return fail(fmt::format("Failed to preserve skill data {} to {}: {}", data.string(),
                              (paths.backups_dir / (code + data_suffix)).string(), preserved.error()));
    }
    backup.preserved_data_dir = *preserved;
  }
  return backup;
}

// Records the preview's judgement on the refreshed entry.
Result<void> stamp_imported_entry(const SkillRuntimePaths& paths, const SkillImportPreview& preview,
                                  const InstallOptions& options) {
  // Loaded afresh, since the entry to stamp comes from the refresh that ran just before.
  auto registry = registry_store::load_registry(paths);
  if (!registry) return fail(registry.error());
  auto entry = find_code(registry->skills, preview.skill_code);
  if (entry == registry->skills.end())
    return fail(fmt::format("Imported skill {} not found in registry", preview.skill_code));
  entry->source_type = options.source_type;
  // Without a version in the options, the one on the refreshed entry stays.
  if (options.version) entry->version = *options.version;
  entry->validation = {preview.score, preview.level, preview.summary};
  entry->dependency_info = preview.dependency_info;
  const std::string now = time::rfc3339_now();
  entry->last_validated_at = now;
  entry->updated_at = now;
  // The entry is an iterator into this registry, so writing the whole registry saves the edits
  // made through it.
  return registry_store::write_registry_atomically(paths, *registry);
}

}  // namespace

// Codes are joined to folder paths that are then moved and deleted, so one with a separator could
// act on something outside those folders.
bool is_usable_skill_code(std::string_view code) { return paths::is_single_component(code); }

// Asking for replacement does not override a blocked verdict. A conflict passes only if the caller
// asked to replace and the existing skill allows it.
Result<void> check_installable(const SkillImportPreview& preview, bool replace_existing) {
  if (!preview.can_install)
    return fail(
        fmt::format("Skill {} is blocked from installation: {}", preview.skill_code, preview.summary));
  if (preview.conflict && (!replace_existing || !preview.conflict->can_replace))
    return fail(preview.conflict->message);
  return {};
}

// The token brings back only the staged source; the verdict is made again here, so a conflict that
// arose since the preview is noticed.
Result<SkillImportInstallResult> install_skill_import(const std::optional<fs::path>& resource_dir,
                                                      const SkillRuntimePaths& paths, std::string_view token,
                                                      bool replace_existing) {
  // Held from judging to installing so that the conflict check still applies when folders move.
  // install_prepared_skill locks again, so the lock must allow re-entry by the same thread.
  auto lock = lock_runtime();
  if (auto r = paths.ensure_base_dirs(); !r) return fail(r.error());
  auto prepared = load_prepared_import(paths, token);
  if (!prepared) return fail(prepared.error());
  const fs::path python = validator::resolve_python_executable(resource_dir);
  auto script = validator::resolve_validator_script(resource_dir);
  if (!script) return fail(script.error());
  auto preview = evaluate_prepared_skill_import(paths, *prepared, prepared->source_path, *script, python);
  if (!preview) return fail(preview.error());
  if (auto r = check_installable(*preview, replace_existing); !r) return fail(r.error());
  return install_prepared_skill(resource_dir, paths, *prepared, *preview,
                                {"external_imported", "external_imported", std::nullopt, "install_import"});
}

// Takes the preview's verdict as given and checks only the code, so callers must run
// check_installable first.
Result<SkillImportInstallResult> install_prepared_skill(const std::optional<fs::path>& resource_dir,
                                                        const SkillRuntimePaths& paths,
                                                        const PreparedImportSource& prepared,
                                                        const SkillImportPreview& preview,
                                                        const InstallOptions& options) {
  auto lock = lock_runtime();
  const std::string& code = preview.skill_code;
  if (!is_usable_skill_code(code)) return fail(fmt::format("Invalid skill code: {}", code));
  const fs::path target = paths.skills_dir / code;
  // The old skill may be inactive while the new one goes into the active folder, so its origin is
  // remembered for the rollback.
  std::optional<fs::path> replaced;
  if (path_exists(target))
    replaced = target;
  else if (path_exists(paths.inactive_skills_dir / code))
    replaced = paths.inactive_skills_dir / code;

  // Taken before the first move. If the registry cannot be read there is no snapshot, and a
  // rollback leaves the registry file as it is.
  std::optional<SkillRegistry> snapshot;
  if (auto registry = registry_store::load_registry(paths)) snapshot = std::move(*registry);

  std::optional<SkillInstallBackup> backup;
  if (replaced) {
    auto made = back_up_replaced(paths, code, *replaced);
    // No rollback is needed here, as back_up_replaced tries to return the folder itself when its
    // second move fails.
    if (!made) return fail(made.error());
    backup = std::move(*made);
  }
  // From here a failure puts the replaced skill and the registry back.
  const auto roll_back = [&](bool moved_in, std::string message) -> Result<SkillImportInstallResult> {
    // The new skill has to go first: it may occupy the old one's path, and discarding it returns
    // the private data that the restore then puts back.
    if (moved_in) discard_new_skill(target, backup);
    restore_failed_install(replaced, backup, snapshot, paths);
    return fail(std::move(message));
  };
  // This uses up the staged copy. A later failure deletes it from the target, so a retry needs a
  // new import.
  if (auto r = move(prepared.skill_dir, target); !r)
    return roll_back(
        false, fmt::format("Failed to move staged skill {} into {}: {}", code, target.string(), r.error()));
  if (backup && backup->preserved_data_dir)
    if (auto r = carry_private_data(target, *backup->preserved_data_dir); !r)
      return roll_back(true, r.error());
  // The refresh is given a report path inside the import folder, which is why that folder is
  // removed only further down.
  const validator::KeptReportFor kept_report{code, prepared.import_dir / kValidatorReportName};
  if (auto r = refresh_registry(resource_dir, paths, options.default_source_type, std::nullopt, kept_report);
      !r)
    return roll_back(true, fmt::format("Failed to refresh skill registry after install: {}", r.error()));
  if (auto r = stamp_imported_entry(paths, preview, options); !r)
    return roll_back(true,
                     fmt::format("Failed to persist imported skill metadata after install: {}", r.error()));

  // The skill is installed; nothing below is rolled back.
  auto skills = list_skills(paths);
  // An error returned from here on does not mean that nothing changed: the new skill stays in
  // place and registered.
  if (!skills) return fail(skills.error());
  if (backup) remove_tree(backup->backup_dir);
  remove_tree(prepared.import_dir);
  auto entry = find_code(*skills, code);
  if (entry == skills->end()) return fail(fmt::format("Imported skill {} not found in registry", code));
  const std::vector<SkillRegistryEntry> journalled{*entry};
  if (auto r =
          registry_store::append_transaction_log(paths, options.transaction_type, "completed", &journalled);
      !r)
    return fail(r.error());
  // Braced initialisers run left to right, so the entry is copied before the list holding it is
  // moved.
  return SkillImportInstallResult{time::rfc3339_now(), *entry, std::move(*skills)};
}

// Puts the old skill back as far as possible; errors are dropped because the caller reports the
// failure that led here. The former location must be free by now.
void restore_failed_install(const std::optional<fs::path>& former_dir,
                            const std::optional<SkillInstallBackup>& backup,
                            const std::optional<SkillRegistry>& snapshot, const SkillRuntimePaths& paths) {
  if (backup) {
    // The data goes in before the folder moves, since its destination path lies inside the backup
    // folder.
    if (backup->preserved_data_dir)
      (void)move(*backup->preserved_data_dir, backup->backup_dir / kPrivateDataName);
    (void)move(backup->backup_dir, former_dir.value_or(backup->replaced_dir));
  }
  if (snapshot) (void)registry_store::write_registry_atomically(paths, *snapshot);
}

Result<std::vector<SkillRegistryEntry>> uninstall_skill(const std::optional<fs::path>& resource_dir,
                                                        const SkillRuntimePaths& paths,
                                                        std::string_view code_view) {
  auto lock = lock_runtime();
  const std::string code(code_view);
  // Refused before anything is touched: a code that is not one folder name, and the pinned codes
  // (also when the registry cannot be read to say so).
  if (!is_usable_skill_code(code)) return fail(fmt::format("Invalid skill code: {}", code));
  if (registry_builder::is_pinned_code(code)) return fail(pinned_message(code));
  if (auto r = paths.ensure_base_dirs(); !r) return fail(r.error());

  // The snapshot serves the lookup and the rollback. The entry is copied out because the journal
  // needs it after the refresh.
  std::optional<SkillRegistry> snapshot;
  std::optional<SkillRegistryEntry> entry;
  if (auto registry = registry_store::load_registry(paths)) {
    snapshot = std::move(*registry);
    if (auto found = find_code(snapshot->skills, code); found != snapshot->skills.end()) entry = *found;
  }
  if (entry && entry->is_pinned) return fail(pinned_message(code));

  std::vector<std::pair<fs::path, std::string>> folders;
  // Both places are searched before anything moves, so an ambiguous name leaves all folders
  // untouched. A code found in both is removed from both.
  for (const auto& [root, place] :
       {std::pair{paths.skills_dir, "active"}, {paths.inactive_skills_dir, "inactive"}}) {
    auto folder = find_skill_folder(root, code);
    if (!folder) return fail(folder.error());
    if (*folder) folders.emplace_back(**folder, place);
  }
  // Either trace is enough: an entry whose folder is gone can still be uninstalled, and so can a
  // folder without an entry.
  if (folders.empty() && !entry) return fail(fmt::format("Skill {} is not installed", code));

  std::vector<std::pair<fs::path, fs::path>> moved;  // (from, to)
  // Only completed moves are listed, and they are undone in reverse order.
  const auto move_back = [&moved] {
    for (auto it = moved.rbegin(); it != moved.rend(); ++it) (void)move(it->second, it->first);
  };
  for (const auto& [folder, place] : folders) {
    auto staged = move_to_backups(paths, folder, code, fmt::format("-uninstall-{}-{}", place, stamp()));
    if (!staged) {
      move_back();
      return fail(fmt::format("Failed to stage skill {} for uninstall from {}: {}", code, folder.string(),
                              staged.error()));
    }
    moved.emplace_back(folder, *staged);
  }
  auto skills = refresh_registry(resource_dir, paths, std::nullopt, code);
  // The folders return before the registry that describes them is rewritten.
  if (!skills) {
    move_back();
    if (snapshot) (void)registry_store::write_registry_atomically(paths, *snapshot);
    return fail(fmt::format("Failed to refresh skill registry after uninstall: {}", skills.error()));
  }
  // The point of no return. Private data goes with the folders here, unlike in a replacement.
  for (const auto& [from, to] : moved) remove_tree(to);
  // Stays empty when only a folder was found, and the uninstall is still journalled.
  std::vector<SkillRegistryEntry> journalled;
  if (entry) journalled.push_back(*entry);
  if (auto r = registry_store::append_transaction_log(paths, "uninstall_skill", "completed", &journalled); !r)
    return fail(r.error());
  // The explicit move avoids copying the list, because *skills is not a plain local name that
  // would be moved implicitly.
  return std::move(*skills);
}

}  // namespace vorendale::skills_registry::importer
