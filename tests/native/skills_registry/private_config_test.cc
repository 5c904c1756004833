/*
 * Checks how a skill's front matter and form definition together decide whether it still needs
 * local configuration. Text keys are parsed into a declaration, the form parser supplies file and
 * field rules, and the state computation applies both to real files in a temporary home. The large
 * state test moves one skill folder from having no storage to a rejected optional file, so each
 * table row builds on the files of the rows before it and their order matters.
 */
#include "skills_registry/private_config.h"

#include <gtest/gtest.h>

#include "skills_fixture.h"

namespace vorendale::skills_registry {
namespace {

using namespace testing;
using namespace private_config;

TEST(PrivateConfigDeclaration, ReadsTheFrontMatterKeys) {
  const json::Json metadata{{"private-config-required", "false"},
                            {"has-private-config", " Yes "},
                            {"private-config-storage-dir", "  data  "},
                            {"private-config-form-path", "   "},
                            {"private-config-ui-supported", "on"},
                            {"private-config-fallback-supported", "0"},
                            {"private-config-required-files", "a.json, ,b.json,a.json,"},
                            {"private-config-template-files",
                             "config.json = config.example.json, broken, =x.json, y.json=,a.json=b=c.json"}};
  const auto declaration = parse_private_config_declaration(metadata);
  // Either key is enough: " Yes " counts after trimming and case folding, and the explicit false
  // in the other key does not cancel it.
  EXPECT_TRUE(declaration.required);
  EXPECT_EQ(declaration.storage_dir, "data");
  EXPECT_EQ(declaration.form_path, std::nullopt);
  // A word outside the accepted set, such as on, leaves the flag unset, while 0 below is a real
  // false.
  EXPECT_EQ(declaration.ui_supported, std::nullopt);
  EXPECT_EQ(declaration.fallback_supported, false);
  // Blank items are dropped, including the one after the trailing comma, but the second a.json
  // stays; required_file_names is where duplicates go away.
  EXPECT_EQ(declaration.required_files, (std::vector<std::string>{"a.json", "b.json", "a.json"}));
  // Each pair splits at its first equals sign, so a.json=b=c.json gives a.json and b=c.json. An
  // item without the sign or with an empty side is dropped.
  EXPECT_EQ(declaration.template_files, (std::vector<SkillPrivateConfigTemplateFile>{
                                            {"config.json", "config.example.json"}, {"a.json", "b=c.json"}}));

  struct Case {
    const char* name;
    json::Json metadata;
    bool required;
  };
  const Case cases[] = {
      {"TRUE", {{"private-config-required", "TRUE"}}, true},
      {"1", {{"private-config-required", "1"}}, true},
      {"y", {{"private-config-required", "y"}}, false},
      {"on", {{"has-private-config", "on"}}, false},
      {"a JSON boolean is not a word", {{"private-config-required", true}}, false},
      {"null metadata", nullptr, false},
      {"array metadata", json::Json::array({"private-config-required"}), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(parse_private_config_declaration(c.metadata).required, c.required);
  }
  // When nothing marks the configuration as required, the storage key is ignored although it has a
  // value.
  const auto off = parse_private_config_declaration({{"private-config-storage-dir", "x"}});
  EXPECT_EQ(off.storage_dir, std::nullopt);
}

TEST(PrivateConfigDeclaration, RequiredFilesAndInstallPath) {
  FormDefinition form;
  form.files = {{"c.json", "C", "", true, {}}, {"d.json", "D", "", false, {}}};
  // Declared names and the form's required files merge into one list without duplicates. Sorting
  // is by byte value, which puts Z.json before a.json; d.json is left out because the form does
  // not require it.
  EXPECT_EQ(required_file_names({"b.json", "a.json", "b.json", "Z.json"}, &form),
            (std::vector<std::string>{"Z.json", "a.json", "b.json", "c.json"}));

  SkillRegistryEntry entry;
  entry.code = "x";
  entry.install_path = "~/.vorendale/skills/x";
  EXPECT_EQ(resolve_install_path(entry, "/Users/u"), fs::path("/Users/u/.vorendale/skills/x"));
  entry.install_path = "/opt/skills/x";
  EXPECT_EQ(resolve_install_path(entry, "/Users/u"), fs::path("/opt/skills/x"));
  // A bare ~ and ~user/x get the same refusal as a relative path: expansion needs the exact prefix
  // ~/.
  for (const char* relative : {"skills/x", "~", "~user/x"}) {
    entry.install_path = relative;
    EXPECT_EQ(resolve_install_path(entry, "/Users/u").error(),
              std::string("Unable to resolve install path for skill x: ") + relative);
  }
}

// A field may be an object or a positional array; the array here means path n, label Number, not
// required, expected value 1. The field Zero expects null, which an absent value satisfies.
constexpr const char* kForm = R"({"title":"T","files":[
  {"file":"b.json","label":"B","required":true,"fields":[
    {"path":"api.key","label":"API Key","required":true},
    {"path":"flag","label":"Flag","required":true},
    ["n","Number","",false,1],
    {"path":"list.0","label":"Zero","expectedValue":null}]},
  {"file":"opt.json","label":"Optional","fields":[{"path":"x","label":"X","required":true}]}]})";

TEST(PrivateConfigState, ReportsTheFirstOutcomeThatApplies) {
  SkillsHome home;
  const fs::path skill = write_skill(home.paths.skills_dir, "x", skill_md("X", "d"));
  const fs::path storage = skill / ".skilldata";
  SkillPrivateConfigDeclaration declaration;
  declaration.required = true;
  declaration.required_files = {"b.json", "a.json"};

  struct Case {
    const char* name;
    std::function<void()> setup;
    std::string status;
    std::string summary;  // a prefix
    std::vector<std::string> missing;
    std::vector<std::string> invalid;
  };
  // Without a storage folder the absent form goes unmentioned, and the missing list holds the
  // declared files in sorted order.
  const Case cases[] = {
      {"no storage folder", [] {}, "missing", "缺少本地私有配置目录", {"a.json", "b.json"}, {}},
      {"no form definition",
       [&] { fs::create_directories(storage); },
       "invalid",
       "配置表单元数据异常：Failed to read " + (skill / "private-config.form.json").string(),
       {},
       {"private-config.form.json"}},
      {"required files missing",
       [&] { write_text(skill / "private-config.form.json", kForm); },
       "missing",
       "缺少本地配置文件：a.json、b.json",
       {"a.json", "b.json"},
       {}},
      {"broken JSON",
       [&] {
         // The form has no entry for a.json, so an empty object is enough for it.
         write_text(storage / "a.json", "{}");
         write_text(storage / "b.json", "{");
       },
       "invalid",
       "本地配置不完整或格式错误：b.json JSON 格式错误: ",
       {},
       {}},
      {"blank and absent values",
       [&] { write_text(storage / "b.json", R"({"api":{"key":"  "},"flag":false,"n":1.0})"); },
       "invalid",
       "本地配置不完整或格式错误：API Key、Number",
       {},
       {"API Key", "Number"}},
      {"ready",
       [&] { write_text(storage / "b.json", R"({"api":{"key":"k"},"flag":0,"n":1})"); },
       "ready",
       "本地配置已通过校验",
       {},
       {}},
      {"an optional file that exists is checked",
       [&] { write_text(storage / "opt.json", "[]"); },
       "invalid",
       "本地配置不完整或格式错误：X",
       {},
       {"X"}},
  };
  // In the blank row, api.key holds only spaces and 1.0 does not match the expected integer 1, so
  // both labels are reported. The required flag passes with false, and later with 0, because it
  // needs a value and not a true one. The absent opt.json does not prevent ready, but once it
  // exists, [] lacks x and fails.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.setup();
    const auto state = compute_private_config_state(skill, declaration, home.home());
    EXPECT_EQ(state.status, c.status);
    ASSERT_TRUE(state.summary);
    EXPECT_TRUE(state.summary->starts_with(c.summary)) << *state.summary;
    EXPECT_EQ(state.missing_fields, c.missing);
    // An empty list in the table means that the row does not compare invalid fields, as with
    // broken JSON, where the summary names the file.
    if (!c.invalid.empty()) {
      EXPECT_EQ(state.invalid_fields, c.invalid);
    }
    EXPECT_TRUE(state.required);
    EXPECT_EQ(state.entry_type, "form");
    EXPECT_EQ(state.storage_dir, "~/.vorendale/skills/x/.skilldata");
  }
}

TEST(PrivateConfigState, ASkillWithoutDeclarationNeedsNothing) {
  SkillRegistryEntry entry;
  entry.code = "x";
  // This path would make resolve_install_path fail, so a successful result shows that the absent
  // declaration is settled before the path is resolved.
  entry.install_path = "relative/never/resolved";
  entry.metadata_raw = {{"name", "x"}};
  auto state = get_private_config_status(entry, "/Users/u");
  ASSERT_TRUE(state) << state.error();
  EXPECT_EQ(state->status, "not_required");
  EXPECT_EQ(state->summary, "该 Skill 无需私有配置");
  EXPECT_FALSE(state->required);
  EXPECT_EQ(state->entry_type, std::nullopt);
  EXPECT_EQ(state->storage_dir, std::nullopt);
  EXPECT_TRUE(state->last_checked_at);
}

TEST(PrivateConfigForm, ReadsTheDefinitionByItsRules) {
  struct Case {
    const char* name;
    const char* text;
    std::optional<std::string> error;
  };
  // The title must be present but may be empty. A repeated key is an error, while unknown keys are
  // skipped at both levels.
  const Case cases[] = {
      {"minimal file entry", R"({"title":"","files":[{"file":"a.json","label":"A"}]})", std::nullopt},
      {"no title", R"({"files":[{"file":"a.json","label":"A"}]})", "missing field `title`"},
      {"title twice", R"({"title":"a","title":"b","files":[]})", "duplicate field `title`"},
      {"field without label", R"({"title":"","files":[{"file":"a","label":"A","fields":[{"path":"p"}]}]})",
       "missing field `label`"},
      {"extra keys", R"({"title":"","x":[1],"files":[{"file":"a","label":"A","y":{}}]})", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto form = parse_form_definition(c.text);
    if (!c.error) {
      EXPECT_TRUE(form) << form.error();
    } else {
      ASSERT_FALSE(form);
      EXPECT_NE(form.error().find(*c.error), std::string::npos) << form.error();
    }
  }
  TempDir dir;
  write_text(dir / "forms" / "f.json", R"({"title":"","files":[]})");
  SkillPrivateConfigDeclaration declaration;
  declaration.form_path = "forms/f.json";
  // The form path is relative to the skill folder, and a well-formed form with an empty file list
  // is still refused.
  EXPECT_EQ(load_form_definition(dir.path(), declaration).error(),
            (dir / "forms" / "f.json").string() + " does not declare any config files");
}

}  // namespace
}  // namespace vorendale::skills_registry
