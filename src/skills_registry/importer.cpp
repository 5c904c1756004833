/*
 * Judges a staged skill and returns a preview of what installing it would mean, without installing
 * it. The evaluation reads the metadata, obtains a validator report, turns it into two issue
 * lists, looks for an existing skill with the same code, and reduces all of this to one level,
 * score and summary. The folder's name serves as the code, so a renamed folder has to be evaluated
 * again. Problems found in the skill end up in the preview; an error result means that no
 * judgement could be made.
 */
#include "skills_registry/importer.h"

#include <algorithm>

#include <fmt/format.h>

#include "common/ascii.h"
#include "common/io.h"
#include "common/unicode.h"
#include "skills_registry/registry_store.h"
#include "skills_registry/scanner.h"
#include "skills_registry/validator.h"
#include "skills_registry/validator_reuse.h"

namespace vorendale::skills_registry::importer {

namespace {

// The comparison is exact and case-sensitive, unlike that of the folded status and level in
// summarize_import_risk.
bool has_severity(const std::vector<SkillImportIssue>& findings, std::string_view severity) {
  return std::any_of(findings.begin(), findings.end(), [&](const auto& f) { return f.severity == severity; });
}

std::string replaceable_message(std::string_view code) {
  return fmt::format("Skill {} 已存在，可选择替换安装", code);
}

// A registry entry takes precedence over a folder because it supplies the name, status and pin. An
// unreadable registry counts as having no entry, so the folders alone decide then.
std::optional<SkillImportConflict> find_conflict(const SkillRuntimePaths& paths, const std::string& code) {
  auto registry = registry_store::load_registry(paths);
  const bool active_folder = path_exists(paths.skills_dir / code);
  const bool inactive_folder = path_exists(paths.inactive_skills_dir / code);
  if (registry) {
    auto installed = std::find_if(registry->skills.begin(), registry->skills.end(),
                                  [&](const auto& entry) { return entry.code == code; });
    if (installed != registry->skills.end()) {
      return SkillImportConflict{code,
                                 installed->name,
                                 installed->status,
                                 installed->source_type,
                                 !installed->is_pinned,
                                 installed->is_pinned
                                     ? fmt::format("Skill {} 已存在且已锁定，不支持直接替换", code)
                                     : replaceable_message(code)};
    }
  }
  // A folder without an entry still occupies the code. The name falls back to the code, and a code
  // present in both places is reported as active.
  if (active_folder || inactive_folder)
    return SkillImportConflict{code,
                               code,
                               active_folder ? "active" : "inactive",
                               "external_imported",
                               true,
                               replaceable_message(code)};
  return std::nullopt;
}

}  // namespace

ImportRisk summarize_import_risk(bool completeness_passed, std::string_view security_status,
                                 const std::optional<std::string>& risk_level,
                                 const std::vector<SkillImportIssue>& completeness_issues,
                                 const std::vector<SkillImportIssue>& security_findings,
                                 const std::optional<SkillImportConflict>& conflict) {
  const std::string level = unicode::to_upper(risk_level.value_or(""));
  // The tests run from worst to mildest and the first match returns, so their order is the policy.
  // A single completeness issue blocks even when the report says passed.
  if (!completeness_passed || !completeness_issues.empty())
    return {"blocked", "Skill completeness validation failed", 100, false};
  // A locked skill outranks the findings: with a high finding as well, the result is 90 and the
  // conflict's message, not 85.
  if (conflict && !conflict->can_replace) return {"blocked", conflict->message, 90, false};
  // A high finding blocks by itself, while an overall level of HIGH blocks only together with a
  // fail status.
  if (has_severity(security_findings, "high") || (ascii_lower(security_status) == "fail" && level == "HIGH"))
    return {"blocked", "High-risk behavior detected by skill-validator", 85, false};
  if (has_severity(security_findings, "medium") || level == "MEDIUM")
    return {"high", "Medium-risk behavior detected. Manual confirmation required", 60, true};
  if (has_severity(security_findings, "low") || level == "LOW")
    return {"medium", "Low-risk findings detected. Review before installing", 30, true};
  if (conflict) return {"medium", "Skill code already exists. Replacement confirmation required", 25, true};
  return {"low", "Skill passed validation and is ready to install", 10, true};
}

Result<SkillImportPreview> evaluate_prepared_skill_import(const SkillRuntimePaths& paths,
                                                          const PreparedImportSource& prepared,
                                                          const fs::path& source_path,
                                                          const fs::path& validator_script,
                                                          const fs::path& python_executable) {
  auto metadata = scanner::read_skill_metadata(prepared.skill_dir);
  if (!metadata) return fail(metadata.error());
  const fs::path folder_name = prepared.skill_dir.filename();
  // filename() is empty when the path ends in a separator. Ill-formed bytes are refused here
  // rather than replaced, since a replaced code would differ from the folder's real name.
  if (folder_name.empty() || !unicode::is_valid_utf8(folder_name.native()))
    return fail("Unable to determine skill directory name");
  const std::string code = folder_name.string();

  auto report = validator::validate_once(python_executable, validator_script, prepared.skill_dir,
                                         prepared.import_dir / kValidatorReportName);
  if (!report) return fail(report.error());

  SkillImportPreview preview;
  preview.import_token = prepared.import_token;
  preview.source_path = unicode::make_valid_utf8(source_path.native());
  preview.source_kind = prepared.source_kind;
  preview.skill_code = code;
  preview.skill_name = metadata->name.value_or(code);
  preview.staged_path = unicode::make_valid_utf8(prepared.skill_dir.native());
  preview.completeness_issues = validator::completeness_import_issues(*report);
  preview.security_findings = validator::security_import_issues(*report);
  preview.dependency_info = validator::extract_dependency_info(metadata->raw);
  preview.conflict = find_conflict(paths, code);
  const ImportRisk risk =
      summarize_import_risk(report->completeness.passed, report->security.status, report->security.risk_level,
                            preview.completeness_issues, preview.security_findings, preview.conflict);
  preview.score = risk.score;
  preview.level = risk.level;
  preview.summary = risk.summary;
  preview.can_install = risk.can_install;
  // Separate from can_install: a skill with a high finding is blocked and still has this set.
  preview.requires_confirmation =
      preview.dependency_info.requires_confirmation || !preview.security_findings.empty();
  return preview;
}

}  // namespace vorendale::skills_registry::importer
