/*
 * Checks the import decision at two levels: the risk rules, fed directly with values, and the full
 * evaluation of a staged skill folder inside a temporary home. In the second group a small shell
 * script stands in for the validator and prints a JSON report. A test picks that report with
 * set_report, prepares registry entries or skill folders if it needs a conflict, and then calls
 * evaluate, which writes the skill and returns the preview. This order matters, because the script
 * runs and the conflict is looked up during evaluate.
 */
#include "skills_registry/importer.h"

#include <gtest/gtest.h>

#include "skills_fixture.h"

namespace vorendale::skills_registry {
namespace {

using namespace testing;
using importer::summarize_import_risk;

// Just the severity varies between findings; the other fields are fillers, with line and evidence
// left empty, so a row that matches a rule does so on severity alone.
SkillImportIssue finding(const std::string& severity) {
  return {severity, "c", "f", std::nullopt, "m", std::nullopt};
}

// The number in a row name is the rule expected to decide. Names such as "2 before 3" satisfy two
// rules at once and so pin their order. Scores fall along that order, 100, 90, 85, 60, 30, 25, 10,
// and the first three forbid the install.
TEST(ImportRisk, FirstMatchingRowDecides) {
  // The fifth value is can_replace. False makes the conflict block the import with score 90; true
  // lets evaluation go on to the later rules, where the conflict alone gives 25.
  const SkillImportConflict locked{"x",       "X",   "active",
                                   "builtin", false, "Skill x 已存在且已锁定，不支持直接替换"};
  const SkillImportConflict replaceable{"x", "X", "active", "repo", true, "Skill x 已存在，可选择替换安装"};
  const SkillImportIssue incomplete{"error", "completeness", "SKILL.md", std::nullopt, "m", std::nullopt};
  struct Case {
    const char* name;
    bool passed;
    std::string status;
    std::optional<std::string> risk_level;
    std::vector<SkillImportIssue> issues;
    std::vector<SkillImportIssue> findings;
    std::optional<SkillImportConflict> conflict;
    importer::ImportRisk want;
  };
  const importer::ImportRisk blocked_incomplete{"blocked", "Skill completeness validation failed", 100,
                                                false};
  // The summary is the conflict's own message, so a change to that text also changes the reported
  // risk.
  const importer::ImportRisk blocked_locked{"blocked", locked.message, 90, false};
  const importer::ImportRisk blocked_high{"blocked", "High-risk behavior detected by skill-validator", 85,
                                          false};
  // Levels do not carry the same word as the severity behind them: a medium finding gives "high",
  // a low one gives "medium", and a high one gives "blocked".
  const importer::ImportRisk medium_risk{
      "high", "Medium-risk behavior detected. Manual confirmation required", 60, true};
  const importer::ImportRisk low_risk{"medium", "Low-risk findings detected. Review before installing", 30,
                                      true};
  const importer::ImportRisk conflict_only{
      "medium", "Skill code already exists. Replacement confirmation required", 25, true};
  const importer::ImportRisk clean{"low", "Skill passed validation and is ready to install", 10, true};
  // Status and level match in any letter case, as FAIL and MEDIUM show. Without a high finding,
  // rule 3 needs a failed status together with a high level: pass with high falls through to 7,
  // and fail with MEDIUM to 4. In the low finding row a replaceable conflict is present too, but
  // the finding is tested first, so the score is 30 and not 25.
  const Case cases[] = {
      {"1: not passed", false, "pass", {}, {}, {}, {}, blocked_incomplete},
      {"1: passed with an issue", true, "pass", {}, {incomplete}, {}, {}, blocked_incomplete},
      {"1 before 2", false, "pass", {}, {}, {}, locked, blocked_incomplete},
      {"2: locked conflict", true, "pass", {}, {}, {}, locked, blocked_locked},
      {"2 before 3", true, "fail", "HIGH", {}, {finding("high")}, locked, blocked_locked},
      {"3: high finding", true, "pass", {}, {}, {finding("high")}, {}, blocked_high},
      {"3: FAIL status and high level", true, "FAIL", "high", {}, {}, {}, blocked_high},
      {"3 needs both: pass and high", true, "pass", "high", {}, {}, {}, clean},
      {"3 needs both: fail and medium", true, "fail", "MEDIUM", {}, {}, {}, medium_risk},
      {"4: medium finding", true, "pass", {}, {}, {finding("low"), finding("medium")}, {}, medium_risk},
      {"4: Medium level", true, "pass", "Medium", {}, {}, {}, medium_risk},
      {"5: low finding", true, "pass", {}, {}, {finding("low")}, replaceable, low_risk},
      {"5: low level", true, "warn", "low", {}, {}, {}, low_risk},
      {"6: replaceable conflict", true, "pass", {}, {}, {}, replaceable, conflict_only},
      {"6: critical finding matches no row",
       true,
       "pass",
       {},
       {},
       {finding("critical")},
       replaceable,
       conflict_only},
      {"7: info finding matches no row", true, "pass", {}, {}, {finding("info")}, {}, clean},
      {"7: nothing", true, "pass", {}, {}, {}, {}, clean},
  };
  // EXPECT checks let the loop go on after a mismatch, so one run reports each wrong row under its
  // name.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto risk =
        summarize_import_risk(c.passed, c.status, c.risk_level, c.issues, c.findings, c.conflict);
    EXPECT_EQ(risk.level, c.want.level);
    EXPECT_EQ(risk.summary, c.want.summary);
    EXPECT_EQ(risk.score, c.want.score);
    EXPECT_EQ(risk.can_install, c.want.can_install);
  }
}

class ImportEvaluation : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running. The default report passes with no
  // findings, so a test that sets no other report gets its score from the conflict or from the
  // final rule.
  void SetUp() override {
    ASSERT_TRUE(home.paths.ensure_base_dirs());
    set_report(R"({"completeness":{"passed":true,"issues":[]},"security":{"status":"pass","findings":[]}})");
  }
  // The quoted 'EOF' stops the shell from expanding $ or backquotes, so the JSON reaches standard
  // output unchanged. The text must not hold a line that is just EOF.
  void set_report(const std::string& json_text) {
    write_text(script, "cat <<'EOF'\n" + json_text + "\nEOF\n");
  }
  // The folder is named after the code while the metadata name is "Nice " plus the code, so a
  // preview that mixed up the two would be noticed. All calls in a test share the "tok" staging
  // folder.
  Result<SkillImportPreview> evaluate(const std::string& code, const std::string& extra = "") {
    const fs::path skill =
        write_skill(home.paths.installs_dir / "tok" / "source", code, skill_md("Nice " + code, "d", extra));
    PreparedImportSource prepared{"tok", "directory", "/chosen/" + code, home.paths.installs_dir / "tok",
                                  skill};
    // The script is handed to /bin/sh, so it needs neither a shebang line nor execute permission.
    return importer::evaluate_prepared_skill_import(home.paths, prepared, "/chosen/" + code, script,
                                                    "/bin/sh");
  }

  SkillsHome home;
  TempDir scripts;
  // Must stay below scripts: members are initialized in declaration order, and this path is built
  // from that folder.
  fs::path script = scripts / "validate.sh";
};

TEST_F(ImportEvaluation, BuildsThePreviewWithoutConflict) {
  auto preview = evaluate("fresh", "requires-network: true\n");
  ASSERT_TRUE(preview) << preview.error();
  EXPECT_EQ(preview->skill_code, "fresh");
  EXPECT_EQ(preview->skill_name, "Nice fresh");
  EXPECT_EQ(preview->staged_path, (home.paths.installs_dir / "tok/source/fresh").string());
  EXPECT_EQ(preview->level, "low");
  EXPECT_TRUE(preview->requires_confirmation);  // the network declaration
  // Comparing the text pins key names and their order, and shows that an absent conflict is
  // written as null and empty lists as [] instead of being left out.
  const std::string json = json::dump_compact(to_json(*preview));
  EXPECT_NE(json.find(R"("conflict":null,"completenessIssues":[],"securityFindings":[],)"), std::string::npos)
      << json;
  EXPECT_TRUE(
      json.starts_with(R"({"importToken":"tok","sourcePath":"/chosen/fresh","sourceKind":"directory",)"));
}

TEST_F(ImportEvaluation, ReportsConflictsAndMapsFindings) {
  auto pinned = make_entry("skill-validator", "active", home.home(), home.paths.skills_dir);
  pinned.is_pinned = true;
  pinned.name = "Validator";
  write_registry(home.paths, {pinned});
  auto locked = evaluate("skill-validator");
  ASSERT_TRUE(locked) << locked.error();
  ASSERT_TRUE(locked->conflict);
  EXPECT_FALSE(locked->conflict->can_replace);
  // The name comes from the registry entry; the incoming skill is called "Nice skill-validator".
  EXPECT_EQ(locked->conflict->installed_name, "Validator");
  EXPECT_EQ(locked->score, 90);
  EXPECT_FALSE(locked->requires_confirmation);

  // This skill has a folder but no registry entry, so the conflict is found on disk and its status
  // follows from which folder holds it.
  fs::create_directories(home.paths.inactive_skills_dir / "loose");
  set_report(R"({"completeness":{"passed":true,"issues":[]},"security":{"status":"warn","findings":[)"
             R"({"severity":"Critical","category":"Network","file":"a.py","message":"m"}]}})");
  auto loose = evaluate("loose");
  ASSERT_TRUE(loose) << loose.error();
  ASSERT_TRUE(loose->conflict);
  EXPECT_EQ(loose->conflict->status, "inactive");
  EXPECT_EQ(loose->conflict->source_type, "external_imported");
  EXPECT_EQ(loose->conflict->message, "Skill loose 已存在，可选择替换安装");
  // The critical finding matches no risk rule, so the replaceable conflict decides and gives 25.
  EXPECT_EQ(loose->score, 25);
  EXPECT_TRUE(loose->requires_confirmation);  // any finding
  ASSERT_EQ(loose->security_findings.size(), 1u);
  // The severity is lowered from "Critical", while the category keeps its spelling and becomes the
  // code. Fields the report omits are written as null.
  EXPECT_EQ(
      json::dump_compact(to_json(loose->security_findings[0])),
      R"({"severity":"critical","code":"Network","file":"a.py","line":null,"message":"m","evidence":null})");

  // An unreadable registry counts as empty; the folder still conflicts.
  write_text(home.paths.registry_path, "broken");
  // The inactive folder from the step above is still there, so both locations hold the skill and
  // the active one takes precedence.
  fs::create_directories(home.paths.skills_dir / "loose");
  auto both = evaluate("loose");
  ASSERT_TRUE(both) << both.error();
  EXPECT_EQ(both->conflict->status, "active");
}

TEST_F(ImportEvaluation, FailsWithTheMetadataOrValidatorError) {
  // The staged folder has no SKILL.md while the script would still report a pass, so the error can
  // only come from reading the metadata.
  const fs::path empty = home.paths.installs_dir / "tok" / "source";
  fs::create_directories(empty);
  PreparedImportSource prepared{"tok", "zip", "/a.zip", home.paths.installs_dir / "tok", empty};
  auto no_skill_md =
      importer::evaluate_prepared_skill_import(home.paths, prepared, "/a.zip", script, "/bin/sh");
  ASSERT_FALSE(no_skill_md);
  EXPECT_TRUE(no_skill_md.error().starts_with("Failed to read " + (empty / "SKILL.md").string()));

  // Here the order is reversed: evaluate writes a readable SKILL.md, and the failure comes from
  // output that is not JSON, although the script exits with success.
  write_text(script, "echo nonsense");
  auto unreadable = evaluate("x");
  ASSERT_FALSE(unreadable);
  EXPECT_TRUE(unreadable.error().starts_with("Failed to parse validator output from ")) << unreadable.error();
}

}  // namespace
}  // namespace vorendale::skills_registry
