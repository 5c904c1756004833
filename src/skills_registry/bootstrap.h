#pragma once
// The skill runtime made ready: folders, the shipped manifest of built-in skills, built-in seeding
// on a fresh data folder, the registry when missing and the seed state.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/record.h"
#include "common/result.h"
#include "skills_registry/runtime_paths.h"
#include "skills_registry/types.h"

namespace vorendale::skills_registry::bootstrap {

namespace fs = std::filesystem;

inline constexpr const char* kProductName = "Vorendale";
extern const char* const kAppVersion;

// `resource_dir` is the shell's resource folder (the running program's folder), none when the shell
// cannot name it. The skills code reads its shipped files below that folder joined with "resources".
std::optional<fs::path> resolve_resource_root(const std::optional<fs::path>& resource_dir);

// The resource-root candidate, then the development copy below the working folder.
std::vector<fs::path> manifest_path_candidates(const std::optional<fs::path>& resource_root);
// The first candidate that exists, or none.
std::optional<fs::path> resolve_manifest_path(const std::optional<fs::path>& resource_dir);

// No path: an empty index. Errors: "Failed to read manifest {}: {}", "Failed to parse manifest {}: {}".
Result<ManifestIndex> load_manifest_index(const std::optional<fs::path>& manifest_path);
// The enabled skills of a manifest by id; the later of two enabled entries with one id wins.
ManifestIndex index_enabled_manifest_skills(std::vector<ManifestSkill> skills);
// The index's ids in ascending byte order.
std::vector<std::string> manifest_skill_ids(const ManifestIndex& index);

// The codes of entries whose source type is exactly "builtin", in order.
std::vector<std::string> collect_builtin_skill_codes(const std::vector<SkillRegistryEntry>& entries);
// Whether builtin-skills-state.json holds an object with an array under "builtinSkillIds".
bool legacy_builtin_state_present(const SkillRuntimePaths& paths);

struct BuiltinSeedState {
  std::uint32_t version = 1;
  std::string seeded_at;
  std::string app_version;
  std::string client_app;
  std::string seed_manifest_version = "1.0.0";
  std::vector<std::string> seeded_skill_codes;

  static constexpr auto kFields =
      std::tuple{record::required("version", &BuiltinSeedState::version),
                 record::required("seededAt", &BuiltinSeedState::seeded_at),
                 record::required("appVersion", &BuiltinSeedState::app_version),
                 record::required("clientApp", &BuiltinSeedState::client_app),
                 record::required("seedManifestVersion", &BuiltinSeedState::seed_manifest_version),
                 record::required("seededSkillCodes", &BuiltinSeedState::seeded_skill_codes)};
};

Result<void> write_builtin_seed_state(const SkillRuntimePaths& paths, std::vector<std::string> seeded_codes);

// Copies the built-in skills (when asked), builds the registry, writes it and journals "bootstrap".
Result<void> initialize_registry(const SkillRuntimePaths& paths, InitializationInput input);

// Creates the folders, loads the manifest and acts on the seed state and registry as found.
Result<void> ensure_skill_runtime_ready(const std::optional<fs::path>& resource_dir);

}  // namespace vorendale::skills_registry::bootstrap
