/*
 * Brings a user's skill folders, registry and seed state into being at start-up.
 * `ensure_skill_runtime_ready` is the entry point: it records what exists, decides whether this is
 * a first start, an upgrade or a later start, and calls `initialize_registry` when there is no
 * registry. The seed state file is written last and marks the seeding as finished, so a start that
 * fails earlier goes through the decision again. The built-in skills are copied only when nothing
 * suggests that the user already had skills.
 */
#include "skills_registry/bootstrap.h"

#include <unistd.h>

#include <algorithm>

#include <fmt/format.h>

#include "common/files.h"
#include "common/io.h"
#include "common/json.h"
#include "common/time.h"
#include "skills_registry/fs_utils.h"
#include "skills_registry/import_staging.h"
#include "skills_registry/registry_builder.h"
#include "skills_registry/registry_store.h"

namespace vorendale::skills_registry::bootstrap {

// Set by the build and recorded in the seed state file.
const char* const kAppVersion = VORENDALE_APP_VERSION;

namespace {

// The working folder, when it can be read.
std::optional<fs::path> working_dir() {
  std::error_code ec;
  fs::path cwd = fs::current_path(ec);
  if (ec) return std::nullopt;
  return cwd;
}

}  // namespace

std::optional<fs::path> resolve_resource_root(const std::optional<fs::path>& resource_dir) {
  if (!resource_dir) return std::nullopt;
  return *resource_dir / "resources";
}

// Order matters, because `resolve_manifest_path` takes the first candidate that exists: the
// resource folder wins over the working folder.
std::vector<fs::path> manifest_path_candidates(const std::optional<fs::path>& resource_root) {
  std::vector<fs::path> candidates;
  if (resource_root) candidates.push_back(*resource_root / "skills-manifest.json");
  // In a source checkout the shipped files live in resources/ at the top of the tree.
  if (auto cwd = working_dir()) candidates.push_back(*cwd / "resources" / "skills-manifest.json");
  return candidates;
}

std::optional<fs::path> resolve_manifest_path(const std::optional<fs::path>& resource_dir) {
  for (const fs::path& candidate : manifest_path_candidates(resolve_resource_root(resource_dir))) {
    if (path_exists(candidate)) return candidate;
  }
  return std::nullopt;
}

ManifestIndex index_enabled_manifest_skills(std::vector<ManifestSkill> skills) {
  ManifestIndex index;
  for (ManifestSkill& skill : skills) {
    if (!skill.enabled) continue;
    // The id is copied because the skill is moved into the index and keeps its own. For two
    // enabled skills with the same id the later one wins; a disabled duplicate is skipped and does
    // not remove an enabled one.
    std::string id = skill.id;
    index.insert_or_assign(std::move(id), std::move(skill));
  }
  return index;
}

Result<ManifestIndex> load_manifest_index(const std::optional<fs::path>& manifest_path) {
  // No manifest at all gives an empty index, whereas one that exists but cannot be read or parsed
  // is an error that stops the start.
  if (!manifest_path) return ManifestIndex{};
  const std::string path = manifest_path->string();
  auto text = files::read_text(*manifest_path);
  if (!text) return fail(fmt::format("Failed to read manifest {}: {}", path, text.error().reason));
  auto value = json::parse(*text);
  if (!value) return fail(fmt::format("Failed to parse manifest {}: {}", path, value.error()));
  auto manifest = record::read<SkillsManifest>(*value);
  if (!manifest) return fail(fmt::format("Failed to parse manifest {}: {}", path, manifest.error()));
  return index_enabled_manifest_skills(std::move(manifest->skills));
}

std::vector<std::string> manifest_skill_ids(const ManifestIndex& index) {
  std::vector<std::string> ids;
  ids.reserve(index.size());
  for (const auto& [id, skill] : index) ids.push_back(id);
  // Sorted so that the result does not depend on the order in which the index is walked.
  std::sort(ids.begin(), ids.end());
  return ids;
}

std::vector<std::string> collect_builtin_skill_codes(const std::vector<SkillRegistryEntry>& entries) {
  std::vector<std::string> codes;
  for (const auto& entry : entries) {
    if (entry.source_type == "builtin") codes.push_back(entry.code);
  }
  return codes;
}

// Tells whether an older state file lists built-in skills, which `ensure_skill_runtime_ready`
// takes as a sign of an upgrade. A missing, unreadable or malformed file counts as absent and
// raises no error. An empty array is enough, since only the member's type is tested.
bool legacy_builtin_state_present(const SkillRuntimePaths& paths) {
  auto text = files::read_file(paths.root_dir / "builtin-skills-state.json");
  if (!text) return false;
  auto value = json::parse(*text);
  if (!value) return false;
  const json::Object* object = value->object();
  if (object == nullptr) return false;
  const json::Value* ids = nullptr;
  for (const auto& [key, member] : *object) {
    if (key == "builtinSkillIds") ids = &member;  // a repeated key keeps its last value
  }
  return ids != nullptr && ids->array() != nullptr;
}

Result<void> write_builtin_seed_state(const SkillRuntimePaths& paths, std::vector<std::string> seeded_codes) {
  // The codes are sorted so that the same set gives the same list in the file, whichever source
  // they came from.
  std::sort(seeded_codes.begin(), seeded_codes.end());
  BuiltinSeedState state;
  state.seeded_at = time::rfc3339_now();
  state.app_version = kAppVersion;
  state.client_app = kProductName;
  state.seeded_skill_codes = std::move(seeded_codes);

  const json::OrderedJson out = record::write(state);
  // The presence of this file is what later starts test, so it is written atomically and cannot be
  // found half-written.
  if (auto written = files::write_atomically(paths.seed_state_path, json::dump_pretty(out)); !written) {
    return fail(fmt::format("Failed to write builtin seed state {}: {}", paths.seed_state_path.string(),
                            written.error().reason));
  }
  return {};
}

namespace {

// Puts the shipped built-in skills into the skills folder, never over a folder of the same name. A
// skills folder that does not exist yet is filled under a staging name and renamed into place whole:
// a start stopped half-way leaves no skills folder, so the next start seeds again, rather than an
// empty or partial one that would count as the user's.
Result<void> copy_builtin_skills(const std::optional<fs::path>& source, const SkillRuntimePaths& paths) {
  std::error_code ec;
  // The link itself is examined, so even a dangling symlink in place of the skills folder counts
  // as the user's and is not replaced.
  const bool fill_new = !fs::exists(fs::symlink_status(paths.skills_dir, ec));
  // The process id keeps the staging name apart from that of another running process: process 4242
  // fills "builtin-seed-4242". The rename at the end needs `installs_dir` and the skills folder to
  // be on one file system.
  const fs::path skills_dir =
      fill_new ? paths.installs_dir / fmt::format("builtin-seed-{}", ::getpid()) : paths.skills_dir;
  if (fill_new) {
    fs::remove_all(skills_dir, ec);  // left by a start that was stopped
    fs::create_directories(skills_dir, ec);
    if (ec) return fail(fmt::format("Failed to create {}: {}", skills_dir.string(), ec.message()));
  }
  // Without a source folder nothing is copied, but a new skills folder is still put in place,
  // empty.
  if (source && fs::exists(fs::status(*source, ec))) {
    fs::directory_iterator it(*source, ec);
    if (ec)
      return fail(fmt::format("Failed to read builtin skills from {}: {}", source->string(), ec.message()));
    for (; it != fs::directory_iterator(); it.increment(ec)) {
      const fs::path entry = it->path();
      const fs::file_status status = it->symlink_status(ec);
      if (ec) return fail(fmt::format("Failed to inspect {}: {}", entry.string(), ec.message()));
      // The status is that of the entry itself, so plain files and symlinks, even those to
      // folders, are not copied.
      if (!fs::is_directory(status)) continue;
      const fs::path target = skills_dir / entry.filename();
      // The user's own folder of that name always wins.
      if (fs::exists(fs::symlink_status(target, ec))) continue;
      if (auto copied = fs_utils::copy_dir_recursively(entry, target); !copied)
        return fail(fmt::format("Failed to copy builtin skill to {}: {}", target.string(), copied.error()));
    }
    // A failed increment turns the iterator into the end iterator and leaves the loop, so its
    // error has to be picked up here.
    if (ec) return fail(fmt::format("Failed to access builtin skill entry: {}", ec.message()));
  }
  if (fill_new) {
    fs::rename(skills_dir, paths.skills_dir, ec);
    if (ec) return fail(fmt::format("Failed to create {}: {}", paths.skills_dir.string(), ec.message()));
  }
  return {};
}

// The seed codes: the registry's built-in codes, else the manifest's ids.
std::vector<std::string> seed_codes(const SkillRuntimePaths& paths, const ManifestIndex& index) {
  auto registry = registry_store::load_registry(paths);
  // A registry that cannot be loaded does not block the seed state; the ids of the enabled
  // manifest skills stand in for its codes.
  if (!registry) return manifest_skill_ids(index);
  return collect_builtin_skill_codes(registry->skills);
}

}  // namespace

Result<void> initialize_registry(const SkillRuntimePaths& paths, InitializationInput input) {
  // `ensure_skill_runtime_ready` already holds this lock when it calls here, so the lock must
  // allow the same thread to take it again.
  auto lock = lock_runtime();
  // Copying comes before the registry is built, so the build runs with the built-in skills already
  // in their folder.
  if (input.copy_builtin_skills) {
    if (auto copied = copy_builtin_skills(input.builtin_source_dir, paths); !copied) return copied;
  }
  auto index = load_manifest_index(input.manifest_path);
  if (!index) return fail(index.error());
  auto registry = registry_builder::build_registry_with_existing(paths, *index, nullptr, std::nullopt);
  if (!registry) return fail(registry.error());
  if (auto written = registry_store::write_registry_atomically(paths, *registry); !written) return written;
  // Logged after the registry has been written, so "completed" is not recorded for a write that
  // failed.
  return registry_store::append_transaction_log(paths, "bootstrap", "completed", &registry->skills);
}

Result<void> ensure_skill_runtime_ready(const std::optional<fs::path>& resource_dir) {
  auto lock = lock_runtime();
  auto home = require_home_dir();
  if (!home) return fail(home.error());
  const SkillRuntimePaths paths = SkillRuntimePaths::from_home(*home);

  // These three are read before `ensure_base_dirs` runs, since folders created there would make a
  // first start look like a later one.
  const bool registry_missing = !path_exists(paths.registry_path);
  const bool skills_dir_missing = !path_exists(paths.skills_dir);
  const bool root_missing = !path_exists(paths.root_dir);

  const auto resource_root = resolve_resource_root(resource_dir);
  std::optional<fs::path> builtin_source;
  if (resource_root) builtin_source = *resource_root / "skills-builtin";
  const auto manifest_path = resolve_manifest_path(resource_dir);

  const bool seed_state_present = path_exists(paths.seed_state_path);
  InitializationInput input{builtin_source, manifest_path, false};
  if (!seed_state_present && registry_missing) {
    // Any existing skill, active or inactive, or the older state file marks an upgrade, and then
    // nothing is copied. A home with no such folders gets the built-in skills. One whose root and
    // skills folder both exist but are empty does not: it is no upgrade, yet neither folder is
    // missing.
    const bool upgrade = fs_utils::dir_has_entries(paths.skills_dir) ||
                         fs_utils::dir_has_entries(paths.inactive_skills_dir) ||
                         legacy_builtin_state_present(paths);
    input.copy_builtin_skills = !upgrade && (root_missing || skills_dir_missing);
  }
  // A first start leaves the skills folder to the seeding below, which puts it in place whole.
  if (auto created = paths.ensure_base_dirs(!input.copy_builtin_skills); !created) return created;
  // Staged imports and downloads left behind by an interrupted run go after a day.
  importer::remove_stale_staging(paths, std::chrono::hours(24));
  // Loaded before the branches, so a broken manifest stops every start, even one that has its
  // registry and seed state.
  auto index = load_manifest_index(manifest_path);
  if (!index) return fail(index.error());
  // Seeding is already done. A lost registry is rebuilt from what is on disk with copying off, so
  // built-in skills the user has deleted do not come back.
  if (seed_state_present) {
    if (!registry_missing) return {};
    return initialize_registry(paths, input);
  }
  if (registry_missing) {
    if (auto initialized = initialize_registry(paths, input); !initialized) return initialized;
  }
  // Reached on a first start, on an upgrade, and when a registry exists without its seed state. It
  // comes after the registry step because `seed_codes` reads the codes from the stored registry.
  return write_builtin_seed_state(paths, seed_codes(paths, *index));
}

}  // namespace vorendale::skills_registry::bootstrap
