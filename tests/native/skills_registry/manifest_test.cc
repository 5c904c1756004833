/*
 * Covers how the skill manifest is found on disk and how its JSON becomes an index keyed by skill
 * id. Finding and loading are separate steps joined by an optional path: a search without a hit
 * gives nullopt, and loading nullopt gives an empty index, not an error. A file that is named but
 * cannot be read or parsed is an error.
 */
#include <gtest/gtest.h>

#include "skills_fixture.h"
#include "skills_registry/bootstrap.h"

namespace vorendale::skills_registry {
namespace {

using namespace testing;

TEST(Manifest, IndexHoldsTheLastEnabledEntryOfEachId) {
  struct Case {
    const char* name;
    const char* skills;
    std::vector<std::string> ids;
    bool base_of_a = false;
  };
  // Disabled entries are dropped before duplicates are settled. A later enabled entry therefore
  // replaces an earlier one, but a later disabled one does not, and isBaseSkill ends up true in
  // both cases.
  const Case cases[] = {
      {"empty", "[]", {}},
      {"disabled dropped", R"([{"id":"a","enabled":false,"isBaseSkill":true}])", {}},
      {"later enabled wins",
       R"([{"id":"a","enabled":true,"isBaseSkill":false},{"id":"a","enabled":true,"isBaseSkill":true}])",
       {"a"},
       true},
      {"later disabled removes nothing",
       R"([{"id":"a","enabled":true,"isBaseSkill":true},{"id":"a","enabled":false,"isBaseSkill":false}])",
       {"a"},
       true},
      {"metadata null or partial, extra keys",
       R"([{"id":"b","enabled":true,"isBaseSkill":false,"metadata":null},)"
       R"({"id":"A","enabled":true,"isBaseSkill":false,"extra":true,"metadata":{"name":"n"}},)"
       R"(["a",true,true,{"name":null,"description":"d","version":null,"category":null}]])",
       {"A", "a", "b"},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_text(dir / "m.json", std::string(R"({"skills":)") + c.skills + "}");
    auto index = bootstrap::load_manifest_index(dir / "m.json");
    ASSERT_TRUE(index) << index.error();
    // Ids come out sorted by byte value, so "A" precedes "a" and "b" although the manifest lists b
    // first. In that case "a" is given as a JSON array, read by position as id, enabled,
    // isBaseSkill and metadata.
    EXPECT_EQ(bootstrap::manifest_skill_ids(*index), c.ids);
    if (index->contains("a")) {
      EXPECT_EQ(index->at("a").is_base_skill, c.base_of_a);
    }
  }
}

TEST(Manifest, ReadAndParseFailuresNameTheFile) {
  TempDir dir;
  const fs::path path = dir / "m.json";
  auto missing = bootstrap::load_manifest_index(path);
  ASSERT_FALSE(missing);
  EXPECT_TRUE(missing.error().starts_with("Failed to read manifest " + path.string() + ": "))
      << missing.error();

  // Parsing is strict: the string "true" is no boolean, skills must be a list, and a missing
  // enabled has no default. One bad entry fails the whole manifest.
  for (const char* text : {R"({"skills":[{"id":"a","enabled":"true","isBaseSkill":false}]})", "{",
                           R"({"skills":{}})", R"({"skills":[{"id":"a","isBaseSkill":false}]})"}) {
    SCOPED_TRACE(text);
    write_text(path, text);
    auto index = bootstrap::load_manifest_index(path);
    ASSERT_FALSE(index);
    EXPECT_TRUE(index.error().starts_with("Failed to parse manifest " + path.string() + ": "))
        << index.error();
  }
  auto none = bootstrap::load_manifest_index(std::nullopt);
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->empty());
}

TEST(Manifest, PathPrefersTheResourceRootOverTheDevelopmentCopy) {
  SkillsHome home;  // the working folder
  Resources resources;
  EXPECT_EQ(bootstrap::resolve_manifest_path(resources.resource_dir()), std::nullopt);
  write_text(home.home() / "resources" / "skills-manifest.json", R"({"skills":[]})");
  EXPECT_EQ(bootstrap::resolve_manifest_path(resources.resource_dir()),
            home.home() / "resources" / "skills-manifest.json");
  EXPECT_EQ(bootstrap::resolve_manifest_path(std::nullopt),
            home.home() / "resources" / "skills-manifest.json");
  // Written while the development copy still exists, so the result shows which of the two wins.
  resources.write_manifest(R"({"skills":[]})");
  EXPECT_EQ(bootstrap::resolve_manifest_path(resources.resource_dir()),
            resources.root() / "skills-manifest.json");
}

}  // namespace
}  // namespace vorendale::skills_registry
