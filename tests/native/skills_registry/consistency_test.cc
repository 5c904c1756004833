/*
 * Checks how the registry is compared with the skill folders on disk and how repair and refresh
 * bring the two back in line. Inspection only reports issues; repair inspects first, stops on
 * issues it cannot settle, and otherwise rewrites the registry from the folders; refresh rewrites
 * it on each call and runs the validator on new skills when given a source type. Registry text and
 * transaction log lines serve as evidence, so a refused or failed operation must leave both as
 * they were. The later tests run these operations from two threads and against a file that would
 * block a reader.
 */
#include "skills_registry/consistency.h"

#include <sys/stat.h>

#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "skills_fixture.h"
#include "skills_registry/bootstrap.h"
#include "skills_registry/registry_store.h"
#include "skills_registry/skills_registry.h"

namespace vorendale::skills_registry {
namespace {

using namespace testing;
using Issue = SkillRegistryConsistencyIssue;

// Writes one line of JSON per issue, so a single comparison covers every field as well as the
// order of the issues, and a failure prints readable text.
std::string issues_text(const std::vector<Issue>& issues) {
  std::string text;
  for (const auto& issue : issues) text += json::dump_compact(to_json(issue)) + "\n";
  return text;
}

// Each case sets up one disagreement and lists the exact issues in the order they are reported.
// The counts are separate: scanned counts skill folders, registered counts registry entries.
TEST(Consistency, ReportsEveryKindOfDisagreement) {
  struct Case {
    const char* name;
    std::function<void(const SkillsHome&)> setup;
    std::vector<Issue> issues;
    // The defaults describe a consistent, empty home, which is why the first case gives no values
    // beyond its empty issue list.
    bool can_repair = true;
    std::uint64_t scanned = 0;
    std::uint64_t registered = 0;
  };
  // Reported paths use the "~/" form, so the expected text does not depend on where the scratch
  // home lies.
  const std::string skills = "~/.vorendale/skills/";
  const std::string inactive = "~/.vorendale/inactive-skills/";
  auto entry = [](const SkillsHome& h, const char* code, const char* status, const fs::path& root) {
    return make_entry(code, status, h.home(), root);
  };
  const Case cases[] = {
      {"consistent and empty", [](const SkillsHome& h) { write_registry(h.paths, {}); }, {}},
      {"duplicate folder",
       [&](const SkillsHome& h) {
         // The same code in both folders is scanned twice but registered once. The entry is then
         // compared with the inactive copy, so an entry that is right for the active copy also
         // yields a status and a path mismatch. The duplicate rules out repair, since nothing
         // tells which copy to keep.
         write_skill(h.paths.skills_dir, "x", skill_md("X", "d"));
         write_skill(h.paths.inactive_skills_dir, "x", skill_md("X", "d"));
         write_registry(h.paths, {entry(h, "x", "active", h.paths.skills_dir)});
       },
       {{"duplicate_directory", "error", "x", skills + "x | " + inactive + "x",
         "Skill x exists in both active and inactive directories"},
        {"status_mismatch", "error", "x", inactive + "x",
         "Registry status is active but skill directory is in inactive"},
        {"install_path_mismatch", "warn", "x", inactive + "x",
         "Registry installPath is " + skills + "x but actual path is " + inactive + "x"}},
       false,
       2,
       1},
      {"invalid metadata of an unregistered folder",
       [](const SkillsHome& h) {
         // One folder can raise two issues. The invalid metadata is what blocks repair; being
         // unregistered is only a warning that a repair would settle.
         write_skill(h.paths.skills_dir, "bad", "# no front matter\n");
         write_registry(h.paths, {});
       },
       {{"invalid_skill_metadata", "error", "bad", skills + "bad",
         "SKILL.md frontmatter is missing or invalid"},
        {"directory_missing_registry", "warn", "bad", skills + "bad",
         "Skill directory bad exists but is not registered"}},
       false,
       1,
       0},
      {"no registry file",
       [](const SkillsHome& h) { write_skill(h.paths.skills_dir, "x", skill_md("X", "d")); },
       {{"missing_registry", "warn", std::nullopt, "~/.vorendale/skills-registry.json",
         "skills-registry.json does not exist"}},
       true,
       1,
       0},
      {"broken entry in the skills folder",
       [&](const SkillsHome& h) {
         write_skill(h.paths.skills_dir, "b", skill_md("B", "d"));
         // The status mismatch here has severity error, yet repair stays possible, so can_repair
         // depends on the kind of issue and not on its severity.
         write_registry(h.paths, {entry(h, "b", "broken", h.paths.skills_dir)});
       },
       {{"broken_skill", "warn", "b", skills + "b", "Skill b is marked broken and requires manual review"},
        {"status_mismatch", "error", "b", skills + "b",
         "Registry status is broken but skill directory is in active"}},
       true,
       1,
       1},
      {"absolute install path and a missing folder",
       [&](const SkillsHome& h) {
         write_skill(h.paths.skills_dir, "abs", skill_md("A", "d"));
         auto absolute = entry(h, "abs", "active", h.paths.skills_dir);
         // The path leads to the right folder but is stored in absolute form. Paths are compared
         // as written, so it still counts as a mismatch with the "~/" form.
         absolute.install_path = (h.paths.skills_dir / "abs").string();
         // Two entries but one folder, hence one scanned and two registered. The status "missing"
         // does not silence the report about the absent folder.
         write_registry(h.paths, {absolute, entry(h, "gone", "missing", h.paths.skills_dir)});
       },
       {{"install_path_mismatch", "warn", "abs", skills + "abs",
         "Registry installPath is HOME/.vorendale/skills/abs but actual path is " + skills + "abs"},
        {"registry_missing_directory", "error", "gone", skills + "gone",
         "Registry contains gone but its directory is missing"}},
       true,
       1,
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SkillsHome home;
    c.setup(home);
    auto report = consistency::inspect_registry_consistency(home.paths);
    ASSERT_TRUE(report) << report.error();
    std::string actual = issues_text(report->issues);
    // The scratch path differs between runs, so it is replaced by the fixed word HOME. The loop
    // ends because the replacement does not contain the path being searched for.
    for (std::size_t at; (at = actual.find(home.home().string())) != std::string::npos;)
      actual.replace(at, home.home().string().size(), "HOME");
    EXPECT_EQ(actual, issues_text(c.issues));
    // A warning alone is enough to make the report inconsistent, as in the case without a registry
    // file.
    EXPECT_EQ(report->is_consistent, c.issues.empty());
    EXPECT_EQ(report->can_repair, c.can_repair);
    EXPECT_EQ(report->scanned_skill_count, c.scanned);
    EXPECT_EQ(report->registry_skill_count, c.registered);
  }
}

// Text that cannot be parsed must not make the inspection itself fail: it becomes the only issue,
// and folder x is not also reported as unregistered. Repair may then replace the file, whereas a
// normal start leaves an unreadable registry alone.
TEST(Consistency, AnUnreadableRegistryIsAnIssueAndRepairReplacesIt) {
  SkillsHome home;
  Resources resources;
  write_skill(home.paths.skills_dir, "x", skill_md("X", "d"));
  write_text(home.paths.registry_path, "{");
  auto report = consistency::inspect_registry_consistency(home.paths);
  ASSERT_TRUE(report) << report.error();
  ASSERT_EQ(report->issues.size(), 1u);
  EXPECT_EQ(report->issues[0].code, "invalid_registry");
  EXPECT_TRUE(
      report->issues[0].message.starts_with("skills-registry.json is unreadable: Failed to parse registry "));

  auto repaired = repair_registry(resources.resource_dir(), home.paths);
  ASSERT_TRUE(repaired) << repaired.error();
  EXPECT_EQ(codes_of(repaired->skills), std::vector<std::string>{"x"});
  EXPECT_EQ(repaired->issues_before_repair.size(), 1u);
  EXPECT_TRUE(registry_store::load_registry(home.paths));
}

// The registry is empty, so the folders are unregistered too, but the error names only the issues
// that block repair, joined by "; ".
TEST(Repair, IsBlockedByDuplicatesAndInvalidMetadata) {
  SkillsHome home;
  Resources resources;
  write_skill(home.paths.skills_dir, "twice", skill_md("T", "d"));
  write_skill(home.paths.inactive_skills_dir, "twice", skill_md("T", "d"));
  write_skill(home.paths.skills_dir, "bad", "---\nname: b\n---\n");
  write_registry(home.paths, {});
  const std::string before = read_text(home.paths.registry_path);
  auto repaired = repair_registry(resources.resource_dir(), home.paths);
  ASSERT_FALSE(repaired);
  EXPECT_EQ(
      repaired.error(),
      "Registry repair is blocked until these issues are resolved: Skill twice exists in both active and "
      "inactive directories; SKILL.md frontmatter is missing required field: description");
  // Unchanged text and no log file show that the refusal comes before anything is written.
  EXPECT_EQ(read_text(home.paths.registry_path), before);
  EXPECT_FALSE(fs::exists(home.paths.transaction_log_path));
}

TEST(Repair, ProceedsWithWarningsAndReportsThem) {
  SkillsHome home;
  Resources resources;
  write_skill(home.paths.skills_dir, "new", skill_md("New", "d"));
  write_registry(home.paths, {});
  auto repaired = repair_registry(resources.resource_dir(), home.paths);
  ASSERT_TRUE(repaired) << repaired.error();
  // These are the issues found before the rewrite. They are returned although the repair settled
  // them, so the caller can show what was wrong.
  ASSERT_EQ(repaired->issues_before_repair.size(), 1u);
  EXPECT_EQ(repaired->issues_before_repair[0].code, "directory_missing_registry");
  EXPECT_EQ(codes_of(repaired->skills), std::vector<std::string>{"new"});
  EXPECT_TRUE(repaired->skills[0].private_config.has_value());
  const auto lines = read_lines(home.paths.transaction_log_path);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(R"("skillCodes":["new"],"status":"completed")"), std::string::npos);
  EXPECT_NE(lines[0].find(R"("type":"repair_registry")"), std::string::npos);
  auto report = consistency::inspect_registry_consistency(home.paths);
  ASSERT_TRUE(report);
  // Inspecting again proves that the repair removed the disagreement and did not merely report
  // success.
  EXPECT_TRUE(report->is_consistent);
}

// Resources whose validator is a shell script run by a stand-in interpreter.
struct StubValidator {
  Resources resources;
  explicit StubValidator(const std::string& script_body) {
    const fs::path python = resources.root() / "python/bin/python3";
    vorendale::testing::write_script(python, "exec /bin/sh \"$@\"\n");
    write_text(resources.root() / "skills-builtin/skill-validator/scripts/validate.py", script_body);
  }
};

// The quoted 'EOF' stops the shell from expanding anything inside the JSON.
constexpr const char* kCleanReport =
    "cat <<'EOF'\n"
    R"({"completeness":{"passed":true,"issues":[]},"security":{"status":"pass","findings":[]}})"
    "\nEOF\n";

// Refreshes twice without a source type and once with one. Only the last may run the validator,
// and only on the folder the registry does not know yet.
TEST(Refresh, RewritesTheRegistryEveryTimeAndValidatesOnlyWhenAsked) {
  SkillsHome home;
  // The stub appends each folder it is given to the file "validated", so that file records which
  // skills were validated.
  StubValidator stub(std::string("echo \"$1\" >> ") + (home.home() / "validated").string() + "\n" +
                     kCleanReport);
  ASSERT_TRUE(home.paths.ensure_base_dirs());
  write_skill(home.paths.skills_dir, "a", skill_md("A", "d"));
  auto first = refresh_registry(stub.resources.resource_dir(), home.paths, std::nullopt);
  ASSERT_TRUE(first) << first.error();
  auto second = refresh_registry(stub.resources.resource_dir(), home.paths, std::nullopt);
  ASSERT_TRUE(second) << second.error();
  EXPECT_EQ(read_lines(home.paths.transaction_log_path).size(), 2u);
  // The file would exist had the stub run even once, so its absence shows that neither refresh
  // called the validator.
  EXPECT_FALSE(fs::exists(home.home() / "validated"));
  EXPECT_EQ((*second)[0].validation.score, 20);

  // The only unregistered folder at this point, so the source type passed below applies to it
  // alone. Its requires-software line is what makes requires_confirmation true further down.
  write_skill(home.paths.skills_dir, "made", skill_md("Made", "d", "requires-software: pandoc\n"));
  auto third = refresh_registry(stub.resources.resource_dir(), home.paths, "self_created");
  ASSERT_TRUE(third) << third.error();
  EXPECT_EQ(read_lines(home.home() / "validated"),
            std::vector<std::string>{(home.paths.skills_dir / "made").string()});
  ASSERT_EQ(third->size(), 2u);
  const auto& made = (*third)[1];
  EXPECT_EQ(made.code, "made");
  EXPECT_EQ(made.source_type, "self_created");
  // A report with both parts passed gives a score of 10, while a skill that was never validated
  // has 20, so a lower score is better.
  EXPECT_EQ(made.validation,
            (SkillValidationSummary{10, "low", "Skill passed validation and is ready to install"}));
  EXPECT_TRUE(made.dependency_info.requires_confirmation);
  EXPECT_EQ((*third)[0].validation.score, 20);  // known before: not validated
}

// Validation must finish before the registry is replaced, otherwise a failed refresh would leave a
// new entry without a result.
TEST(Refresh, AValidatorFailureWritesNothing) {
  SkillsHome home;
  StubValidator stub("echo not a report\n");
  write_skill(home.paths.skills_dir, "a", skill_md("A", "d"));
  write_registry(home.paths, {});
  const std::string before = read_text(home.paths.registry_path);
  auto refreshed = refresh_registry(stub.resources.resource_dir(), home.paths, "external_imported");
  ASSERT_FALSE(refreshed);
  EXPECT_TRUE(refreshed.error().starts_with("Failed to parse validator output from ")) << refreshed.error();
  EXPECT_EQ(read_text(home.paths.registry_path), before);

  Resources without_script;
  // A script that cannot be found has its own error, distinct from a script whose output cannot be
  // read.
  auto no_script = refresh_registry(without_script.resource_dir(), home.paths, "repo");
  ASSERT_FALSE(no_script);
  EXPECT_EQ(no_script.error(), "Unable to locate skill-validator script");
}

// Refresh and repair both read the folders, replace the registry and append to the log, so two
// threads running them at once would show lost or mixed writes.
TEST(Refresh, ConcurrentOperationsNeverInterleaveTheirWrites) {
  SkillsHome home;
  Resources resources;
  ASSERT_TRUE(home.paths.ensure_base_dirs());
  write_skill(home.paths.skills_dir, "a", skill_md("A", "d"));
  write_skill(home.paths.skills_dir, "b", skill_md("B", "d"));
  constexpr int kRounds = 20;
  std::vector<std::string> errors;
  std::mutex errors_mutex;
  auto worker = [&](auto operation) {
    for (int i = 0; i < kRounds; ++i) {
      if (auto done = operation(); !done) {
        // Both threads add to the same vector, so each push needs the lock. After the joins it is
        // read without one.
        std::lock_guard guard(errors_mutex);
        errors.push_back(done.error());
      }
    }
  };
  std::thread refresher(worker,
                        [&] { return refresh_registry(resources.resource_dir(), home.paths, std::nullopt); });
  std::thread repairer(worker, [&] { return repair_registry(resources.resource_dir(), home.paths); });
  refresher.join();
  repairer.join();
  // The message is evaluated only when the check fails, so front() is not called on an empty
  // vector.
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_TRUE(registry_store::load_registry(home.paths));
  const auto lines = read_lines(home.paths.transaction_log_path);
  // Each successful call adds one line, so 20 rounds in two threads give 40. A lost line would
  // lower the count, and a torn one would fail to parse below.
  EXPECT_EQ(lines.size(), 2u * kRounds);
  for (const auto& line : lines) EXPECT_TRUE(json::parse(line)) << line;
}

// Opening a FIFO for reading normally blocks until a writer appears, so SKILL.md must be found not
// to be a regular file before it is read. Inspect and repair report that as a metadata error,
// while refresh and bootstrap carry on.
TEST(OutsideFiles, AFifoNamedSkillMdIsAnsweredNotWaitedOn) {
  SkillsHome home;
  Resources resources;
  resources.write_manifest(R"({"skills": []})");
  ASSERT_TRUE(home.paths.ensure_base_dirs());
  write_skill(home.paths.skills_dir, "fine", skill_md("Fine", "d"));
  const fs::path fifo = home.paths.skills_dir / "piped/SKILL.md";
  const auto release = vorendale::testing::make_fifo(fifo);
  const std::string read_error = "Failed to read " + fifo.string() + ": not a regular file";

  struct Case {
    const char* name;
    std::function<std::string()> run;  // the error text, or "" on success
    std::string error;
  };
  const Case cases[] = {
      {"refresh",
       [&] { return error_of(refresh_registry(resources.resource_dir(), home.paths, std::nullopt)); }, ""},
      {"inspect",
       [&]() -> std::string {
         auto report = consistency::inspect_registry_consistency(home.paths);
         if (!report) return report.error();
         for (const auto& issue : report->issues)
           if (issue.code == "invalid_skill_metadata") return issue.message;
         // A text that no case expects, so a missing issue fails the comparison instead of passing
         // for success.
         return "no metadata issue";
       },
       read_error},
      {"repair", [&] { return error_of(repair_registry(resources.resource_dir(), home.paths)); },
       "Registry repair is blocked until these issues are resolved: " + read_error},
      {"bootstrap", [&] { return error_of(bootstrap::ensure_skill_runtime_ready(resources.resource_dir())); },
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    // The time limit turns a blocked operation into a failed check instead of a test run that
    // hangs.
    EXPECT_TRUE(vorendale::testing::finishes_within([&] { error = c.run(); }, 10, release))
        << "waited on the FIFO";
    EXPECT_EQ(error, c.error);
  }
  auto registry = registry_store::load_registry(home.paths);
  ASSERT_TRUE(registry) << registry.error();
  // One unreadable skill does not spoil the rest: it is registered as broken, and its neighbour
  // stays active.
  for (const auto& entry : registry->skills)
    EXPECT_EQ(entry.status, entry.code == "piped" ? "broken" : "active");
}

}  // namespace
}  // namespace vorendale::skills_registry
