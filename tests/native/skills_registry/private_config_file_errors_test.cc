// The private-configuration services word their file failures from the failure's parts: the file
// they name and the system's reason.
#include <functional>
#include <optional>

#include <gtest/gtest.h>

#include "private_config_fixture.h"
#include "skills_registry/private_config.h"
#include "skills_registry/private_config_form.h"
#include "skills_registry/private_config_save.h"

namespace vorendale::skills_registry {
namespace {

using namespace testing;
using vorendale::testing::FileSizeLimit;

// Each row provokes one failure in its own skill and compares the whole message. The expected text
// is a function too, because the paths in it are known only once the row's skill has its HOME.
TEST(PrivateConfigFileErrors, EachServiceNamesItsFileAndTheSystemsReason) {
  // The byte 0xFF never occurs in UTF-8, while the text around it is well-formed JSON, so the
  // failure comes from decoding and not from parsing.
  const std::string not_utf8 = "{\"token\": \"\xff\"}";
  struct Case {
    const char* name;
    std::function<std::string(const ConfigSkill&)> run;
    std::function<std::string(const ConfigSkill&)> want;
  };
  const Case cases[] = {
      {"form definition not UTF-8",
       [&](const ConfigSkill& s) {
         s.write_form(not_utf8);
         return error_of(private_config::get_private_config_form(s.entry, s.home.home()));
       },
       [](const ConfigSkill& s) {
         return "Failed to read " + (s.install_dir() / "private-config.form.json").string() +
                ": stream did not contain valid UTF-8";
       }},
      {"stored file not UTF-8",
       [&](const ConfigSkill& s) {
         s.write_form(one_file_form("a.json", "[]"));
         s.write_config("a.json", not_utf8);
         return error_of(private_config::get_private_config_form(s.entry, s.home.home()));
       },
       [](const ConfigSkill& s) {
         return "Failed to read " + (s.storage() / "a.json").string() +
                ": stream did not contain valid UTF-8";
       }},
      {"stored file is a folder",
       [&](const ConfigSkill& s) {
         s.write_form(one_file_form("a.json", "[]"));
         // Writing a file below "a.json" turns a.json itself into a folder, which opens but cannot
         // be read as a file.
         s.write_config("a.json/inside", "{}");
         return error_of(private_config::get_private_config_form(s.entry, s.home.home()));
       },
       [](const ConfigSkill& s) {
         return "Failed to read " + (s.storage() / "a.json").string() + ": Is a directory";
       }},
      {"status of a stored file that is not UTF-8",
       [&](const ConfigSkill& s) {
         // The file is marked required here, unlike in the rows above.
         s.write_form(one_file_form("a.json", "[]", true));
         s.write_config("a.json", not_utf8);
         auto state = private_config::get_private_config_status(s.entry, s.home.home());
         // The status service reports an unreadable stored file inside a successful state, so the
         // summary is compared; a real error would show up as a mismatch.
         return state ? state->summary.value_or("(no summary)") : state.error();
       },
       [](const ConfigSkill&) {
         return std::string("本地配置不完整或格式错误：a.json 读取失败: stream did not contain valid UTF-8");
       }},
      {"save beyond the size limit",
       [&](const ConfigSkill& s) {
         s.write_form(one_file_form("a.json", "[]"));
         s.write_config("a.json", "{}");
         // The limit starts only after the fixture's own files are written, and it ends with the
         // lambda. The new document is longer than 4 bytes, so writing it fails.
         FileSizeLimit limit(4);
         return error_of(private_config::save_private_config_form(s.entry, s.home.home(),
                                                                  {{"a.json", "token", "a new value"}}));
       },
       [](const ConfigSkill& s) {
         return "Failed to write " + (s.storage() / "a.json").string() + ": File too large";
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ConfigSkill skill;
    // The two calls may run in either order, since `want` only builds paths and reads nothing from
    // disk.
    EXPECT_EQ(c.run(skill), c.want(skill));
  }
}

}  // namespace
}  // namespace vorendale::skills_registry
