/*
 * Checks that a validator report is reused while a skill folder is unchanged and made anew once it
 * changes. A ReuseRig builds a skill and a shell stub that logs each run, so a reused report shows
 * as a log that did not grow. One test takes a fingerprint, applies a single change and asks
 * still_matches for a verdict; the other sends validate_once through a chain of calls on one
 * report path, where each call depends on what the one before left there.
 */
#include "skills_registry/validator_reuse.h"

#include <gtest/gtest.h>

#include <functional>

#include "skills_fixture.h"

namespace vorendale::skills_registry {
namespace {

using namespace testing;
using validator::fingerprint_skill_folder;
using validator::still_matches;

constexpr const char* kReport =
    R"({"completeness":{"passed":true,"issues":[]},"security":{"status":"pass","risk_level":null,"findings":[]}})";

// A skill folder <base>/<code> with a sub-folder and a link, and a validator stand-in run by /bin/sh.
struct ReuseRig {
  // Must stay the first member: the paths below are built from it, and members are initialised in
  // the order they are declared.
  TempDir dir;
  fs::path skill = write_skill(dir / "staged", "alpha", skill_md("alpha", "d"));
  fs::path script = dir / "validate.sh";
  fs::path runs_log = dir / "runs.log";
  ReuseRig() {
    write_text(skill / "lib/code.py", "print(1)");
    fs::create_symlink("lib/code.py", skill / "link");
    // Each run appends one line to the log before it prints the report. The log path and the
    // report stand between single quotes in the shell text, so neither may contain one.
    write_text(script, "echo run >> '" + runs_log.string() + "'\nprintf '%s' '" + kReport + "'\n");
  }
  int runs() const { return fs::exists(runs_log) ? static_cast<int>(read_lines(runs_log).size()) : 0; }
};

TEST(ValidatorReuse, TheFingerprintFollowsWhatTheValidatorReads) {
  struct Case {
    const char* name;
    std::function<fs::path(ReuseRig&)> change;  // returns the folder as it is now
    bool matches;
  };
  const Case cases[] = {
      {"unchanged", [](ReuseRig& r) { return r.skill; }, true},
      {"moved under another folder, same name",
       [](ReuseRig& r) {
         fs::create_directories(r.dir / "installed");
         fs::rename(r.skill, r.dir / "installed/alpha");
         return r.dir / "installed/alpha";
       },
       true},
      {"renamed",
       [](ReuseRig& r) {
         fs::rename(r.skill, r.dir / "staged/beta");
         return r.dir / "staged/beta";
       },
       false},
      {"bytes changed, size and modification time kept",
       [](ReuseRig& r) {
         const auto mtime = fs::last_write_time(r.skill / "lib/code.py");
         // print(1) and print(2) are both 8 bytes, so with the old time put back neither size nor
         // modification time tells them apart.
         write_text(r.skill / "lib/code.py", "print(2)");
         fs::last_write_time(r.skill / "lib/code.py", mtime);
         return r.skill;
       },
       false},
      {"link pointed elsewhere",
       [](ReuseRig& r) {
         fs::remove(r.skill / "link");
         // Both targets exist inside the skill, so the difference lies in where the link points.
         fs::create_symlink("SKILL.md", r.skill / "link");
         return r.skill;
       },
       false},
      {"empty folder added",
       [](ReuseRig& r) {
         fs::create_directory(r.skill / "empty");
         return r.skill;
       },
       false},
      {"validator script rewritten",
       [](ReuseRig& r) {
         write_text(r.script, "exit 0\n");
         return r.skill;
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReuseRig rig;
    auto fingerprint = fingerprint_skill_folder(rig.skill, "/bin/sh", rig.script);
    ASSERT_TRUE(fingerprint) << fingerprint.error();
    // Files written just now are also compared by content.
    EXPECT_FALSE(fingerprint->recent.empty());
    const fs::path now = c.change(rig);
    EXPECT_EQ(still_matches(*fingerprint, now, "/bin/sh", rig.script), c.matches);
  }
}

TEST(ValidatorReuse, RunsOnceWhileTheFolderIsUnchangedAndAgainAfterAChange) {
  ReuseRig rig;
  const fs::path kept = rig.dir / "validator-report.json";
  auto first = validator::validate_once("/bin/sh", rig.script, rig.skill, kept);
  ASSERT_TRUE(first) << first.error();
  auto second = validator::validate_once("/bin/sh", rig.script, rig.skill, kept);
  ASSERT_TRUE(second) << second.error();
  EXPECT_EQ(*second, *first);
  EXPECT_EQ(rig.runs(), 1);

  // The new file forces run 2, which must also replace the kept report, or the repeat below would
  // run again.
  write_text(rig.skill / "new.txt", "x");
  ASSERT_TRUE(validator::validate_once("/bin/sh", rig.script, rig.skill, kept));
  EXPECT_EQ(rig.runs(), 2);
  ASSERT_TRUE(validator::validate_once("/bin/sh", rig.script, rig.skill, kept));
  EXPECT_EQ(rig.runs(), 2);

  // A kept report that cannot be read only costs a run.
  write_text(kept, "{ torn");
  ASSERT_TRUE(validator::validate_once("/bin/sh", rig.script, rig.skill, kept));
  EXPECT_EQ(rig.runs(), 3);
}

}  // namespace
}  // namespace vorendale::skills_registry
