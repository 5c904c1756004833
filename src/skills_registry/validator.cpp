/*
 * Runs a Python validator script over a skill folder, reads its JSON report and turns it into the
 * risk summary, dependency list and timestamp held in a registry entry.
 * annotate_new_skills_with_validation drives the work: it resolves script and interpreter once,
 * gets a report for each entry that is new and of the wanted source type, and passes it through
 * the issue converters to importer::summarize_import_risk. Reports come straight from
 * run_validator or, for one chosen skill, through validate_once. Nothing is kept here between
 * calls; the registry passed in is changed in place.
 */
#include "skills_registry/validator.h"

#include <unordered_set>

#include <fmt/format.h>

#include "common/io.h"
#include "common/process.h"
#include "common/python_layout.h"
#include "common/time.h"
#include "common/unicode.h"
#include "skills_registry/bootstrap.h"
#include "skills_registry/importer.h"
#include "skills_registry/runtime_paths.h"
#include "skills_registry/validator_reuse.h"

namespace vorendale::skills_registry::validator {

// Fails in two stages: text that is not JSON stops at json::parse, and JSON without a required
// field such as "completeness" stops at record::read.
Result<ValidatorOutput> parse_validator_output(std::string_view text) {
  auto value = json::parse(text);
  if (!value) return fail(value.error());
  return record::read<ValidatorOutput>(*value);
}

Result<fs::path> resolve_validator_script(const std::optional<fs::path>& resource_dir) {
  const fs::path relative = fs::path("skill-validator") / "scripts" / "validate.py";
  // Without a resource root the shipped copy is passed over, not reported, so the working folder
  // still gets its turn.
  if (auto root = bootstrap::resolve_resource_root(resource_dir)) {
    fs::path shipped = *root / "skills-builtin" / relative;
    if (path_exists(shipped)) return shipped;
  }
  // The error_code form keeps a vanished working folder from throwing; it ends in the ordinary
  // failure below.
  std::error_code ec;
  fs::path cwd = fs::current_path(ec);
  if (!ec) {
    // The copy in a source checkout.
    fs::path development = cwd / "resources" / "skills-builtin" / relative;
    if (path_exists(development)) return development;
  }
  return fail("Unable to locate skill-validator script");
}

// Has no failure result: a machine without any interpreter shows up only when run_validator tries
// to start one.
fs::path resolve_python_executable(const std::optional<fs::path>& resource_dir) {
  auto root = bootstrap::resolve_resource_root(resource_dir);
  if (!root) return "python3";
  fs::path shipped = python_layout::python(*root);
  return path_exists(shipped) ? shipped : fs::path("python3");
}

Result<ValidatorOutput> run_validator(const fs::path& python, const fs::path& script,
                                      const fs::path& skill_dir, std::chrono::seconds timeout) {
  process::RunOptions options;
  options.timeout = std::chrono::duration_cast<std::chrono::milliseconds>(timeout);
  options.max_output_bytes = kMaxValidatorOutputBytes;
  auto run = process::run({python.string(), script.string(), skill_dir.string()}, options);
  // A path may hold bytes that are not UTF-8, so it is repaired before it goes into error text.
  const std::string interpreter = unicode::make_valid_utf8(python.native());
  if (!run)
    return fail(fmt::format("Failed to execute skill-validator with {}: {}", interpreter, run.error()));
  // The time and size limits are checked before parsing, because a report cut short would
  // otherwise surface as a confusing JSON error.
  if (run->timed_out)
    return fail(fmt::format("Failed to execute skill-validator with {}: timed out after {} s", interpreter,
                            timeout.count()));
  if (run->output_truncated)
    return fail(fmt::format("Failed to execute skill-validator with {}: output exceeded {} MiB", interpreter,
                            kMaxValidatorOutputBytes / (1024 * 1024)));
  // Repaired once here, so the parser and the error message below see the same valid text.
  const std::string output = unicode::make_valid_utf8(run->stdout_text);
  auto report = parse_validator_output(output);
  if (!report)
    return fail(fmt::format("Failed to parse validator output from {}: {}. Output: {}",
                            unicode::make_valid_utf8(script.native()), report.error(), output));
  return report;
}

SkillValidationSummary default_validation(std::string_view source_type) {
  // Only the exact text "builtin" gets the low score; every other value, the empty one included,
  // gets 20 and "medium".
  if (source_type == "builtin") return {5, "low", "builtin skill"};
  return {20, "medium", "Initialized from local skill directory"};
}

// Items follow the fixed key order below, not the order in the metadata, and values are copied
// whatever their type. For example {"requires-network": "true", "requires-software": "git"} gives
// the software item first, then the network item, and requires_confirmation becomes true. Metadata
// that is not an object gives no items and no confirmation.
SkillDependencyInfo extract_dependency_info(const json::Json& metadata_raw) {
  SkillDependencyInfo info;
  if (metadata_raw.is_object()) {
    for (const char* key : {"requires-software", "requires-python-packages", "requires-node-packages"}) {
      if (auto found = metadata_raw.find(key); found != metadata_raw.end())
        info.items.push_back(json::Json{{"type", key}, {"value", *found}});
    }
    // Only the string "true" counts: a JSON boolean true or the string "True" adds no item.
    if (auto found = metadata_raw.find("requires-network");
        found != metadata_raw.end() && found->is_string() && found->get<std::string>() == "true")
      info.items.push_back(json::Json{{"type", "requires-network"}, {"value", true}});
  }
  info.requires_confirmation = !info.items.empty();
  return info;
}

// A completeness issue carries no severity of its own, so it is always rated "error", and it has
// no evidence to pass on.
SkillImportIssue completeness_issue_to_import_issue(const ValidatorIssue& issue) {
  return {"error", "completeness", issue.file, issue.line, issue.message, std::nullopt};
}

SkillImportIssue finding_to_import_issue(const ValidatorFinding& finding) {
  // Lower-cased so that "HIGH" and "high" from the script reach the risk summary as one value.
  return {unicode::to_lower(finding.severity),
          finding.category,
          finding.file,
          finding.line,
          finding.message,
          finding.evidence};
}

std::vector<SkillImportIssue> completeness_import_issues(const ValidatorOutput& report) {
  std::vector<SkillImportIssue> issues;
  for (const auto& issue : report.completeness.issues)
    issues.push_back(completeness_issue_to_import_issue(issue));
  return issues;
}

std::vector<SkillImportIssue> security_import_issues(const ValidatorOutput& report) {
  std::vector<SkillImportIssue> issues;
  for (const auto& finding : report.security.findings) issues.push_back(finding_to_import_issue(finding));
  return issues;
}

// Stops at the first failure; entries handled before it keep their new values. A null `stored`
// makes every entry count as new.
Result<void> annotate_new_skills_with_validation(const std::optional<fs::path>& resource_dir,
                                                 SkillRegistry& registry, const SkillRegistry* stored,
                                                 const std::optional<std::string>& default_source_type,
                                                 const std::optional<KeptReportFor>& kept) {
  if (!default_source_type) return {};
  std::unordered_set<std::string> known;
  if (stored) {
    for (const auto& entry : stored->skills) known.insert(entry.code);
  }
  // Resolved before the loop, so a missing script fails the call even when no entry needs
  // validating.
  auto script = resolve_validator_script(resource_dir);
  if (!script) return fail(script.error());
  const fs::path python = resolve_python_executable(resource_dir);

  for (auto& entry : registry.skills) {
    if (known.contains(entry.code) || entry.source_type != *default_source_type) continue;
    fs::path skill_dir = entry.install_path;
    if (entry.install_path.starts_with("~/")) {
      auto home = require_home_dir();
      if (!home) return fail(home.error());
      // Both characters of "~/" must go: a path starting with "/" on the right of the operator
      // would replace the home folder instead of extending it.
      skill_dir = *home / entry.install_path.substr(2);
    }
    auto report = kept && kept->code == entry.code
                      ? validate_once(python, *script, skill_dir, kept->report_file)
                      : run_validator(python, *script, skill_dir);
    if (!report) return fail(report.error());
    const auto risk = importer::summarize_import_risk(
        report->completeness.passed, report->security.status, report->security.risk_level,
        completeness_import_issues(*report), security_import_issues(*report), std::nullopt);
    // Reached only with a report in hand, so the timestamp never marks an entry whose validation
    // failed.
    entry.validation = {risk.score, risk.level, risk.summary};
    entry.dependency_info = extract_dependency_info(entry.metadata_raw);
    entry.last_validated_at = time::rfc3339_now();
  }
  return {};
}

}  // namespace vorendale::skills_registry::validator
