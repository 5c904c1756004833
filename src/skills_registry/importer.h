#pragma once
// Judging a staged skill before it is installed: metadata, validator report, conflict and risk.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "skills_registry/runtime_paths.h"
#include "skills_registry/types.h"

namespace vorendale::skills_registry::importer {

namespace fs = std::filesystem;

struct ImportRisk {
  std::string level;
  std::string summary;
  std::uint8_t score = 0;
  bool can_install = false;
};

// The first matching row of the risk table decides.
ImportRisk summarize_import_risk(bool completeness_passed, std::string_view security_status,
                                 const std::optional<std::string>& risk_level,
                                 const std::vector<SkillImportIssue>& completeness_issues,
                                 const std::vector<SkillImportIssue>& security_findings,
                                 const std::optional<SkillImportConflict>& conflict);

// Where an evaluation keeps the validator's report in the import's folder, for the next evaluation
// of the same unchanged staged skill (validator::validate_once).
inline constexpr std::string_view kValidatorReportName = "validator-report.json";

// Reads the staged skill, has it judged by the validator (once per content: the report is kept in
// the import's folder) and scores it; writes nothing else.
Result<SkillImportPreview> evaluate_prepared_skill_import(const SkillRuntimePaths& paths,
                                                          const PreparedImportSource& prepared,
                                                          const fs::path& source_path,
                                                          const fs::path& validator_script,
                                                          const fs::path& python_executable);

}  // namespace vorendale::skills_registry::importer
