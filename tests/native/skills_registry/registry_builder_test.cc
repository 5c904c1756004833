/*
 * Builds registries from skill folders in a temporary home and checks which source wins for each
 * value of an entry. The builder takes the folders, a manifest index, an optional previous
 * registry and an optional default source. Front matter comes first, history or manifest data fill
 * the gaps, and fixed defaults come last. The final test carries one entry on through dependency
 * extraction and a round trip through the registry file.
 */
#include "skills_registry/registry_builder.h"

#include <gtest/gtest.h>

#include "skills_fixture.h"
#include "skills_registry/registry_store.h"
#include "skills_registry/validator.h"

namespace vorendale::skills_registry {
namespace {

using namespace testing;
using registry_builder::build_registry_with_existing;

// Returns a reference into the given registry, which must outlive it. An unknown code throws, so a
// test stops there instead of going on with an empty entry.
const SkillRegistryEntry& entry_of(const SkillRegistry& registry, const std::string& code) {
  for (const auto& entry : registry.skills) {
    if (entry.code == code) return entry;
  }
  throw std::runtime_error("no entry " + code);
}

ManifestIndex manifest_with(const std::string& id, bool base, std::optional<ManifestSkillMetadata> metadata) {
  ManifestIndex index;
  index[id] = ManifestSkill{id, true, base, std::move(metadata)};
  return index;
}

TEST(RegistryBuilder, NewFoldersGetTheirSourceTagsAndDefaultValidation) {
  struct Case {
    const char* name;
    bool in_manifest;
    std::optional<std::string> default_source;
    std::string source;
    std::vector<std::string> tags;
    SkillValidationSummary validation;
  };
  const SkillValidationSummary local{20, "medium", "Initialized from local skill directory"};
  // With no default at all, the folder counts as external_imported and still gets the tag 自建. An
  // empty default is different: it is kept as the source and brings no tag. A manifest entry beats
  // the default source, so the last row becomes builtin although self_created was passed in.
  const Case cases[] = {
      {"unknown folder", false, std::nullopt, "external_imported", {"自建"}, local},
      {"self created", false, "self_created", "self_created", {"自建"}, local},
      {"empty default", false, "", "", {}, local},
      {"other default", false, "repo", "repo", {}, local},
      {"manifest base skill", true, "self_created", "builtin", {"基础"}, {5, "low", "builtin skill"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new home for each row keeps the registry at exactly one entry.
    SkillsHome home;
    write_skill(home.paths.skills_dir, "x", skill_md("X", "d"));
    const ManifestIndex index = c.in_manifest ? manifest_with("x", true, std::nullopt) : ManifestIndex{};
    auto registry = build_registry_with_existing(home.paths, index, nullptr, c.default_source);
    ASSERT_TRUE(registry) << registry.error();
    ASSERT_EQ(registry->skills.size(), 1u);
    const auto& entry = registry->skills[0];
    EXPECT_EQ(entry.source_type, c.source);
    EXPECT_EQ(entry.tags, c.tags);
    EXPECT_EQ(entry.is_base_skill, c.in_manifest);
    EXPECT_EQ(entry.validation, c.validation);
    EXPECT_EQ(entry.install_path, "~/.vorendale/skills/x");
    // A folder without history takes all its times from the build itself, so they equal the
    // registry's own time exactly.
    EXPECT_EQ(entry.created_at, registry->updated_at);
    EXPECT_EQ(entry.installed_at, registry->updated_at);
    EXPECT_EQ(entry.last_validated_at, registry->updated_at);
    EXPECT_EQ(entry.dependency_info, SkillDependencyInfo{});
    EXPECT_EQ(entry.backup_path, std::nullopt);
    EXPECT_EQ(registry->version, 1u);
  }
}

TEST(RegistryBuilder, ValuesFollowTheirPrecedence) {
  SkillsHome home;
  // This file sets all four values that the manifest block below also offers, so any manifest
  // value in the result would mean the wrong precedence.
  write_skill(home.paths.skills_dir, "fm", skill_md("From file", "file text", "version: 9\ncategory: c\n"));
  write_skill(home.paths.skills_dir, "bare", "---\nname: Bare\ndescription: b\n---\n");
  write_skill(home.paths.skills_dir, "builtin", "---\nname: B\n---\n");  // no description: broken
  ManifestIndex index =
      manifest_with("builtin", false, ManifestSkillMetadata{"M", "manifest text", "7", "mc"});
  index["fm"] = ManifestSkill{"fm", true, true, ManifestSkillMetadata{"M", "manifest text", "7", "mc"}};

  SkillRegistry previous;
  // The old entry points to the inactive folder while the skill now lies in the active one. This
  // separates what is read from disk, such as status and path, from what is carried over.
  auto old_bare = make_entry("bare", "inactive", home.home(), home.paths.inactive_skills_dir);
  old_bare.id = "another-id";
  old_bare.version = "4.0";
  old_bare.category = "old category";
  old_bare.source_type = "repo";
  old_bare.backup_path = "/b";
  old_bare.created_at = "2020-01-01T00:00:00+00:00";
  // An entry that was never validated gets the build time here, while its validation summary is
  // still carried over.
  old_bare.last_validated_at = std::nullopt;
  old_bare.validation = {60, "high", "kept"};
  old_bare.private_config = SkillPrivateConfigState{false, "not_required", "s", {}, {}, {}, {}, {}};
  // Both entries have the code bare, and their position in the list decides: the second one
  // supplies the history.
  previous.skills = {make_entry("bare", "active", home.home(), home.paths.skills_dir), old_bare};

  auto registry = build_registry_with_existing(home.paths, index, &previous, std::nullopt);
  ASSERT_TRUE(registry) << registry.error();

  const auto& fm = entry_of(*registry, "fm");
  EXPECT_EQ(fm.name, "From file");
  EXPECT_EQ(fm.description, "file text");
  EXPECT_EQ(fm.version, "9");
  EXPECT_EQ(fm.category, "c");
  // The tag 基础 follows the base flag in the manifest. The builtin skill below has that flag off
  // and gets no tag, though its source is builtin as well.
  EXPECT_EQ(fm.tags, std::vector<std::string>{"基础"});

  // The later of two previous entries counts; its history stays, its id and state do not.
  const auto& bare = entry_of(*registry, "bare");
  EXPECT_EQ(bare.id, "bare");
  EXPECT_EQ(bare.status, "active");
  EXPECT_EQ(bare.install_path, "~/.vorendale/skills/bare");
  EXPECT_EQ(bare.version, "4.0");
  EXPECT_EQ(bare.category, "old category");
  EXPECT_EQ(bare.source_type, "repo");
  EXPECT_TRUE(bare.tags.empty());
  EXPECT_EQ(bare.backup_path, "/b");
  EXPECT_EQ(bare.created_at, "2020-01-01T00:00:00+00:00");
  EXPECT_EQ(bare.updated_at, registry->updated_at);
  EXPECT_EQ(bare.last_validated_at, registry->updated_at);
  // The stored summary replaces the default of 20 and medium that a new local folder would get.
  EXPECT_EQ(bare.validation, (SkillValidationSummary{60, "high", "kept"}));
  // A stored private config state is not carried over for a folder that is found again.
  EXPECT_EQ(bare.private_config, std::nullopt);

  // A manifest block supplies description, version and category the file lacks.
  const auto& builtin = entry_of(*registry, "builtin");
  // The status is judged on the file alone: the manifest supplies a description for the entry, but
  // the skill stays broken because its own front matter has none.
  EXPECT_EQ(builtin.status, "broken");
  EXPECT_EQ(builtin.name, "B");
  EXPECT_EQ(builtin.description, "manifest text");
  EXPECT_EQ(builtin.version, "7");
  EXPECT_EQ(builtin.category, "mc");
  EXPECT_EQ(builtin.source_type, "builtin");
  EXPECT_TRUE(builtin.tags.empty());
}

TEST(RegistryBuilder, KeepsVanishedEntriesAsMissingAndOneEntryPerCode) {
  SkillsHome home;
  write_skill(home.paths.skills_dir, "both", skill_md("Both", "d"));
  // The same code in both folders must give one entry. The broken copy is the inactive one, so the
  // result shows that status and install path can come from different copies.
  write_skill(home.paths.inactive_skills_dir, "both", "no front matter");
  fs::create_directories(home.paths.skills_dir / "no-version");
  write_text(home.paths.skills_dir / "no-version" / "SKILL.md", skill_md("N", "d"));
  SkillRegistry previous;
  auto gone = make_entry("gone", "active", home.home(), home.paths.skills_dir);
  gone.private_config = SkillPrivateConfigState{false, "not_required", "s", {}, {}, {}, {}, {}};
  previous.skills = {gone};

  auto registry = build_registry_with_existing(home.paths, {}, &previous, std::nullopt);
  ASSERT_TRUE(registry) << registry.error();
  // Three entries remain: both, no-version and gone. The folder pair shares one entry, and the
  // vanished skill is not dropped.
  ASSERT_EQ(registry->skills.size(), 3u);
  const auto& both = entry_of(*registry, "both");
  EXPECT_EQ(both.status, "broken");  // the inactive copy has a metadata error
  EXPECT_EQ(both.install_path, "~/.vorendale/skills/both");
  // Neither the file, a manifest nor a previous entry gives a version, so the fixed default
  // applies.
  EXPECT_EQ(entry_of(*registry, "no-version").version, "1.0.0");
  // Comparing the whole entry proves that a vanished skill changes in status and update time only.
  // Its private config state stays, unlike that of a folder found again. It also comes after the
  // entries found on disk.
  auto expected_gone = gone;
  expected_gone.status = "missing";
  expected_gone.updated_at = registry->updated_at;
  EXPECT_EQ(registry->skills.back(), expected_gone);
}

TEST(RegistryBuilder, DependencyInfoComesFromTheRequiresKeys) {
  struct Case {
    const char* name;
    json::Json raw;
    std::vector<json::Json> items;
  };
  // The network key counts only as the exact text true and is stored as a JSON boolean; True and a
  // real boolean yield nothing. The other keys pass their value on unchanged, even empty text, and
  // come out as software, Python, Node whatever order they were given in.
  const Case cases[] = {
      {"nothing", json::Json::object(), {}},
      {"not an object", json::Json::array({1}), {}},
      {"network only", {{"requires-network", "true"}}, {{{"type", "requires-network"}, {"value", true}}}},
      {"network words that do not count", {{"requires-network", "True"}, {"x", "yes"}}, {}},
      {"network as boolean", {{"requires-network", true}}, {}},
      {"in fixed order, empty text counts",
       {{"requires-node-packages", "react"},
        {"requires-software", ""},
        {"requires-python-packages", "numpy"}},
       {{{"type", "requires-software"}, {"value", ""}},
        {{"type", "requires-python-packages"}, {"value", "numpy"}},
        {{"type", "requires-node-packages"}, {"value", "react"}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto info = validator::extract_dependency_info(c.raw);
    EXPECT_EQ(info.items, c.items);
    // Confirmation is tied to the list: one item of any kind is enough to ask for it.
    EXPECT_EQ(info.requires_confirmation, !c.items.empty());
  }
}

TEST(RegistryBuilder, YamlFrontMatterReachesTheEntryAndSurvivesTheRegistryFile) {
  SkillsHome home;
  ASSERT_TRUE(home.paths.ensure_base_dirs());
  write_skill(
      home.paths.skills_dir, "pdf-tools",
      "---\nname: pdf-tools\ndescription: |-\n  Reads PDFs.\n  Use when \"PDF\" is mentioned.\n"
      "metadata:\n  version: \"2.1\"\n  author: someone\nrequires-python-packages:\n  - pypdf\n  - pillow\n"
      "---\n# PDF tools\n");
  auto registry = build_registry_with_existing(home.paths, {}, nullptr, std::nullopt);
  ASSERT_TRUE(registry) << registry.error();
  const auto& entry = entry_of(*registry, "pdf-tools");
  EXPECT_EQ(entry.status, "active");
  // The block scalar keeps the inner line break and drops the last one, as |- demands in YAML.
  EXPECT_EQ(entry.description, "Reads PDFs.\nUse when \"PDF\" is mentioned.");
  // The version is found under the nested metadata key, since the top level has none, and comes
  // before the default.
  EXPECT_EQ(entry.version, "2.1");
  const json::Json packages = json::Json::array({"pypdf", "pillow"});
  EXPECT_EQ(entry.metadata_raw["metadata"], (json::Json{{"author", "someone"}, {"version", "2.1"}}));
  EXPECT_EQ(entry.metadata_raw["requires-python-packages"], packages);
  // The YAML list stays an array inside a single item; it is not split into one item per package.
  EXPECT_EQ(validator::extract_dependency_info(entry.metadata_raw).items,
            (std::vector<json::Json>{{{"type", "requires-python-packages"}, {"value", packages}}}));

  ASSERT_TRUE(registry_store::write_registry_atomically(home.paths, *registry));
  auto stored = registry_store::load_registry(home.paths);
  ASSERT_TRUE(stored) << stored.error();
  EXPECT_EQ(entry_of(*stored, "pdf-tools").metadata_raw, entry.metadata_raw);
}

}  // namespace
}  // namespace vorendale::skills_registry
