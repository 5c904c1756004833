/*
 * Exercises the skill registry through its public calls: the listing order, the normalising of
 * entries against the manifest, and status changes that move a skill between the active and
 * inactive folders. Each test seeds its own temporary home, makes the call, and mostly judges it
 * by what is then on disk: registry, folders and transaction log. A status change moves the folder
 * first and writes the registry afterwards, so two tests deal with an interruption or a failure
 * between these steps and check that folder and registry agree again.
 */
#include <gtest/gtest.h>

#include "skills_fixture.h"
#include "skills_registry/registry_store.h"
#include "skills_registry/skills_registry.h"

namespace vorendale::skills_registry {
namespace {

using namespace testing;

// The name is set apart from the code, so entries with equal names can still be told apart by code
// in the sorted result.
SkillRegistryEntry named(const SkillsHome& home, const std::string& code, const std::string& name,
                         const std::string& status, bool pinned = false) {
  auto entry = make_entry(code, status, home.home(), home.paths.skills_dir);
  entry.name = name;
  entry.is_pinned = pinned;
  return entry;
}

TEST(Listing, SortsPinnedFirstThenByStatusThenByLowerCasedName) {
  SkillsHome home;
  // Statuses are compared exactly: "Active" is not treated as active, so odd ends up last although
  // active entries come first among the unpinned. Pinning outranks status, which puts the pinned
  // missing entry ahead of each unpinned active one.
  write_registry(home.paths, {
                                 named(home, "zeta", "Zeta", "active"),
                                 named(home, "alpha", "alpha", "inactive"),
                                 named(home, "beta", "beta", "active"),
                                 named(home, "validator", "Validator", "inactive", true),
                                 named(home, "gone", "Gone", "missing", true),
                                 named(home, "odd", "Odd", "Active"),
                                 named(home, "disabled", "disabled", "disabled"),
                                 named(home, "data-upper", "Data", "active"),
                                 named(home, "data-lower", "data", "active"),
                                 named(home, "data-tools", "data tools", "active"),
                                 named(home, "empty", "", "active"),
                                 named(home, "accent", "Élan", "active"),
                                 named(home, "chinese", "文献", "active"),
                                 named(home, "sigma-final", "ΟΔΟΣ", "broken"),
                                 named(home, "sigma-small", "οδος", "broken"),
                                 named(home, "sigma-final-small", "οδος", "broken"),
                             });
  // Two names in small letters: one ends in the final sigma ς, one in σ.
  auto registry = registry_store::load_registry(home.paths);
  ASSERT_TRUE(registry);
  // Indexes 14 and 15 are sigma-small and sigma-final-small, so adding a row above them shifts
  // these lines. Lower-casing ΟΔΟΣ yields οδος with a final ς, which ties with sigma-final-small.
  // Since ς is U+03C2 and σ is U+03C3, both come before sigma-small.
  registry->skills[14].name = "οδοσ";
  registry->skills[15].name = "οδος";
  ASSERT_TRUE(registry_store::write_registry_atomically(home.paths, *registry));

  auto listed = list_skills(home.paths);
  ASSERT_TRUE(listed) << listed.error();
  // Within a status, names go by character code and not by language rules: é (U+00E9) comes after
  // z (U+007A), so Élan follows Zeta, and 文献 follows both. The empty name comes first, and "data"
  // precedes "data tools" as its prefix. Data and data are equal once lowered and appear in
  // registry order.
  EXPECT_EQ(codes_of(*listed),
            (std::vector<std::string>{"validator", "gone", "empty", "beta", "data-upper", "data-lower",
                                      "data-tools", "zeta", "accent", "chinese", "alpha", "sigma-final",
                                      "sigma-final-small", "sigma-small", "disabled", "odd"}));
  for (const auto& entry : *listed) {
    ASSERT_TRUE(entry.private_config);
    EXPECT_EQ(entry.private_config->status, "not_required");
  }
}

TEST(Listing, FailsOnAnUnresolvableInstallPathOfARequiredSkill) {
  SkillsHome home;
  auto entry = named(home, "x", "X", "active");
  // A relative path without a leading ~ is what cannot be resolved here. The next line marks the
  // skill as needing private config, and one such entry makes the whole listing fail instead of
  // being skipped.
  entry.install_path = "skills/x";
  entry.metadata_raw["private-config-required"] = "true";
  write_registry(home.paths, {entry});
  auto listed = list_skills(home.paths);
  ASSERT_FALSE(listed);
  EXPECT_EQ(listed.error(), "Unable to resolve install path for skill x: skills/x");
}

TEST(Listing, NormalisesBuiltInEntriesAndWritesOnlyOnChange) {
  SkillsHome home;
  Resources resources;
  // The two ids cover different cases: skill-creator is a base skill with metadata, while imported
  // is not a base skill and has none. A third entry, other, is added to the registry below without
  // being in the manifest.
  resources.write_manifest(R"({"skills":[
    {"id":"skill-creator","enabled":true,"isBaseSkill":true,"metadata":{"name":"Creator","description":"manifest"}},
    {"id":"imported","enabled":true,"isBaseSkill":false}]})");
  const auto resource_dir = resources.resource_dir();

  {
    SCOPED_TRACE("empty registry");
    write_registry(home.paths, {});
    auto listed = list_skills_for_app(resource_dir, home.paths);
    ASSERT_TRUE(listed) << listed.error();
    EXPECT_TRUE(listed->empty());
    // A missing log is the sign that nothing was written, since a normalising write adds a line to
    // it.
    EXPECT_FALSE(fs::exists(home.paths.transaction_log_path));
  }

  auto creator = make_entry("skill-creator", "inactive", home.home(), home.paths.inactive_skills_dir);
  // The manifest gives neither a category nor a version for this id, yet they fare differently:
  // the stale category is cleared, while version 0.9 is kept.
  creator.category = "stale";
  creator.version = "0.9";
  auto imported = make_entry("imported", "active", home.home(), home.paths.skills_dir);
  // Supplies the name and version expected for imported, whose manifest entry has no metadata.
  write_skill(home.paths.skills_dir, "imported", skill_md("Imported", "from file", "version: 2\n"));
  auto other = make_entry("other", "active", home.home(), home.paths.skills_dir);
  other.category = "kept";
  ASSERT_TRUE(home.paths.ensure_base_dirs());
  // The order is relied on below, both by skills[0] to skills[2] and by skillCodes in the log.
  write_registry(home.paths, {creator, imported, other});

  auto listed = list_skills_for_app(resource_dir, home.paths);
  ASSERT_TRUE(listed) << listed.error();
  // Loaded again from disk, so the checks cover what was saved and not just what the call
  // returned.
  auto registry = registry_store::load_registry(home.paths);
  ASSERT_TRUE(registry);
  const auto& c = registry->skills[0];
  EXPECT_EQ(c.name, "Creator");
  EXPECT_EQ(c.description, "manifest");
  EXPECT_EQ(c.version, "0.9");
  EXPECT_EQ(c.category, std::nullopt);
  EXPECT_TRUE(c.is_pinned && c.is_base_skill);
  EXPECT_EQ(c.tags, std::vector<std::string>{"基础"});
  // Manifest values go into the entry's own fields; the raw metadata stays as it was.
  EXPECT_EQ(c.metadata_raw, creator.metadata_raw);
  const auto& i = registry->skills[1];
  EXPECT_EQ(i.name, "Imported");
  EXPECT_EQ(i.version, "2");
  EXPECT_TRUE(i.tags.empty());
  EXPECT_EQ(i.source_type, "external_imported");
  // Comparing the whole entry shows that a skill absent from the manifest keeps each field, its
  // category included.
  EXPECT_EQ(registry->skills[2], other);

  auto lines = read_lines(home.paths.transaction_log_path);
  // One pass writes one line for the whole registry. It names all three codes, even other, which
  // did not change.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(R"("skillCodes":["skill-creator","imported","other"])"), std::string::npos);
  EXPECT_NE(lines[0].find(R"("type":"normalize_builtin_registry")"), std::string::npos);

  const std::string text = read_text(home.paths.registry_path);
  // Normalising has to be repeatable: applied to its own output it must change nothing. A rule
  // that altered an entry again on the second run would rewrite the registry and add a log line at
  // each listing.
  ASSERT_TRUE(list_skills_for_app(resource_dir, home.paths));
  EXPECT_EQ(read_text(home.paths.registry_path), text);
  EXPECT_EQ(read_lines(home.paths.transaction_log_path).size(), 1u);
}

TEST(StatusChange, MovesTheFolderAndRecordsTheNewStatus) {
  SkillsHome home;
  ASSERT_TRUE(home.paths.ensure_base_dirs());
  write_skill(home.paths.skills_dir, "x", skill_md("X", "d"));
  write_registry(home.paths, {make_entry("x", "active", home.home(), home.paths.skills_dir)});

  auto changed = set_skill_status(home.paths, "x", "inactive");
  ASSERT_TRUE(changed) << changed.error();
  EXPECT_EQ(changed->status, "inactive");
  // The stored path starts with ~ instead of the absolute home folder, and it has to change
  // together with the status.
  EXPECT_EQ(changed->install_path, "~/.vorendale/inactive-skills/x");
  EXPECT_TRUE(fs::exists(home.paths.inactive_skills_dir / "x" / "SKILL.md"));
  EXPECT_FALSE(fs::exists(home.paths.skills_dir / "x"));
  auto registry = registry_store::load_registry(home.paths);
  ASSERT_TRUE(registry);
  // The returned entry must equal the saved one, so a caller can use it without loading the
  // registry again.
  EXPECT_EQ(registry->skills[0], *changed);
  EXPECT_EQ(registry->updated_at, "2026-01-02T03:04:05+00:00");
  auto lines = read_lines(home.paths.transaction_log_path);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(R"("skillCodes":["x"],"status":"completed")"), std::string::npos);

  // A failing log append does not undo the change.
  fs::remove_all(home.paths.logs_dir);
  changed = set_skill_status(home.paths, "x", "active");
  ASSERT_TRUE(changed) << changed.error();
  EXPECT_TRUE(fs::exists(home.paths.skills_dir / "x"));
}

TEST(StatusChange, RefusesWhatItCannotDo) {
  struct Case {
    const char* name;
    const char* code;
    const char* next;
    std::string error;  // empty: returns the entry unchanged
  };
  SkillsHome home;
  ASSERT_TRUE(home.paths.ensure_base_dirs());
  write_skill(home.paths.skills_dir, "both", skill_md("B", "d"));
  write_skill(home.paths.inactive_skills_dir, "both", skill_md("B", "d"));
  // Just "both" has folders, one on each side. The other entries exist in the registry alone, so a
  // row that gets a status error for them shows that the status is checked before the folder.
  write_registry(home.paths, {make_entry("both", "active", home.home(), home.paths.skills_dir),
                              make_entry("broken", "broken", home.home(), home.paths.skills_dir),
                              make_entry("capital", "Active", home.home(), home.paths.skills_dir),
                              make_entry("missing", "missing", home.home(), home.paths.skills_dir),
                              make_entry("nofolder", "active", home.home(), home.paths.skills_dir)});
  const std::string skills = home.paths.skills_dir.string();
  const std::string inactive = home.paths.inactive_skills_dir.string();
  // The messages reveal the order of the checks: the requested status, then the entry, then its
  // current status, and last the folders. Asking for "active" on nofolder succeeds because the
  // entry already has that status and its folder is never looked for; asking for "inactive" gets
  // as far as the folder and fails.
  const Case cases[] = {
      {"status broken", "both", "broken", "Unsupported skill status: broken"},
      {"status in capitals", "both", "ACTIVE", "Unsupported skill status: ACTIVE"},
      {"empty status", "both", "", "Unsupported skill status: "},
      {"unknown code", "nope", "inactive", "Skill not found in registry: nope"},
      {"already there", "nofolder", "active", ""},
      {"broken entry", "broken", "inactive",
       "Skill broken is marked broken and cannot be toggled automatically"},
      {"capitalised current status", "capital", "inactive", "Unsupported current skill status: Active"},
      {"missing entry", "missing", "active", "Unsupported current skill status: missing"},
      {"no folder", "nofolder", "inactive",
       "Skill directory does not exist for nofolder: " + skills + "/nofolder"},
      {"both folders", "both", "inactive",
       "Target skill directory already exists for both: " + inactive + "/both"},
  };
  // The rows share one home, so a row that wrote would disturb those after it. Comparing the text
  // also catches a rewrite that changed nothing but updated_at.
  const std::string before = read_text(home.paths.registry_path);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto changed = set_skill_status(home.paths, c.code, c.next);
    if (c.error.empty()) {
      ASSERT_TRUE(changed) << changed.error();
      EXPECT_EQ(changed->status, c.next);
    } else {
      ASSERT_FALSE(changed);
      EXPECT_EQ(changed.error(), c.error);
    }
    EXPECT_EQ(read_text(home.paths.registry_path), before);
  }
  // With the registry gone and no skill x, the error still concerns the status, so that check does
  // not depend on the registry.
  fs::remove(home.paths.registry_path);
  EXPECT_EQ(set_skill_status(home.paths, "x", "Active").error(), "Unsupported skill status: Active");
}

// A change killed after moving the folder and before writing the registry: the next change to the
// same status finds the folder already moved and records it.
TEST(StatusChange, CompletesAChangeThatStoppedAfterTheMove) {
  SkillsHome home;
  ASSERT_TRUE(home.paths.ensure_base_dirs());
  // The folder is already in the inactive place while the registry still says active. A missing
  // source is accepted just because the target exists: with neither folder the change is refused,
  // and with both it is refused too, as the table above shows.
  write_skill(home.paths.inactive_skills_dir, "x", skill_md("X", "d"));
  write_registry(home.paths, {make_entry("x", "active", home.home(), home.paths.skills_dir)});

  auto changed = set_skill_status(home.paths, "x", "inactive");
  ASSERT_TRUE(changed) << changed.error();
  EXPECT_EQ(changed->install_path, "~/.vorendale/inactive-skills/x");
  EXPECT_TRUE(fs::exists(home.paths.inactive_skills_dir / "x" / "SKILL.md"));
  auto registry = registry_store::load_registry(home.paths);
  ASSERT_TRUE(registry);
  EXPECT_EQ(registry->skills[0].status, "inactive");
}

TEST(StatusChange, MovesTheFolderBackWhenTheRegistryCannotBeWritten) {
  SkillsHome home;
  ASSERT_TRUE(home.paths.ensure_base_dirs());
  write_skill(home.paths.skills_dir, "x", skill_md("X", "d"));
  write_registry(home.paths, {make_entry("x", "active", home.home(), home.paths.skills_dir)});
  const std::string before = read_text(home.paths.registry_path);

  // The optional lets the result be assigned inside the block and read after it, without needing
  // an empty Result to start from.
  std::optional<Result<SkillRegistryEntry>> changed;
  {
    // Moving the folder writes no file data, so the limit hits the registry write that follows. It
    // is confined to this block so that the checks below run without it.
    vorendale::testing::FileSizeLimit limit(16);  // the new registry cannot be written
    changed = set_skill_status(home.paths, "x", "inactive");
  }
  ASSERT_FALSE(*changed);
  // The failing file is a temporary one in the root folder, not the registry itself, which is why
  // the old registry text survives intact. The rest of its name is not fixed, so only the
  // beginning is compared.
  EXPECT_TRUE(changed->error().starts_with("Failed to persist skill registry for x: Failed to write " +
                                           home.paths.root_dir.string() + "/.skills-registry.json.tmp."))
      << changed->error();
  // An error that mentioned a failed rollback would mean the folder was left on the wrong side;
  // the two checks below confirm that it is back.
  EXPECT_EQ(changed->error().find("Rollback failed"), std::string::npos);
  EXPECT_TRUE(fs::exists(home.paths.skills_dir / "x" / "SKILL.md"));
  EXPECT_FALSE(fs::exists(home.paths.inactive_skills_dir / "x"));
  EXPECT_EQ(read_text(home.paths.registry_path), before);
}

}  // namespace
}  // namespace vorendale::skills_registry
