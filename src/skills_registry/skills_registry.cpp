/*
 * Lists the stored skills in display order, brings built-in entries into line with the manifest,
 * and rebuilds the registry from the skills folders on refresh or repair. Each operation works
 * under the runtime lock, and one that writes saves the registry first and journals the change
 * second. Private-configuration state is worked out after those writes, on the copy about to be
 * listed. Refresh and repair finish through list_skills, which takes the lock again while they
 * still hold it, so lock_runtime must allow nested use on one thread.
 */
#include "skills_registry/skills_registry.h"

#include <algorithm>

#include <fmt/format.h>

#include "common/time.h"
#include "common/unicode.h"
#include "skills_registry/bootstrap.h"
#include "skills_registry/consistency.h"
#include "skills_registry/private_config.h"
#include "skills_registry/registry_builder.h"
#include "skills_registry/registry_store.h"
#include "skills_registry/scanner.h"
#include "skills_registry/status.h"
#include "skills_registry/validator.h"

namespace vorendale::skills_registry {

namespace {

// Listing, refresh and repair all get their manifest through here, so the three resolve its path
// from the resource folder in the same way.
Result<ManifestIndex> load_app_manifest(const std::optional<fs::path>& resource_dir) {
  return bootstrap::load_manifest_index(bootstrap::resolve_manifest_path(resource_dir));
}

// Applies the manifest and SKILL.md values to one built-in entry; true when something changed.
bool normalize_builtin_entry(SkillRegistryEntry& entry, const ManifestSkill& manifest,
                             const SkillRuntimePaths& paths) {
  // An entry of any status other than "inactive" is looked up in the active folder, "broken" and
  // "missing" included.
  const fs::path folder =
      (entry.status == "inactive" ? paths.inactive_skills_dir : paths.skills_dir) / entry.code;
  // A failed read is not an error here: it leaves empty metadata, so the values below fall back to
  // the manifest or to what the entry already holds.
  auto read = scanner::read_skill_metadata(folder);
  const scanner::SkillMetadata metadata = read ? std::move(*read) : scanner::SkillMetadata{};
  const ManifestSkillMetadata* block = manifest.metadata ? &*manifest.metadata : nullptr;

  const bool is_pinned = registry_builder::is_pinned_code(entry.code);
  auto tags = registry_builder::build_skill_tags("builtin", manifest.is_base_skill);
  // SKILL.md comes first, then the manifest block, then the code. Presence decides, not content: a
  // name that is present but empty still wins over the manifest's.
  std::string name = metadata.name ? *metadata.name : block && block->name ? *block->name : entry.code;
  // With neither source the description becomes empty; the entry's old text is not kept, unlike
  // the version below.
  std::string description = metadata.description          ? *metadata.description
                            : block && block->description ? *block->description
                                                          : "";
  std::string version = metadata.version.value_or(entry.version);
  // When SKILL.md has no category and the manifest gives none either, the result is nullopt, which
  // clears a category stored earlier.
  std::optional<std::string> category = metadata.category ? metadata.category
                                        : block           ? block->category
                                                          : std::nullopt;
  // Null and {} both count as nothing read. An unreadable SKILL.md yields {}, so the raw map
  // stored earlier survives it.
  const bool raw_usable = !metadata.raw.is_null() && !(metadata.raw.is_object() && metadata.raw.empty());
  json::Json metadata_raw = raw_usable ? metadata.raw : entry.metadata_raw;

  bool changed = false;
  // Assigns on a difference and notes it. Without the comparison each listing would report a
  // change and rewrite the registry file.
  auto update = [&changed](auto& field, auto&& value) {
    if (field != value) {
      field = std::move(value);
      changed = true;
    }
  };
  update(entry.is_base_skill, manifest.is_base_skill);
  update(entry.is_pinned, is_pinned);
  update(entry.tags, std::move(tags));
  update(entry.name, std::move(name));
  update(entry.description, std::move(description));
  update(entry.version, std::move(version));
  update(entry.category, std::move(category));
  update(entry.metadata_raw, std::move(metadata_raw));
  return changed;
}

// Where an entry stands in the list: pinned first, then by status rank, then by the name lower-cased
// (full Unicode mapping) as bytes.
struct ListKey {
  // Stored negated because false sorts before true: a pinned inactive skill {false, 1, "b"} comes
  // before an unpinned active one {true, 0, "a"}. The member order is the sort order, since the
  // defaulted comparison goes from top to bottom.
  bool unpinned;
  unsigned rank;
  std::string name;
  auto operator<=>(const ListKey&) const = default;
};

ListKey list_key(const SkillRegistryEntry& entry) {
  return {!entry.is_pinned, skill_status_rank(entry.status), unicode::to_lower(entry.name)};
}

// The registry's entries as the listing shows them: each with its private-configuration state, in
// list order.
Result<std::vector<SkillRegistryEntry>> listed_entries(SkillRegistry registry) {
  // Takes the registry by value, so the hydration and the moves below work on this function's own
  // object and nothing here reaches the file.
  auto home = require_home_dir();
  if (!home) return fail(home.error());
  for (auto& entry : registry.skills) {
    if (auto hydrated = private_config::hydrate_private_config(entry, *home); !hydrated)
      return fail(hydrated.error());
  }
  // Each entry's key is made once (lower-casing a name is the costly part), then the keys sorted.
  std::vector<std::pair<ListKey, std::size_t>> keys;
  keys.reserve(registry.skills.size());
  for (std::size_t i = 0; i < registry.skills.size(); ++i) keys.emplace_back(list_key(registry.skills[i]), i);
  // Compares the keys alone. Entries with equal keys, such as two unpinned active skills named
  // "Notes" and "notes", keep their registry order because the sort is stable.
  std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<SkillRegistryEntry> listed;
  listed.reserve(keys.size());
  // Each index occurs once in the keys, so no entry is moved from twice.
  for (const auto& key : keys) listed.push_back(std::move(registry.skills[key.second]));
  return listed;
}

}  // namespace

// The match is exact and case-sensitive, so "Active" ranks 4. Unknown text sorts last instead of
// failing the listing.
unsigned skill_status_rank(std::string_view status) {
  if (status == "active") return 0;
  if (status == "inactive") return 1;
  if (status == "broken") return 2;
  if (status == "missing") return 3;
  return 4;
}

Result<std::vector<SkillRegistryEntry>> list_skills(const SkillRuntimePaths& paths) {
  // Held until the return, so loading and hydration both happen under it.
  auto lock = lock_runtime();
  auto registry = registry_store::load_registry(paths);
  if (!registry) return fail(registry.error());
  return listed_entries(std::move(*registry));
}

Result<std::vector<SkillRegistryEntry>> list_skills_for_app(const std::optional<fs::path>& resource_dir,
                                                            const SkillRuntimePaths& paths) {
  auto lock = lock_runtime();
  auto index = load_app_manifest(resource_dir);
  if (!index) return fail(index.error());
  auto registry = registry_store::load_registry(paths);
  if (!registry) return fail(registry.error());

  bool changed = false;
  // With no entries or no manifest skills there is nothing to match, and the file stays untouched.
  if (!registry->skills.empty() && !index->empty()) {
    for (auto& entry : registry->skills) {
      // Manifest ids are matched against entry codes. The call stands to the left of || on
      // purpose: the other way round, the first change would short-circuit it and later entries
      // would not be normalized.
      if (auto manifest = index->find(entry.code); manifest != index->end())
        changed = normalize_builtin_entry(entry, manifest->second, paths) || changed;
    }
  }
  if (changed) {
    // Stamped on a real change alone, so plain listings do not move the registry's time.
    registry->updated_at = time::rfc3339_now();
    if (auto written = registry_store::write_registry_atomically(paths, *registry); !written)
      return fail(written.error());
    if (auto logged = registry_store::append_transaction_log(paths, "normalize_builtin_registry", "completed",
                                                             &registry->skills);
        !logged)
      return fail(logged.error());
  }
  // Listed as it stands: it is what the file holds now.
  return listed_entries(std::move(*registry));
}

Result<SkillRegistryEntry> set_skill_status(const SkillRuntimePaths& paths, std::string_view skill_code,
                                            std::string_view next_status) {
  // No lock is taken here because the function called takes it.
  return status::set_skill_status(paths, skill_code, next_status);
}

Result<std::vector<SkillRegistryEntry>> refresh_registry(
    const std::optional<fs::path>& resource_dir, const SkillRuntimePaths& paths,
    const std::optional<std::string>& default_source_type, const std::optional<std::string>& uninstalled_code,
    const std::optional<validator::KeptReportFor>& kept_report) {
  auto lock = lock_runtime();
  auto index = load_app_manifest(resource_dir);
  if (!index) return fail(index.error());
  auto stored = registry_store::load_registry(paths);
  // The entry has to go before the builder sees the previous registry, which is where it would be
  // carried over from.
  if (stored && uninstalled_code)
    std::erase_if(stored->skills,
                  [&](const SkillRegistryEntry& entry) { return entry.code == *uninstalled_code; });
  // Points into `stored`, which must stay alive and unmoved through the build and the validation.
  // A registry that fails to load gives null, and the rebuild goes on without previous entries.
  const SkillRegistry* previous = stored ? &*stored : nullptr;
  auto registry =
      registry_builder::build_registry_with_existing(paths, *index, previous, default_source_type);
  if (!registry) return fail(registry.error());
  // Runs before the write so that the validation results are part of what is saved.
  if (auto validated = validator::annotate_new_skills_with_validation(resource_dir, *registry, previous,
                                                                      default_source_type, kept_report);
      !validated)
    return fail(validated.error());
  if (auto written = registry_store::write_registry_atomically(paths, *registry); !written)
    return fail(written.error());
  if (auto logged =
          registry_store::append_transaction_log(paths, "refresh_registry", "completed", &registry->skills);
      !logged)
    return fail(logged.error());
  // Loads the file just written, so the caller gets what is stored, in display order.
  return list_skills(paths);
}

Result<SkillRegistryRepairResult> repair_registry(const std::optional<fs::path>& resource_dir,
                                                  const SkillRuntimePaths& paths) {
  auto lock = lock_runtime();
  auto report = consistency::inspect_registry_consistency(paths);
  if (!report) return fail(report.error());
  // Checked before anything is written: a blocked repair leaves the registry file as it was.
  if (!report->can_repair) {
    const auto messages = consistency::blocking_issue_messages(report->issues);
    std::string joined;
    // The separator goes before each message but the first: "a" and "b" give "a; b".
    for (std::size_t i = 0; i < messages.size(); ++i) joined += (i > 0 ? "; " : "") + messages[i];
    return fail(fmt::format("Registry repair is blocked until these issues are resolved: {}", joined));
  }
  auto index = load_app_manifest(resource_dir);
  if (!index) return fail(index.error());
  // A load failure does not stop the repair; the rebuild then starts from the folders and the
  // manifest with no previous entries.
  auto stored = registry_store::load_registry(paths);
  auto registry = registry_builder::build_registry_with_existing(paths, *index, stored ? &*stored : nullptr,
                                                                 std::nullopt);
  if (!registry) return fail(registry.error());
  if (auto written = registry_store::write_registry_atomically(paths, *registry); !written)
    return fail(written.error());
  if (auto logged =
          registry_store::append_transaction_log(paths, "repair_registry", "completed", &registry->skills);
      !logged)
    return fail(logged.error());
  SkillRegistryRepairResult result;
  result.repaired_at = time::rfc3339_now();
  auto listing = list_skills(paths);
  if (!listing) return fail(listing.error());
  // Moved out late because the report is read above for the blocking check. These are the issues
  // found before the rebuild, not a second inspection.
  result.issues_before_repair = std::move(report->issues);
  result.skills = std::move(*listing);
  return result;
}

}  // namespace vorendale::skills_registry
