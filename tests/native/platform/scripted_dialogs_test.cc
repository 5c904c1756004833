// The file choosers' scripted answers: the dialog commands answer from the file named by
// VORENDALE_TEST_DIALOG, line by line, and log each request's options.
#include <gtest/gtest.h>

#include "platform/dialog_commands.h"
#include "platform/scripted_dialogs.h"
#include "test_support.h"

namespace vorendale {
namespace {

using Json = json::Json;
using vorendale::testing::ScopedEnv;
using vorendale::testing::TempDir;

// The answer file has five lines for six requests, and the cases share one table, so their order
// matters: each request takes the next line. The second line is empty and cancels, the fourth is
// cut to "/c", and the sixth request finds nothing left and also gets null.
TEST(ScriptedDialogs, AnswerEachRequestWithTheNextLineAndLogItsOptions) {
  TempDir dir;
  const auto answers = dir / "answers";
  vorendale::testing::write_text(answers, "/tmp/one.zip\n\n/a\t/b\n/c\t/d\n/only\n");
  // The variable is set before the commands are registered and stays set until the test ends, so
  // it covers both registration and every invoke.
  ScopedEnv env{{"VORENDALE_TEST_DIALOG", answers.string()}};
  platform::CommandTable table;
  dialogs::register_dialog_commands(table);

  struct Case {
    const char* name;
    const char* command;
    const char* args;
    Json want;
  };
  const Case cases[] = {
      {"one path", "dialog:open",
       R"({"title":"选择技能 ZIP","filters":[{"name":"Zip Archive","extensions":["zip"]}]})", "/tmp/one.zip"},
      {"empty line cancels", "dialog:open", R"({"directory":true})", nullptr},
      {"several paths with multiple", "dialog:open", R"({"multiple":true})", Json::array({"/a", "/b"})},
      {"the first path without multiple", "dialog:open", "{}", "/c"},
      {"save takes the line's path", "dialog:save", R"({"defaultPath":"/tmp/x.json"})", "/only"},
      {"no line left cancels", "dialog:open", "{}", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto answer = table.invoke(c.command, Json::parse(c.args));
    ASSERT_TRUE(answer) << answer.error();
    // The answer is dumped and parsed again to turn it into the plain Json type of `want`.
    EXPECT_EQ(Json::parse(answer->dump()), c.want);
  }

  // The log sits beside the answer file under its name plus ".log", with one line per request,
  // cancelled ones included.
  const auto log = vorendale::testing::split_lines(vorendale::testing::read_text(dir / "answers.log"));
  ASSERT_EQ(log.size(), std::size(cases));
  // Both sides are parsed, so key order does not count. Options the page left out are still
  // logged, as null or false.
  EXPECT_EQ(Json::parse(log[0]), Json::parse(R"({"command":"open","title":"选择技能 ZIP","defaultPath":null,
      "directory":false,"multiple":false,"filters":[{"name":"Zip Archive","extensions":["zip"]}]})"));
  EXPECT_EQ(Json::parse(log[1])["directory"], true);
  EXPECT_EQ(Json::parse(log[4])["command"], "save");
  EXPECT_EQ(Json::parse(log[4])["defaultPath"], "/tmp/x.json");
}

TEST(ScriptedDialogs, AMissingAnswerFileIsAnError) {
  TempDir dir;
  ScopedEnv env{{"VORENDALE_TEST_DIALOG", (dir / "absent").string()}};
  platform::CommandTable table;
  dialogs::register_dialog_commands(table);
  // A missing script must fail with the file's name, because a null answer would look like a user
  // who cancelled.
  const auto answer = table.invoke("dialog:open", Json::object());
  ASSERT_FALSE(answer);
  EXPECT_NE(answer.error().find("absent"), std::string::npos) << answer.error();
}

}  // namespace
}  // namespace vorendale
