#include "platform/command_table.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace vorendale::platform {
namespace {

TEST(CommandTable, RunsEachNameWithItsOwnHandler) {
  CommandTable table;
  table.add("echo", CommandKind::kSync,
            [](std::string_view command, const json::Json& args) -> Result<json::OrderedJson> {
              return json::OrderedJson{{"command", command}, {"args", args}};
            });
  table.add("fs:throws", CommandKind::kAsync,
            [](std::string_view, const json::Json&) -> Result<json::OrderedJson> {
              throw std::runtime_error("broken");
            });

  EXPECT_EQ(table.invoke("echo", {{"a", 1}}).value(),
            json::OrderedJson::parse(R"({"command":"echo","args":{"a":1}})"));
  EXPECT_EQ(table.find("fs:throws").value()->kind, CommandKind::kAsync);
  EXPECT_EQ(table.invoke("fs:throws", json::Json::object()).error(), "Command fs:throws failed: broken");
  for (const char* unknown : {"Echo", "echo ", "fs:", ""}) {
    SCOPED_TRACE(unknown);
    EXPECT_EQ(table.invoke(unknown, json::Json::object()).error(),
              std::string("Unknown command: ") + unknown);
  }
  EXPECT_EQ(table.names(), (std::vector<std::string>{"echo", "fs:throws"}));
}

TEST(CommandTableDeathTest, ANameIsAddedOnce) {
  auto add_twice = [] {
    CommandTable table;
    auto handler = [](std::string_view, const json::Json&) -> Result<json::OrderedJson> { return nullptr; };
    table.add("greet", CommandKind::kSync, handler);
    table.add("greet", CommandKind::kAsync, handler);
  };
  EXPECT_DEATH(add_twice(), "IPC command greet is registered twice");
}

}  // namespace
}  // namespace vorendale::platform
