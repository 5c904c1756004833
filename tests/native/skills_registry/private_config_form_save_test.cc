// Saving the form: how submitted texts are typed, where they land, how the file is written, and that
// a refused or failed save leaves the user's files as they were.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "private_config_fixture.h"
#include "skills_registry/private_config_save.h"

namespace vorendale::skills_registry {
namespace {

using namespace testing;
using private_config::parse_form_input_value;
using private_config::save_private_config_form;
using private_config::set_json_path_value;

// Covers how a form text becomes a JSON value: blanks around it are ignored when recognising
// integers and booleans, but a text that stays a string keeps them.
TEST(PrivateConfigSave, TypesSubmittedTexts) {
  struct Case {
    const char* sent;
    json::Json want;
  };
  // Integers are accepted from the smallest signed to the largest unsigned 64-bit value; one step
  // beyond either end, the text stays a string, as do fractions, exponents and hex. A sign and
  // leading zeros are fine, so "007" gives 7, while "+-5" stays text. A text of blanks alone
  // becomes the empty string.
  const Case cases[] = {
      {"", ""},
      {"   ", ""},
      {" abc ", " abc "},
      {" 42 ", 42},
      {"-0", 0},
      {"007", 7},
      {"+5", 5},
      {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
      {"9223372036854775808", 9223372036854775808ull},
      {"18446744073709551615", 18446744073709551615ull},
      {"18446744073709551616", "18446744073709551616"},
      {"-9223372036854775809", "-9223372036854775809"},
      {"+-5", "+-5"},
      {"-", "-"},
      {"1.5", "1.5"},
      {"1e3", "1e3"},
      {"0x10", "0x10"},
      {"TRUE", true},
      {" False ", false},
      {"yes", "yes"},
      {"1", 1},
      {"null", "null"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sent);
    const json::Json got = parse_form_input_value(c.sent);
    EXPECT_EQ(got, c.want);
    // The kind is compared as well, so that an equal number of another kind does not pass.
    EXPECT_EQ(got.type(), c.want.type());
  }
}

TEST(PrivateConfigSave, PlacesValuesAtKeyPaths) {
  struct Case {
    const char* name;
    const char* before;
    std::vector<std::pair<const char*, json::Json>> sets;
    const char* after;
  };
  // A path is split at its dots, and whatever stands on the way without being an object is
  // replaced by one. With {"list":[1]} and "list.0", the array is dropped and "0" becomes a key of
  // a new object. Sibling keys such as "k" survive.
  const Case cases[] = {
      {"nested objects created", "{}", {{"a.b.c", 1}}, R"({"a":{"b":{"c":1}}})"},
      {"a string on the way becomes an object",
       R"({"a":"s","k":0})",
       {{"a.b.c", 1}},
       R"({"a":{"b":{"c":1}},"k":0})"},
      {"a later value wins", "{}", {{"a.b", 1}, {"a", 2}}, R"({"a":2})"},
      {"an object replaces a value", "{}", {{"a", 2}, {"a.b", 1}}, R"({"a":{"b":1}})"},
      {"empty segments are keys", "{}", {{"a..b", 1}, {"", 2}}, R"({"":2,"a":{"":{"b":1}}})"},
      {"digits are keys, not indices", R"({"list":[1]})", {{"list.0", "x"}}, R"({"list":{"0":"x"}})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    json::Json document = json::Json::parse(c.before);
    // The values are set in order on one document, and the order shows: "a.b" then "a" leaves 2,
    // while "a" then "a.b" leaves {"b":1}.
    for (const auto& [path, value] : c.sets) set_json_path_value(document, path, value);
    EXPECT_EQ(json::dump_compact(document), c.after);
  }
}

// One save covers a file that exists, one that starts from its template, one that gets no input
// and one that the form does not list.
TEST(PrivateConfigSave, WritesListedFilesSortedIndentedWithAFinalLineFeed) {
  // b.json itself is never written by the test, so its "from" key in the result proves that the
  // declared template was the starting document.
  ConfigSkill skill(Declaration{{"private-config-template-files", "b.json=b.example.json"}});
  skill.write_form(R"({"title":"T","files":[
      {"file":"a.json","label":"A","fields":[{"path":"api.key","label":"Key","required":true}]},
      {"file":"b.json","label":"B"},
      {"file":"untouched.json","label":"U"}]})");
  // Unsorted keys at the top and inside the array show that sorting reaches every depth, while
  // array elements keep their order and unmentioned keys such as "old" are kept.
  skill.write_config("a.json", R"({"z":1,"api":{"old":"keep","key":"x"},"m":[2,{"d":1,"c":2}]})");
  skill.write_config("b.example.json", R"({"from":"template"})");
  skill.write_config("untouched.json", R"({"b":1,"a":2})");

  // The texts are typed on the way in: " secret " keeps its blanks, "8080" is stored as a number
  // and "TRUE" as a boolean. The input for the unlisted file is skipped without failing the save.
  std::vector<SkillPrivateConfigFormInput> inputs{{"a.json", "api.key", " secret "},
                                                  {"b.json", "port", "8080"},
                                                  {"b.json", "debug", "TRUE"},
                                                  {"unlisted.json", "x", "1"}};
  auto form = save_private_config_form(skill.entry, skill.home.home(), std::move(inputs));
  ASSERT_TRUE(form) << form.error();
  EXPECT_EQ(read_text(skill.storage() / "a.json"),
            "{\n  \"api\": {\n    \"key\": \" secret \",\n    \"old\": \"keep\"\n  },\n  \"m\": [\n    2,\n"
            "    {\n      \"c\": 2,\n      \"d\": 1\n    }\n  ],\n  \"z\": 1\n}\n");
  EXPECT_EQ(read_text(skill.storage() / "b.json"),
            "{\n  \"debug\": true,\n  \"from\": \"template\",\n  \"port\": 8080\n}\n");
  EXPECT_EQ(read_text(skill.storage() / "b.example.json"), R"({"from":"template"})");
  // The text is compact and unsorted on purpose: any rewrite, even with the same values, would
  // change it.
  EXPECT_EQ(read_text(skill.storage() / "untouched.json"), R"({"b":1,"a":2})");
  EXPECT_FALSE(fs::exists(skill.storage() / "unlisted.json"));
  // The returned form already shows the values just saved.
  EXPECT_EQ(form->files[0].fields[0].value, " secret ");
  EXPECT_EQ(form->private_config.status, "ready");
}

TEST(PrivateConfigSave, ReplacesANonObjectDocumentAndCreatesTheStorageFolder) {
  ConfigSkill skill;
  skill.write_form(one_file_form("a.json", "[]"));
  {
    SCOPED_TRACE("no values");
    // Even without inputs the save succeeds and creates the storage folder, but it writes no file.
    auto form = save_private_config_form(skill.entry, skill.home.home(), {});
    ASSERT_TRUE(form) << form.error();
    EXPECT_TRUE(fs::is_directory(skill.storage()));
    EXPECT_FALSE(fs::exists(skill.storage() / "a.json"));
  }
  {
    SCOPED_TRACE("array document");
    // An array root cannot hold the key "k", so the save starts from an empty object and the old
    // elements are gone.
    skill.write_config("a.json", "[1,2]");
    auto form = save_private_config_form(skill.entry, skill.home.home(), {{"a.json", "k", "v"}});
    ASSERT_TRUE(form) << form.error();
    EXPECT_EQ(read_text(skill.storage() / "a.json"), "{\n  \"k\": \"v\"\n}\n");
  }
}

// Each row is refused for its declaration or for a path that leaves the skill folder, and the
// checks afterwards look at the places a late refusal would have written to.
TEST(PrivateConfigSave, RefusalsTouchNoFile) {
  struct Case {
    const char* name;
    Declaration declaration;
    const char* form_file;
    const char* want;  // {storage} and {install} are replaced
  };
  const Case cases[] = {
      {"not required",
       {{"private-config-required", "0"}},
       "a.json",
       "Skill demo does not require private config"},
      {"absolute storage folder",
       {{"private-config-storage-dir", "/tmp/elsewhere"}},
       "a.json",
       "Private config path /tmp/elsewhere is outside the skill folder {install}"},
      {"storage folder climbing out",
       {{"private-config-storage-dir", "../other"}},
       "a.json",
       "Private config path {install}/../other is outside the skill folder {install}"},
      {"form file climbing out",
       {},
       "../../a.json",
       "Private config path {storage}/../../a.json is outside the skill folder {install}"},
      {"form path climbing out",
       {{"private-config-form-path", "../x/form.json"}},
       "a.json",
       "Private config path {install}/../x/form.json is outside the skill folder {install}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ConfigSkill skill(c.declaration);
    skill.write_form(one_file_form(c.form_file, "[]"));
    // The input names the same file as the form, so it would be written if the refusal did not
    // come first.
    auto form = save_private_config_form(skill.entry, skill.home.home(), {{c.form_file, "k", "v"}});
    ASSERT_FALSE(form);
    std::string want = c.want;
    for (auto [key, value] : {std::pair{"{storage}", skill.storage().string()},
                              std::pair{"{install}", skill.install_dir().string()}}) {
      // Repeats until the placeholder is gone, because {install} can occur twice in one message.
      // This ends only as long as the inserted path does not contain the placeholder itself.
      for (std::size_t at; (at = want.find(key)) != std::string::npos;)
        want.replace(at, std::string(key).size(), value);
    }
    // The message shows the path as joined, with its ".." parts still in it.
    EXPECT_EQ(form.error(), want);
    EXPECT_FALSE(fs::exists(skill.storage()));
    EXPECT_FALSE(fs::exists("/tmp/elsewhere"));
    // This is where "../../a.json" leads: from .skilldata up to the skill's folder and on to the
    // folder holding all skills.
    EXPECT_FALSE(fs::exists(skill.install_dir().parent_path() / "a.json"));
  }
}

using vorendale::testing::FileSizeLimit;

TEST(PrivateConfigSave, AnInterruptedSaveLeavesTheOldFileIntact) {
  ConfigSkill skill;
  skill.write_form(one_file_form("a.json", "[]"));
  const std::string old_text = R"({"token":"keep me"})";
  skill.write_config("a.json", old_text);
  const fs::path target = skill.storage() / "a.json";
  {
    SCOPED_TRACE("the new content cannot be written out");
    // Declared outside the inner block so that the size limit is lifted before the result is
    // examined and the files are read back.
    Result<SkillPrivateConfigForm> form;
    {
      // The new value alone has 18 characters, so the document cannot fit into 8 bytes.
      FileSizeLimit limit(8);
      form = save_private_config_form(skill.entry, skill.home.home(),
                                      {{"a.json", "token", "a longer new value"}});
    }
    ASSERT_FALSE(form);
    EXPECT_TRUE(form.error().starts_with("Failed to write " + target.string() + ": ")) << form.error();
    EXPECT_EQ(read_text(target), old_text);
    // The single entry is a.json; a second one would be a leftover of the failed write.
    EXPECT_EQ(std::distance(fs::directory_iterator(skill.storage()), fs::directory_iterator()), 1)
        << "no temporary file is left behind";
  }
  {
    SCOPED_TRACE("a file nested deeper than any reader accepts is not written");
    std::string deep = "k";
    // Appends one segment per allowed level to the first "k". With the 128 levels named in the
    // message, that makes 129 nested objects, one too many.
    for (int i = 0; i < json::kMaxDepth; ++i) deep += ".k";
    auto form = save_private_config_form(skill.entry, skill.home.home(), {{"a.json", deep, "v"}});
    ASSERT_FALSE(form);
    // The failure is in building the text, before anything is written, which is why the old
    // content is still there.
    EXPECT_EQ(form.error(),
              fmt::format("Failed to serialize {}: nesting deeper than 128 levels", target.string()));
    EXPECT_EQ(read_text(target), old_text);
  }
}

}  // namespace
}  // namespace vorendale::skills_registry
