// The path and dialog-option commands.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "platform/dialog_commands.h"
#include "platform/path_commands.h"
#include "test_support.h"

namespace vorendale {
namespace {

using Json = json::Json;
using vorendale::testing::ScopedEnv;
using vorendale::testing::TempDir;

// The path family as the page reaches it: through the command table.
Result<json::OrderedJson> run_path_command(std::string_view command, const Json& args) {
  // Each call gets a fresh table that holds just the path family, so no state passes from one call
  // to the next.
  platform::CommandTable table;
  path_commands::register_path_commands(table);
  return table.invoke(command, args);
}

// Joining works on the text alone and needs no real folders. A later part with a leading slash
// does not restart at the root, empty parts drop out, and an empty result becomes ".". For example
// "/a/", "b/../c" and "./d/" lose "b/..", "./" and the last slash, which leaves "/a/c/d".
TEST(PathCommands, JoinNormalisesLikeThePage) {
  struct Case {
    std::vector<std::string> parts;
    const char* want;
  };
  const Case cases[] = {
      {{"/home/u", ".vorendale", "logs", "app.log"}, "/home/u/.vorendale/logs/app.log"},
      {{"/a/", "b/../c", "./d/"}, "/a/c/d"},
      {{"/a", "/b"}, "/a/b"},
      {{"a", "", "b"}, "a/b"},
      {{}, "."},
      {{"a", ".."}, "."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(run_path_command("path:join", {{"paths", c.parts}}).value(), c.want);
  }
}

TEST(PathCommands, ResolveTheInterfacesFolders) {
  TempDir home;
  // With HOME moved to the temporary folder and XDG_DATA_HOME unset, appData has to fall back to
  // .local/share under that home. XDG_CONFIG_HOME points to "cfg", where the user-dirs file is
  // written next.
  ScopedEnv env({{"HOME", home.path().string()},
                 {"XDG_DATA_HOME", std::nullopt},
                 {"XDG_CONFIG_HOME", (home / "cfg").string()}});
  // The download folder comes from this file, and its $HOME must expand to the temporary home,
  // giving "Fetched" below it.
  vorendale::testing::write_text(home / "cfg/user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"$HOME/Fetched\"\n");
  auto resolve = [](const char* name) {
    return run_path_command("path:resolve_directory", {{"directory", name}});
  };
  EXPECT_EQ(resolve("home").value(), home.path().string());
  EXPECT_EQ(resolve("appData").value(), (home / ".local/share/com.pellucast.vorendale").string());
  EXPECT_EQ(resolve("download").value(), (home / "Fetched").string());
  // An unknown folder name is refused by the command itself, while an unregistered command is
  // refused by the table, hence the two different texts.
  EXPECT_EQ(resolve("cache").error(), "Unknown directory: cache");
  EXPECT_EQ(run_path_command("path:basename", Json::object()).error(), "Unknown command: path:basename");
}

// The options are parsed directly, so no dialog opens and no answer file is needed.
TEST(DialogCommands, ReadTheChoosersOptions) {
  auto open =
      dialogs::parse_dialog_options("dialog:open", dialogs::Chooser::kOpen,
                                    Json::parse(R"({"title":"Pick","multiple":true,"defaultPath":"/tmp",
        "filters":[{"name":"Zip","extensions":["zip","ZIP"]}]})"));
  ASSERT_TRUE(open) << open.error();
  EXPECT_FALSE(open->save);
  EXPECT_TRUE(open->multiple);
  EXPECT_EQ(open->title, "Pick");
  EXPECT_EQ(open->default_path, "/tmp");
  ASSERT_EQ(open->filters.size(), 1u);
  // Extensions keep their case and order, and "zip" and "ZIP" are not merged.
  EXPECT_EQ(open->filters[0].extensions, (std::vector<std::string>{"zip", "ZIP"}));

  auto save = dialogs::parse_dialog_options("dialog:save", dialogs::Chooser::kSave,
                                            Json::parse(R"({"multiple":true})"));
  ASSERT_TRUE(save);
  EXPECT_TRUE(save->save);
  EXPECT_FALSE(save->multiple) << "a save dialog picks one path";

  // One filter without extensions fails the whole request, and the error names the command and the
  // argument.
  EXPECT_EQ(dialogs::parse_dialog_options("dialog:open", dialogs::Chooser::kOpen,
                                          Json::parse(R"({"filters":[{"name":"x"}]})"))
                .error(),
            "Command dialog:open: argument `filters` must be a list of {name, extensions}");
  platform::CommandTable table;
  dialogs::register_dialog_commands(table);
  EXPECT_EQ(table.invoke("dialog:ask", Json::object()).error(), "Unknown command: dialog:ask");
}

}  // namespace
}  // namespace vorendale
