#pragma once
// Judging a skill folder with the shipped validator script, and the validation values of entries.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/json.h"
#include "common/record.h"
#include "common/result.h"
#include "skills_registry/types.h"

namespace vorendale::skills_registry::validator {

namespace fs = std::filesystem;

// The validator script's report on standard output.
struct ValidatorIssue {
  std::string file;
  std::optional<std::uint32_t> line;
  std::string message;

  static constexpr std::string_view kWhat = "struct ValidatorIssue";
  static constexpr auto kFields = std::tuple{record::required("file", &ValidatorIssue::file),
                                             record::optional("line", &ValidatorIssue::line),
                                             record::required("message", &ValidatorIssue::message)};
  bool operator==(const ValidatorIssue&) const = default;
};

struct ValidatorCompleteness {
  bool passed = false;
  std::vector<ValidatorIssue> issues;

  static constexpr std::string_view kWhat = "struct ValidatorCompleteness";
  static constexpr auto kFields = std::tuple{record::required("passed", &ValidatorCompleteness::passed),
                                             record::required("issues", &ValidatorCompleteness::issues)};
  bool operator==(const ValidatorCompleteness&) const = default;
};

struct ValidatorFinding {
  std::string severity;
  std::string category;
  std::string file;
  std::optional<std::uint32_t> line;
  std::string message;
  std::optional<std::string> evidence;

  static constexpr std::string_view kWhat = "struct ValidatorFinding";
  static constexpr auto kFields = std::tuple{record::required("severity", &ValidatorFinding::severity),
                                             record::required("category", &ValidatorFinding::category),
                                             record::required("file", &ValidatorFinding::file),
                                             record::optional("line", &ValidatorFinding::line),
                                             record::required("message", &ValidatorFinding::message),
                                             record::optional("evidence", &ValidatorFinding::evidence)};
  bool operator==(const ValidatorFinding&) const = default;
};

struct ValidatorSecurity {
  std::string status;
  std::optional<std::string> risk_level;
  std::vector<ValidatorFinding> findings;  // absent means empty; null is an error

  static constexpr std::string_view kWhat = "struct ValidatorSecurity";
  static constexpr std::size_t kMinArrayLength = 2;
  static constexpr auto kFields = std::tuple{record::required("status", &ValidatorSecurity::status),
                                             record::optional("risk_level", &ValidatorSecurity::risk_level),
                                             record::defaulted("findings", &ValidatorSecurity::findings)};
  bool operator==(const ValidatorSecurity&) const = default;
};

struct ValidatorOutput {
  ValidatorCompleteness completeness;
  ValidatorSecurity security;

  static constexpr std::string_view kWhat = "struct ValidatorOutput";
  static constexpr auto kFields = std::tuple{record::required("completeness", &ValidatorOutput::completeness),
                                             record::required("security", &ValidatorOutput::security)};
  bool operator==(const ValidatorOutput&) const = default;
};

Result<ValidatorOutput> parse_validator_output(std::string_view text);

inline constexpr std::chrono::seconds kValidatorTimeout{120};
inline constexpr std::size_t kMaxValidatorOutputBytes = 8 * 1024 * 1024;

// <resource root>/skills-builtin/skill-validator/scripts/validate.py, else the development copy
// below the working folder, else "Unable to locate skill-validator script".
Result<fs::path> resolve_validator_script(const std::optional<fs::path>& resource_dir);

// The shipped interpreter when present, else the bare "python3".
fs::path resolve_python_executable(const std::optional<fs::path>& resource_dir);

// Runs `python script skill_dir` in its own process group with empty stdin, a time limit and a cap
// on its output, and reads the report from standard output (exit status and stderr are ignored).
Result<ValidatorOutput> run_validator(const fs::path& python, const fs::path& script,
                                      const fs::path& skill_dir,
                                      std::chrono::seconds timeout = kValidatorTimeout);

// A validator report kept for one skill in `report_file` (validate_once), e.g. by the preview of the
// import that installs it.
struct KeptReportFor {
  std::string code;
  fs::path report_file;
};

// The validation summary of a skill never evaluated.
SkillValidationSummary default_validation(std::string_view source_type);

// The needs a skill declares in its front matter (the requires- keys).
SkillDependencyInfo extract_dependency_info(const json::Json& metadata_raw);

SkillImportIssue completeness_issue_to_import_issue(const ValidatorIssue& issue);
SkillImportIssue finding_to_import_issue(const ValidatorFinding& finding);
std::vector<SkillImportIssue> completeness_import_issues(const ValidatorOutput& report);
std::vector<SkillImportIssue> security_import_issues(const ValidatorOutput& report);

// Validates the entries of `registry` that `stored` lacks and whose source type equals
// `default_source_type`, and records the outcome in them. Without a default type, does nothing.
// The entry of `kept.code` is judged by the report kept for it while its folder is unchanged.
Result<void> annotate_new_skills_with_validation(const std::optional<fs::path>& resource_dir,
                                                 SkillRegistry& registry, const SkillRegistry* stored,
                                                 const std::optional<std::string>& default_source_type,
                                                 const std::optional<KeptReportFor>& kept = std::nullopt);

}  // namespace vorendale::skills_registry::validator
