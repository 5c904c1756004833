/*
 * Runs the first-start and later-start paths of ensure_skill_runtime_ready against a scratch home
 * and a fake set of shipped resources. The call takes only the resource folder, so each test
 * builds a SkillsHome first and then reads the outcome from its paths: the skill folders, the
 * registry, the transaction log and the seed state. What a start does depends on which of these
 * already exist, so the tests delete or damage one of them and start again. Copying the shipped
 * skills is reserved for a home that shows no sign of earlier use.
 */
#include "skills_registry/bootstrap.h"

#include <gtest/gtest.h>

#include "skills_fixture.h"
#include "skills_registry/registry_store.h"

namespace vorendale::skills_registry {
namespace {

using namespace testing;

// One entry is not a base skill, yet the tests expect it to be copied and seeded like the others,
// so isBaseSkill does not limit seeding.
constexpr const char* kManifest = R"({"skills":[
  {"id":"skill-creator","enabled":true,"isBaseSkill":true},
  {"id":"skill-validator","enabled":true,"isBaseSkill":true},
  {"id":"extra","enabled":true,"isBaseSkill":false}]})";

// Gives each manifest id a built-in folder, and adds a plain README beside them that must not end
// up among the user's skills.
struct Shipped {
  Resources resources;
  Shipped() {
    resources.write_manifest(kManifest);
    for (const char* code : {"skill-creator", "skill-validator", "extra"}) resources.add_builtin(code);
    write_text(resources.root() / "skills-builtin" / "README", "not a skill");
  }
};

// Plain files are listed too, so a stray copied README would show up. The error_code overload
// makes a missing folder give an empty list instead of throwing, and sorting is needed because
// directory_iterator has no fixed order.
std::vector<std::string> folders_in(const fs::path& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

json::Json seed_state(const SkillRuntimePaths& paths) {
  return json::Json::parse(read_text(paths.seed_state_path));
}

TEST(Bootstrap, FirstStartCopiesTheBuiltInSkillsAndSeeds) {
  SkillsHome home;
  Shipped shipped;
  ASSERT_TRUE(bootstrap::ensure_skill_runtime_ready(shipped.resources.resource_dir()));

  EXPECT_EQ(folders_in(home.paths.skills_dir),
            (std::vector<std::string>{"extra", "skill-creator", "skill-validator"}));
  for (const auto* dir : {&home.paths.inactive_skills_dir, &home.paths.backups_dir, &home.paths.installs_dir})
    EXPECT_TRUE(fs::is_directory(*dir));
  auto registry = registry_store::load_registry(home.paths);
  ASSERT_TRUE(registry) << registry.error();
  EXPECT_EQ(registry->skills.size(), 3u);
  const auto lines = read_lines(home.paths.transaction_log_path);
  // A whole first start is logged as one transaction, not as one per copied skill.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(R"("type":"bootstrap")"), std::string::npos);

  const std::string seed_text = read_text(home.paths.seed_state_path);
  EXPECT_FALSE(seed_text.ends_with("\n"));
  const auto seed = json::Json::parse(seed_text);
  // The codes are stored sorted, not in manifest order: the manifest lists extra last, but it
  // comes first here.
  EXPECT_EQ(seed["seededSkillCodes"], json::Json({"extra", "skill-creator", "skill-validator"}));
  EXPECT_EQ(seed["appVersion"], "1.6.14");
  EXPECT_EQ(seed["clientApp"], "Vorendale");
  EXPECT_EQ(seed["seedManifestVersion"], "1.0.0");
  EXPECT_EQ(seed["version"], 1);
  // Key order can only be seen in the raw text, because looking up parsed keys one by one would
  // pass in any order.
  EXPECT_NE(seed_text.find("\"version\": 1,\n  \"seededAt\": "), std::string::npos)
      << "keys in declared order";

  // Steady state: nothing is rewritten.
  const std::string registry_text = read_text(home.paths.registry_path);
  // With the registry and the seed state both present, a deleted built-in folder counts as the
  // user's choice: it is not copied back, and its registry entry is not dropped by a start either.
  fs::remove_all(home.paths.skills_dir / "extra");
  ASSERT_TRUE(bootstrap::ensure_skill_runtime_ready(shipped.resources.resource_dir()));
  EXPECT_EQ(read_text(home.paths.registry_path), registry_text);
  EXPECT_EQ(read_text(home.paths.seed_state_path), seed_text);
  EXPECT_FALSE(fs::exists(home.paths.skills_dir / "extra"));
}

// A first start that stops while copying the built-in skills (killed, or here a write that fails)
// leaves no skills folder, not a partial one that would count as the user's: the next start seeds
// every built-in skill whole.
TEST(Bootstrap, AFirstStartStoppedWhileCopyingSeedsAgain) {
  SkillsHome home;
  Shipped shipped;
  {
    // The limit ends with this block, so the second start below can write normally.
    vorendale::testing::FileSizeLimit limit(16);  // no SKILL.md can be copied whole
    EXPECT_FALSE(bootstrap::ensure_skill_runtime_ready(shipped.resources.resource_dir()));
  }
  EXPECT_FALSE(fs::exists(home.paths.skills_dir));
  EXPECT_FALSE(fs::exists(home.paths.registry_path));

  ASSERT_TRUE(bootstrap::ensure_skill_runtime_ready(shipped.resources.resource_dir()));
  EXPECT_EQ(folders_in(home.paths.skills_dir),
            (std::vector<std::string>{"extra", "skill-creator", "skill-validator"}));
  auto registry = registry_store::load_registry(home.paths);
  ASSERT_TRUE(registry) << registry.error();
  // Matching folder names would not prove that the copies are whole, so the status of every entry
  // is checked as well.
  for (const auto& entry : registry->skills) EXPECT_EQ(entry.status, "active") << entry.code;
  EXPECT_EQ(seed_state(home.paths)["seededSkillCodes"],
            json::Json({"extra", "skill-creator", "skill-validator"}));
}

// Covers what counts as earlier use when neither registry nor seed state exists: an existing
// skills folder, even an empty one, an entry in the inactive folder, or a legacy marker whose
// builtinSkillIds is an array. Anything else leads to a copy. Either way the start must end with a
// loadable registry and a seed state.
TEST(Bootstrap, DecisionTableWithoutSeedStateOrRegistry) {
  struct Case {
    const char* name;
    std::function<void(const SkillRuntimePaths&)> setup;
    // Serves twice: as the expected folder names and, by its size, as the expected number of
    // registry entries.
    std::vector<std::string> skills_after;
  };
  const std::vector<std::string> all{"extra", "skill-creator", "skill-validator"};
  const Case cases[] = {
      {"data root without skills folder copies", [](const auto& p) { fs::create_directories(p.root_dir); },
       all},
      {"empty skills folder: no copy", [](const auto& p) { fs::create_directories(p.skills_dir); }, {}},
      {"a file in the skills folder: no copy, registry from folders",
       [](const auto& p) { write_skill(p.skills_dir, "mine", skill_md("Mine", "d")); },
       {"mine"}},
      {"an entry in the inactive folder: no copy",
       [](const auto& p) { write_text(p.inactive_skills_dir / ".keep", ""); },
       {}},
      {"legacy marker with an empty array: no copy",
       [](const auto& p) {
         // The type of the value decides, not its length: an empty array still marks the home as
         // used, while the string in the next case does not.
         write_text(p.root_dir / "builtin-skills-state.json", R"({"builtinSkillIds":[]})");
       },
       {}},
      {"legacy marker holding text counts as absent",
       [](const auto& p) {
         write_text(p.root_dir / "builtin-skills-state.json", R"({"builtinSkillIds":"a"})");
       },
       all},
      {"legacy marker that is not JSON counts as absent",
       [](const auto& p) { write_text(p.root_dir / "builtin-skills-state.json", "{"); }, all},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh home for each case, since a registry or seed state left by the previous one would
    // take the start down another path.
    SkillsHome home;
    Shipped shipped;
    c.setup(home.paths);
    auto ready = bootstrap::ensure_skill_runtime_ready(shipped.resources.resource_dir());
    ASSERT_TRUE(ready) << ready.error();
    std::vector<std::string> skills;
    for (const auto& name : folders_in(home.paths.skills_dir)) skills.push_back(name);
    // For the cases expecting nothing, this holds whether the skills folder is empty or absent, as
    // folders_in gives an empty list for both.
    EXPECT_EQ(skills, c.skills_after);
    auto registry = registry_store::load_registry(home.paths);
    ASSERT_TRUE(registry) << registry.error();
    EXPECT_EQ(registry->skills.size(), c.skills_after.size());
    EXPECT_TRUE(fs::exists(home.paths.seed_state_path));
  }
}

// The surviving seed state shows that seeding has already happened, so the registry is rebuilt
// from the folders found. With extra deleted that gives two entries, not three.
TEST(Bootstrap, LostRegistryIsRebuiltWithoutCopyingAndSeedStateKept) {
  SkillsHome home;
  Shipped shipped;
  ASSERT_TRUE(bootstrap::ensure_skill_runtime_ready(shipped.resources.resource_dir()));
  const std::string seed_text = read_text(home.paths.seed_state_path);
  fs::remove_all(home.paths.skills_dir / "extra");
  fs::remove(home.paths.registry_path);

  ASSERT_TRUE(bootstrap::ensure_skill_runtime_ready(shipped.resources.resource_dir()));
  EXPECT_EQ(folders_in(home.paths.skills_dir),
            (std::vector<std::string>{"skill-creator", "skill-validator"}));
  auto registry = registry_store::load_registry(home.paths);
  ASSERT_TRUE(registry) << registry.error();
  EXPECT_EQ(codes_of(registry->skills).size(), 2u);
  // One line from the first start and one from the rebuild.
  EXPECT_EQ(read_lines(home.paths.transaction_log_path).size(), 2u);
  EXPECT_EQ(read_text(home.paths.seed_state_path), seed_text);
}

// A lost seed state is derived again from registry entries whose source type is exactly "builtin",
// and from the manifest only when the registry cannot be read.
TEST(Bootstrap, LostSeedStateIsRewrittenFromTheRegistryOrTheManifest) {
  SkillsHome home;
  Shipped shipped;
  ASSERT_TRUE(bootstrap::ensure_skill_runtime_ready(shipped.resources.resource_dir()));
  auto registry = registry_store::load_registry(home.paths);
  ASSERT_TRUE(registry);
  registry->skills[0].source_type = "Builtin";  // not exactly "builtin"
  // The code is taken from the entry itself, so the test does not depend on which skill comes
  // first.
  const std::string not_builtin = registry->skills[0].code;
  ASSERT_TRUE(registry_store::write_registry_atomically(home.paths, *registry));
  fs::remove(home.paths.seed_state_path);
  ASSERT_TRUE(bootstrap::ensure_skill_runtime_ready(shipped.resources.resource_dir()));
  auto codes = seed_state(home.paths)["seededSkillCodes"].get<std::vector<std::string>>();
  // Three entries were seeded and one no longer matches, which leaves two.
  EXPECT_EQ(codes.size(), 2u);
  EXPECT_EQ(std::find(codes.begin(), codes.end(), not_builtin), codes.end());

  // An unreadable registry: the manifest ids, and the registry is left as it is.
  write_text(home.paths.registry_path, "not json");
  fs::remove(home.paths.seed_state_path);
  ASSERT_TRUE(bootstrap::ensure_skill_runtime_ready(shipped.resources.resource_dir()));
  EXPECT_EQ(seed_state(home.paths)["seededSkillCodes"],
            json::Json({"extra", "skill-creator", "skill-validator"}));
  EXPECT_EQ(read_text(home.paths.registry_path), "not json");
}

TEST(Bootstrap, FailsOnABadManifestAndCopiesNothingWithoutResources) {
  SkillsHome home;
  Shipped shipped;
  shipped.resources.write_manifest("{ not json");
  auto ready = bootstrap::ensure_skill_runtime_ready(shipped.resources.resource_dir());
  ASSERT_FALSE(ready);
  EXPECT_TRUE(ready.error().starts_with("Failed to parse manifest ")) << ready.error();

  // Building a second home moves the data root, so the next start works on this one and not on the
  // home of the failed start.
  SkillsHome bare;
  ASSERT_TRUE(bootstrap::ensure_skill_runtime_ready(std::nullopt));
  EXPECT_TRUE(folders_in(bare.paths.skills_dir).empty());
  // Having no resources is not an error: the seed state is still written, with an empty list.
  EXPECT_EQ(seed_state(bare.paths)["seededSkillCodes"], json::Json::array());
}

// Calls initialize_registry directly, because a full start would see the existing skills folder
// and skip copying altogether. The choice must be made folder by folder: the user's skill-creator
// keeps its text while the absent skill-validator is still added.
TEST(Bootstrap, InitializationNeverOverwritesTheUsersFolder) {
  SkillsHome home;
  Shipped shipped;
  write_skill(home.paths.skills_dir, "skill-creator", skill_md("Mine", "my own copy"));
  ASSERT_TRUE(home.paths.ensure_base_dirs());
  ASSERT_TRUE(
      bootstrap::initialize_registry(home.paths, {shipped.resources.root() / "skills-builtin",
                                                  shipped.resources.root() / "skills-manifest.json", true}));
  EXPECT_EQ(read_text(home.paths.skills_dir / "skill-creator" / "SKILL.md"), skill_md("Mine", "my own copy"));
  EXPECT_TRUE(fs::exists(home.paths.skills_dir / "skill-validator" / "SKILL.md"));
}

}  // namespace
}  // namespace vorendale::skills_registry
