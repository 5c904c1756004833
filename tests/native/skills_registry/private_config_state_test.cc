// The state summaries as the skills page shows them, the names that leave the skill folder included.
#include <functional>

#include <gtest/gtest.h>

#include "private_config_fixture.h"
#include "skills_registry/private_config.h"

namespace vorendale::skills_registry {
namespace {

using namespace testing;

// Each row builds its own skill, prepares the disk and compares the state's status, summary and
// both lists. Names that leave the skill folder give an "invalid" state here, not an error.
TEST(PrivateConfigState, SummariesNameTheOutcomeAndJoinListsWithTheIdeographicComma) {
  // One field needs a non-blank value and the other the integer 1, so a stored file can fail both
  // checks at once.
  const std::string fields = R"([{"path":"api.key","label":"API Key","required":true},
                                 {"path":"flag","label":"Flag","expectedValue":1}])";
  struct Case {
    const char* name;
    Declaration declaration;
    std::function<void(const ConfigSkill&)> setup;
    const char* status;
    std::string summary;  // a trailing "*" matches any rest
    std::vector<std::string> missing;
    std::vector<std::string> invalid;
  };
  // Rows differ in how far the checks get. Without a storage folder only the declared files are
  // reported, with the repeated b.json listed once and the missing form definition not mentioned.
  // Escaping names are listed as they were declared, without the full path, and "../notes.json" is
  // not among them because it still lies in the install folder.
  const Case cases[] = {
      {"no declaration keys",
       {{"private-config-required", "no"}},
       [](const ConfigSkill&) {},
       "not_required",
       "该 Skill 无需私有配置",
       {},
       {}},
      {"no storage folder: the declared files only, sorted",
       {{"private-config-required-files", "b.json,a.json,b.json"}},
       [](const ConfigSkill&) {},
       "missing",
       "缺少本地私有配置目录",
       {"a.json", "b.json"},
       {}},
      {"no form definition",
       {},
       [](const ConfigSkill& s) { fs::create_directories(s.storage()); },
       "invalid",
       "配置表单元数据异常：Failed to read *",
       {},
       {"private-config.form.json"}},
      {"required files missing",
       {{"private-config-required-files", "b.json"}},
       [&](const ConfigSkill& s) {
         fs::create_directories(s.storage());
         // The form contributes a.json and the declaration b.json, and the summary has to name
         // both.
         s.write_form(one_file_form("a.json", fields, true));
       },
       "missing",
       "缺少本地配置文件：a.json、b.json",
       {"a.json", "b.json"},
       {}},
      {"fields fail",
       {},
       [&](const ConfigSkill& s) {
         s.write_form(one_file_form("a.json", fields, true));
         // Two blanks count as no value for the required key, and 1.0 does not match the expected
         // 1, so both labels are listed.
         s.write_config("a.json", R"({"api":{"key":"  "},"flag":1.0})");
       },
       "invalid",
       "本地配置不完整或格式错误：API Key、Flag",
       {},
       {"API Key", "Flag"}},
      {"everything in order",
       {},
       [&](const ConfigSkill& s) {
         s.write_form(one_file_form("a.json", fields, true));
         s.write_config("a.json", R"({"api":{"key":"k"},"flag":1})");
       },
       "ready",
       "本地配置已通过校验",
       {},
       {}},
      {"absolute storage folder",
       {{"private-config-storage-dir", "/etc"}},
       [](const ConfigSkill&) {},
       "invalid",
       "私有配置路径超出 Skill 目录：/etc",
       {},
       {"/etc"}},
      {"declared names climbing out; one inside the skill folder is fine",
       {{"private-config-required-files", "../notes.json,../../x.json"},
        {"private-config-template-files", "c.json=../../../t.json"}},
       [](const ConfigSkill& s) { fs::create_directories(s.storage()); },
       "invalid",
       "私有配置路径超出 Skill 目录：../../x.json、../../../t.json",
       {},
       {"../../x.json", "../../../t.json"}},
      {"form file climbing out",
       {},
       [](const ConfigSkill& s) {
         fs::create_directories(s.storage());
         // Two steps up from .skilldata is already the folder above the skill.
         s.write_form(one_file_form("../../secret.json", "[]"));
       },
       "invalid",
       "私有配置路径超出 Skill 目录：../../secret.json",
       {},
       {"../../secret.json"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ConfigSkill skill(c.declaration);
    c.setup(skill);
    auto state = private_config::get_private_config_status(skill.entry, skill.home.home());
    ASSERT_TRUE(state) << state.error();
    EXPECT_EQ(state->status, c.status);
    ASSERT_TRUE(state->summary);
    // Used where the rest of the message holds a path under the row's own HOME and so cannot be
    // written into the table.
    if (c.summary.ends_with("*")) {
      EXPECT_TRUE(state->summary->starts_with(c.summary.substr(0, c.summary.size() - 1))) << *state->summary;
    } else {
      EXPECT_EQ(*state->summary, c.summary);
    }
    EXPECT_EQ(state->missing_fields, c.missing);
    EXPECT_EQ(state->invalid_fields, c.invalid);
    // The flag must be set for every status but "not_required", including the invalid and missing
    // ones.
    EXPECT_EQ(state->required, std::string(c.status) != "not_required");
  }
}

}  // namespace
}  // namespace vorendale::skills_registry
