#pragma once
// Putting a staged skill into the skills folder (with a backup of the skill it replaces, its
// private data carried over, and everything put back on failure), and taking a skill out again.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/json.h"
#include "common/record.h"
#include "common/result.h"
#include "skills_registry/runtime_paths.h"
#include "skills_registry/types.h"

namespace vorendale::skills_registry::importer {

namespace fs = std::filesystem;

inline constexpr std::string_view kPrivateDataName = ".skilldata";

struct SkillImportInstallResult {
  std::string installed_at;
  SkillRegistryEntry imported_skill;
  std::vector<SkillRegistryEntry> skills;

  static constexpr auto kFields =
      std::tuple{record::required("installedAt", &SkillImportInstallResult::installed_at),
                 record::required("importedSkill", &SkillImportInstallResult::imported_skill),
                 record::required("skills", &SkillImportInstallResult::skills)};
};

// The replaced skill while an installation runs.
struct SkillInstallBackup {
  fs::path backup_dir;
  fs::path replaced_dir;
  std::optional<fs::path> preserved_data_dir;
};

// What the install writes on the caller's behalf.
struct InstallOptions {
  std::string source_type;          // recorded on the new entry
  std::string default_source_type;  // for entries new to the registry, given to the refresh
  std::optional<std::string> version;
  std::string transaction_type;
};

// The record as the command returns it.
using record::to_json;

// Whether a code may be joined to the skills folders: one normal path component.
bool is_usable_skill_code(std::string_view code);

// Refuses what a preview does not allow: "Skill {} is blocked from installation: {}", or the
// conflict's message when it may not (or is not asked to) be replaced.
Result<void> check_installable(const SkillImportPreview& preview, bool replace_existing);

// Reopens the token, evaluates it afresh, applies the replace rules and installs.
Result<SkillImportInstallResult> install_skill_import(const std::optional<fs::path>& resource_dir,
                                                      const SkillRuntimePaths& paths, std::string_view token,
                                                      bool replace_existing);

// Moves the staged skill into the skills folder, refreshes and stamps the registry, journals.
Result<SkillImportInstallResult> install_prepared_skill(const std::optional<fs::path>& resource_dir,
                                                        const SkillRuntimePaths& paths,
                                                        const PreparedImportSource& prepared,
                                                        const SkillImportPreview& preview,
                                                        const InstallOptions& options);

// Puts a replaced skill and the registry snapshot back; reports nothing.
void restore_failed_install(const std::optional<fs::path>& former_dir,
                            const std::optional<SkillInstallBackup>& backup,
                            const std::optional<SkillRegistry>& snapshot, const SkillRuntimePaths& paths);

// Moves the skill's folders aside, refreshes the registry, deletes them and journals.
Result<std::vector<SkillRegistryEntry>> uninstall_skill(const std::optional<fs::path>& resource_dir,
                                                        const SkillRuntimePaths& paths,
                                                        std::string_view code);

}  // namespace vorendale::skills_registry::importer
