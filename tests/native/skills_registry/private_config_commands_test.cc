// The commands find the skill's registry entry by its exact code before any file of the skill is
// touched.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "private_config_fixture.h"
#include "skills_registry/private_config_commands.h"

namespace vorendale::skills_registry {
namespace {

using namespace testing;

// Runs every command with near-miss codes first and with the exact code afterwards, so the storage
// folder seen at the end can only come from the exact matches.
TEST(PrivateConfigCommands, FindTheFirstEntryWithExactlyTheCode) {
  ConfigSkill skill;
  skill.write_form(one_file_form("a.json", R"([{"path":"k","label":"K"}])"));
  SkillRegistryEntry other = skill.entry;
  other.metadata_raw = json::Json{{"name", "demo"}};  // a later entry with the same code is not used
  // The entry under test has to come first: both share the code "demo", but `other` lost its
  // private-config keys when its metadata was replaced.
  write_registry(skill.home.paths, {skill.entry, other});

  // Each code differs from "demo" by one capital or one blank, so a lookup that ignored case or
  // trimmed would wrongly succeed here.
  for (const char* code : {"Demo", " demo", "demo "}) {
    SCOPED_TRACE(code);
    const std::string want = fmt::format("Skill not found: {}", code);
    EXPECT_EQ(get_skill_private_config_status(skill.home.paths, code).error(), want);
    EXPECT_EQ(init_skill_private_config(skill.home.paths, code).error(), want);
    EXPECT_EQ(get_skill_private_config_form_data(skill.home.paths, code).error(), want);
    EXPECT_EQ(get_skill_private_config_open_path(skill.home.paths, code).error(), want);
    EXPECT_EQ(save_skill_private_config_form_data(skill.home.paths, code, {{"a.json", "k", "v"}}).error(),
              want);
    EXPECT_FALSE(fs::exists(skill.storage()));
  }

  auto status = get_skill_private_config_status(skill.home.paths, "demo");
  ASSERT_TRUE(status) << status.error();
  // The form definition exists but the storage folder does not yet, hence "missing"; this has to
  // run before the save below, which creates the folder.
  EXPECT_EQ(status->status, "missing");
  auto saved = save_skill_private_config_form_data(skill.home.paths, "demo", {{"a.json", "k", "v"}});
  ASSERT_TRUE(saved) << saved.error();
  EXPECT_EQ(saved->files[0].fields[0].value, "v");
  EXPECT_EQ(get_skill_private_config_form_data(skill.home.paths, "demo")->files[0].fields[0].value, "v");
  EXPECT_EQ(get_skill_private_config_open_path(skill.home.paths, "demo"), skill.storage());
}

TEST(PrivateConfigCommands, WithoutARegistryFileTheReadErrorIsReturned) {
  // The fixture keeps its entry in memory until it is registered, so no registry file exists here,
  // and the failed read must not create one.
  ConfigSkill skill;
  auto status = get_skill_private_config_status(skill.home.paths, "demo");
  ASSERT_FALSE(status);
  EXPECT_TRUE(status.error().starts_with("Failed to read registry ")) << status.error();
  EXPECT_FALSE(fs::exists(skill.home.paths.registry_path));
}

}  // namespace
}  // namespace vorendale::skills_registry
