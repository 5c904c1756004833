// Each skills module that reads or writes a file words its own message from the failure's parts:
// the file it names and the system's reason, never a message cut out of another one.
#include <functional>

#include <gtest/gtest.h>

#include "skills_fixture.h"
#include "skills_registry/bootstrap.h"
#include "skills_registry/registry_store.h"
#include "skills_registry/scanner.h"

namespace vorendale::skills_registry {
namespace {

using namespace testing;
using vorendale::testing::FileSizeLimit;

// All rows share one home and run in table order. The rows for missing files must come before
// those that write the same files, or the read would find something. Messages are compared whole,
// so a change in wording, path or system reason fails the row.
TEST(FileErrors, EachCallerNamesItsFileAndTheSystemsReason) {
  SkillsHome home;
  ASSERT_TRUE(home.paths.ensure_base_dirs());
  const SkillRuntimePaths& paths = home.paths;
  const fs::path manifest = home.home() / "manifest.json";
  const fs::path skill = home.home() / "skill";
  // The byte FF can never occur in valid UTF-8, so the text check fails although the rest is
  // well-formed JSON.
  const std::string not_utf8 = "{\"a\": \"\xff\"}";
  const std::string registry = paths.registry_path.string();
  const std::string log = paths.transaction_log_path.string();

  struct Case {
    const char* name;
    std::function<std::string()> run;
    std::string want;
  };
  const Case cases[] = {
      {"registry missing", [&] { return error_of(registry_store::load_registry(paths)); },
       "Failed to read registry " + registry + ": No such file or directory"},
      {"registry not UTF-8",
       [&] {
         write_text(paths.registry_path, not_utf8);
         return error_of(registry_store::load_registry(paths));
       },
       "Failed to read registry " + registry + ": stream did not contain valid UTF-8"},
      {"manifest missing", [&] { return error_of(bootstrap::load_manifest_index(manifest)); },
       "Failed to read manifest " + manifest.string() + ": No such file or directory"},
      {"manifest not UTF-8",
       [&] {
         write_text(manifest, not_utf8);
         return error_of(bootstrap::load_manifest_index(manifest));
       },
       "Failed to read manifest " + manifest.string() + ": stream did not contain valid UTF-8"},
      {"SKILL.md missing", [&] { return error_of(scanner::read_skill_metadata(skill)); },
       "Failed to read " + (skill / "SKILL.md").string() + ": No such file or directory"},
      {"SKILL.md not UTF-8",
       [&] {
         // This row also creates the skill folder, which the row before it needs to be absent or
         // empty.
         write_text(skill / "SKILL.md", "---\nname: \xff\n---\n");
         return error_of(scanner::read_skill_metadata(skill));
       },
       "Failed to read " + (skill / "SKILL.md").string() + ": stream did not contain valid UTF-8"},
      {"seed state onto a folder",
       [&] {
         // Writing a file below the state path turns that path into a folder, so the state file
         // cannot take its place.
         write_text(paths.seed_state_path / "kept", "x");
         return error_of(bootstrap::write_builtin_seed_state(paths, {"a"}));
       },
       "Failed to write builtin seed state " + paths.seed_state_path.string() + ": Is a directory"},
      {"transaction line beyond the size limit",
       [&] {
         // The limit object lives only inside this lambda and is gone before the result is
         // compared. A log line is longer than eight bytes, so the file opens but the write fails,
         // which is why the message says append and not open.
         FileSizeLimit limit(8);
         return error_of(registry_store::append_transaction_log(paths, "bootstrap", "completed", nullptr));
       },
       "Failed to append transaction log " + log + ": File too large"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.run(), c.want);
  }
}

}  // namespace
}  // namespace vorendale::skills_registry
