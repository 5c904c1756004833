/*
 * Scans the skill folders, loads the registry and turns each disagreement between them into an
 * issue with a code, a severity and a message. Problems of the folders themselves come first, then
 * those of the registry file; the two are compared entry by entry only when the registry loads.
 * One test for blocking issues decides both can_repair and the messages handed to callers, so the
 * two agree for the same report.
 */
#include "skills_registry/consistency.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include <fmt/format.h>

#include "common/io.h"
#include "common/time.h"
#include "skills_registry/registry_store.h"
#include "skills_registry/scanner.h"

namespace vorendale::skills_registry::consistency {

namespace {

bool is_blocking(const SkillRegistryConsistencyIssue& issue) {
  // The code decides here, not the severity: invalid_registry is an error too, yet it does not
  // block a repair.
  return issue.code == "duplicate_directory" || issue.code == "invalid_skill_metadata";
}

}  // namespace

std::vector<std::string> blocking_issue_messages(const std::vector<SkillRegistryConsistencyIssue>& issues) {
  std::vector<std::string> messages;
  for (const auto& issue : issues) {
    if (is_blocking(issue)) messages.push_back(issue.message);
  }
  return messages;
}

Result<SkillRegistryConsistencyReport> inspect_registry_consistency(const SkillRuntimePaths& paths) {
  auto lock = lock_runtime();
  if (auto created = paths.ensure_base_dirs(); !created) return fail(created.error());
  auto home = require_home_dir();
  if (!home) return fail(home.error());
  auto display = [&](const fs::path& path) { return runtime_paths::to_display_path(path, *home); };

  SkillRegistryConsistencyReport report;
  report.checked_at = time::rfc3339_now();
  auto scan = scanner::scan_skill_dirs(paths);
  if (!scan) return fail(scan.error());
  auto& issues = report.issues;

  for (const auto& duplicate : scan->duplicates) {
    issues.push_back(
        {"duplicate_directory", "error", duplicate.code,
         display(duplicate.active_path) + " | " + display(duplicate.inactive_path),
         fmt::format("Skill {} exists in both active and inactive directories", duplicate.code)});
  }
  for (const auto& error : scan->metadata_errors)
    issues.push_back({"invalid_skill_metadata", "error", error.code, display(error.path), error.message});

  // A registry that fails to load becomes an issue instead of failing the call; whether the file
  // exists tells an unreadable one from an absent one.
  auto registry = registry_store::load_registry(paths);
  if (!registry) {
    if (path_exists(paths.registry_path)) {
      issues.push_back({"invalid_registry", "error", std::nullopt, display(paths.registry_path),
                        fmt::format("skills-registry.json is unreadable: {}", registry.error())});
    } else {
      issues.push_back({"missing_registry", "warn", std::nullopt, display(paths.registry_path),
                        "skills-registry.json does not exist"});
    }
  } else {
    report.registry_skill_count = registry->skills.size();
    // The pointers refer into scan->records, which must stay unchanged while this map is in use.
    std::unordered_map<std::string, const scanner::SkillDirRecord*> folders;
    for (const auto& record : scan->records) folders[record.code] = &record;  // the later record wins
    for (const auto& entry : registry->skills) {
      if (entry.status == "broken")
        issues.push_back({"broken_skill", "warn", entry.code, entry.install_path,
                          fmt::format("Skill {} is marked broken and requires manual review", entry.code)});
      auto found = folders.find(entry.code);
      if (found == folders.end()) {
        issues.push_back({"registry_missing_directory", "error", entry.code, entry.install_path,
                          fmt::format("Registry contains {} but its directory is missing", entry.code)});
        // Without a folder there is no status or path to compare. A broken entry whose folder is
        // gone has two issues by now.
        continue;
      }
      const scanner::SkillDirRecord& record = *found->second;
      const std::string actual = display(record.path);
      if (entry.status != record.status)
        issues.push_back(
            {"status_mismatch", "error", entry.code, actual,
             fmt::format("Registry status is {} but skill directory is in {}", entry.status, record.status)});
      // The comparison is textual, so a stored path matches only in the display form that
      // to_display_path gives.
      if (entry.install_path != actual)
        issues.push_back(
            {"install_path_mismatch", "warn", entry.code, actual,
             fmt::format("Registry installPath is {} but actual path is {}", entry.install_path, actual)});
    }
    // The reverse direction: with a and b registered and folders b and c, the loop above reports a
    // and the one below reports c.
    std::unordered_set<std::string> registered;
    for (const auto& entry : registry->skills) registered.insert(entry.code);
    for (const auto& record : scan->records) {
      if (!registered.contains(record.code))
        issues.push_back({"directory_missing_registry", "warn", record.code, display(record.path),
                          fmt::format("Skill directory {} exists but is not registered", record.code)});
    }
  }

  report.scanned_skill_count = scan->records.size();
  // Warnings count as well: a missing registry as the sole issue gives is_consistent false and
  // can_repair true.
  report.is_consistent = issues.empty();
  report.can_repair = std::none_of(issues.begin(), issues.end(), is_blocking);
  return report;
}

}  // namespace vorendale::skills_registry::consistency
