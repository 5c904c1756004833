// The form view: values found by key path and shown as text, starting values from templates, the
// default description, and the first error ending the view.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "private_config_fixture.h"
#include "skills_registry/private_config_form.h"

namespace vorendale::skills_registry {
namespace {

using namespace testing;
using private_config::get_private_config_form;
using private_config::read_value_as_string;

TEST(PrivateConfigFormView, RendersEachKindOfValueAsText) {
  // "list" and "real" differ on purpose: one is an object with the key "0", the other an array, so
  // the same path segment finds a value only in the first.
  auto document = json::parse(R"({"s":"abc","pad":" a ","t":true,"f":false,"i":42,"n":-7,"d":2.50,
      "w":1.0,"big":18446744073709551615,"z":null,"arr":[1,2],"obj":{"b":1,"a":[true,"x"]},
      "list":{"0":"zero"},"":{"":"empty keys"},"real":[10]})");
  ASSERT_TRUE(document) << document.error();
  struct Case {
    const char* path;
    const char* want;
  };
  // Strings are shown bare and everything else as compact JSON with sorted keys, so 2.50 becomes
  // 2.5 and 1.0 keeps its fraction. A stored null reads "null", whereas a missing key, or a step
  // into a string or array, gives an empty text. The path "." consists of two empty segments and
  // so finds the value under two empty keys.
  const Case cases[] = {
      {"s", "abc"},       {"pad", " a "},      {"t", "true"},
      {"f", "false"},     {"i", "42"},         {"n", "-7"},
      {"d", "2.5"},       {"w", "1.0"},        {"big", "18446744073709551615"},
      {"z", "null"},      {"arr", "[1,2]"},    {"obj", R"({"a":[true,"x"],"b":1})"},
      {"list.0", "zero"}, {".", "empty keys"}, {"missing", ""},
      {"s.deeper", ""},   {"real.0", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(read_value_as_string(*document, c.path), c.want);
  }
  // An array as the root is not indexed either.
  auto array_root = json::parse("[1]");
  EXPECT_EQ(read_value_as_string(*array_root, "0"), "");
}

// Each of the four files takes its value from a different place: a template found by its name, a
// declared template, a template left after the file was removed, and nothing at all.
TEST(PrivateConfigFormView, BuildsTheFormFromStoredFilesAndTemplatesWithoutWriting) {
  ConfigSkill skill(Declaration{{"private-config-template-files", "b.json=defaults/b.json"}});
  skill.write_form(R"({"title":"","description":" \t ","files":[
      {"file":"a.json","label":"A","fields":[{"path":"k","label":"K","example":"e.g."}]},
      {"file":"b.json","label":"B","description":"bee","fields":[{"path":"k","label":"K"}]},
      {"file":"c.json","label":"C","fields":[{"path":"k","label":"K"}]},
      {"file":"d.json","label":"D","fields":[{"path":"k","label":"K"}]}]})");
  skill.write_config("a.json.template", R"({"k":"from a template"})");
  skill.write_config("defaults/b.json", R"({"k":"declared template"})");
  skill.write_config("b.json.template", R"({"k":"passed over"})");
  skill.write_config("c.json", R"({"k":3})");
  // With the stored file gone, its value 3 must not turn up again; the template beside it is used
  // instead.
  fs::remove(skill.storage() / "c.json");
  skill.write_config("c.json.template", R"({"k":"template once the file is gone"})");

  auto form = get_private_config_form(skill.entry, skill.home.home());
  ASSERT_TRUE(form) << form.error();
  EXPECT_EQ(form->skill_code, "demo");
  EXPECT_EQ(form->title, "");
  // A description of blanks alone is replaced by the default text, while the empty title above is
  // passed on as it is.
  EXPECT_EQ(form->description, private_config::kDefaultFormDescription);
  // Shown with "~" in place of the home folder.
  EXPECT_EQ(form->storage_dir, "~/.vorendale/skills/demo/.skilldata");
  EXPECT_EQ(form->selected_file, "a.json");
  ASSERT_EQ(form->files.size(), 4u);
  EXPECT_EQ(form->files[0].fields[0], (SkillPrivateConfigFormField{"k", "K", "from a template", "e.g."}));
  EXPECT_EQ(form->files[1].description, "bee");
  EXPECT_EQ(form->files[1].fields[0].value, "declared template");
  EXPECT_EQ(form->files[2].fields[0].value, "template once the file is gone");
  EXPECT_EQ(form->files[3].fields[0].value, "");
  // No file or field of this form is required, so the state is "ready" even though none of the
  // listed files exists.
  EXPECT_EQ(form->private_config.status, "ready");
  // Template values are only shown; viewing the form does not copy the template into place.
  EXPECT_FALSE(fs::exists(skill.storage() / "a.json"));

  const std::string json_text = json::dump_compact(to_json(*form));
  // The keys keep the order the view gives them and are not sorted: "skillCode" comes before
  // "description".
  EXPECT_TRUE(json_text.starts_with(R"({"skillCode":"demo","title":"","description":")")) << json_text;
  EXPECT_NE(
      json_text.find(R"("fields":[{"path":"k","label":"K","value":"from a template","example":"e.g."}])"),
      std::string::npos)
      << json_text;
}

TEST(PrivateConfigFormView, ShowsADescriptionWithItsBlanksAndNeedsNoStorageFolder) {
  ConfigSkill skill;
  // The blanks around "x" must survive, since blankness only decides whether the default is used.
  // Leaving out "fields" is allowed and gives an empty list.
  skill.write_form(R"({"title":"T","description":" x ","files":[{"file":"a.json","label":"A"}]})");
  auto form = get_private_config_form(skill.entry, skill.home.home());
  ASSERT_TRUE(form) << form.error();
  EXPECT_EQ(form->description, " x ");
  // A missing storage folder is reported as a state within the form, not as an error of the call.
  EXPECT_EQ(form->private_config.status, "missing");
  EXPECT_TRUE(form->files[0].fields.empty());
  EXPECT_FALSE(fs::exists(skill.storage()));
}

TEST(PrivateConfigFormView, TheFirstUnreadableFileOrRefusalEndsTheView) {
  {
    SCOPED_TRACE("second file not JSON");
    ConfigSkill skill;
    skill.write_form(
        R"({"title":"T","files":[{"file":"a.json","label":"A"},{"file":"b.json","label":"B"}]})");
    // The first file has to be readable, so that the error can only come from the second.
    skill.write_config("a.json", "{}");
    skill.write_config("b.json", "{");
    auto form = get_private_config_form(skill.entry, skill.home.home());
    ASSERT_FALSE(form);
    EXPECT_TRUE(form.error().starts_with("Failed to parse " + (skill.storage() / "b.json").string() + ": "))
        << form.error();
  }
  {
    SCOPED_TRACE("nested deeper than the reader allows");
    ConfigSkill skill;
    skill.write_form(one_file_form("a.json", "[]"));
    // The brackets balance, so this is well-formed JSON and depth alone makes it fail.
    skill.write_config("a.json", std::string(200, '[') + std::string(200, ']'));
    auto form = get_private_config_form(skill.entry, skill.home.home());
    ASSERT_FALSE(form);
    EXPECT_TRUE(form.error().starts_with("Failed to parse ")) << form.error();
  }
  {
    SCOPED_TRACE("not required");
    ConfigSkill skill(Declaration{{"private-config-required", "false"}});
    skill.write_form(one_file_form("a.json", "[]"));
    EXPECT_EQ(get_private_config_form(skill.entry, skill.home.home()).error(),
              "Skill demo does not require private config");
  }
  {
    SCOPED_TRACE("form file outside the skill folder");
    ConfigSkill skill;
    // The path climbs from .skilldata through the skill, skills and .vorendale folders to HOME,
    // and so names a file well outside the skill. It is refused even though nothing exists there.
    skill.write_form(one_file_form("../../../../.ssh/config", "[]"));
    EXPECT_EQ(
        get_private_config_form(skill.entry, skill.home.home()).error(),
        fmt::format("Private config path {} is outside the skill folder {}",
                    (skill.storage() / "../../../../.ssh/config").string(), skill.install_dir().string()));
  }
}

}  // namespace
}  // namespace vorendale::skills_registry
