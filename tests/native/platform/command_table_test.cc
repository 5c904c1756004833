/*
 * Covers the table that maps a command name to its handler. Handlers come in two forms, one
 * returning a JSON value and one returning finished JSON text, and the tests ask for either result
 * from both. They also fix how failures look: a returned error passes through unchanged, while an
 * exception becomes an error naming the command.
 */
#include "platform/command_table.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace vorendale::platform {
namespace {

TEST(CommandTable, RunsEachNameWithItsOwnHandler) {
  CommandTable table;
  // Echoes the name and arguments it was given, so the result shows exactly what invoke passed on.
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
  // The exception does not leave invoke; its text ends up behind the command name in the error.
  EXPECT_EQ(table.invoke("fs:throws", json::Json::object()).error(), "Command fs:throws failed: broken");
  // Names must match exactly: a different case, a trailing space, a bare prefix and an empty name
  // are all unknown.
  for (const char* unknown : {"Echo", "echo ", "fs:", ""}) {
    SCOPED_TRACE(unknown);
    EXPECT_EQ(table.invoke(unknown, json::Json::object()).error(),
              std::string("Unknown command: ") + unknown);
  }
  EXPECT_EQ(table.names(), (std::vector<std::string>{"echo", "fs:throws"}));
}

// The bridge takes every reply as JSON text; a command that writes its own text is read back as a
// value by the callers that want one (the command-line driver).
TEST(CommandTable, RepliesAsTextOrValueWhicheverFormTheHandlerGives) {
  CommandTable table;
  table.add("tree", CommandKind::kSync, [](std::string_view, const json::Json&) -> Result<json::OrderedJson> {
    // The key b stands before a on purpose: the text expected below keeps that order, which
    // sorting the keys would break.
    return json::OrderedJson{{"b", "\n"}, {"a", 1}};
  });
  table.add_text("text", CommandKind::kAsync,
                 [](std::string_view, const json::Json&, const ArrayPieces&) -> Result<std::string> {
                   return R"([{"z":null,"y":2}])";
                 });
  table.add_text("text:fails", CommandKind::kAsync,
                 [](std::string_view, const json::Json&, const ArrayPieces&) -> Result<std::string> {
                   // A returned error, unlike the thrown one below, gets no "Command ... failed"
                   // prefix.
                   return fail("no such table: t");
                 });
  table.add_text("text:throws", CommandKind::kAsync,
                 [](std::string_view, const json::Json&, const ArrayPieces&) -> Result<std::string> {
                   throw std::runtime_error("x");
                 });
  // Takes the text route directly; the calls to table.invoke take the value route for the same
  // commands.
  const auto run_text = [&](const char* name) { return run_command_text(*table.find(name).value(), {}); };

  EXPECT_EQ(run_text("tree").value(), R"({"b":"\n","a":1})");
  EXPECT_EQ(run_text("text").value(), R"([{"z":null,"y":2}])");
  EXPECT_EQ(table.invoke("text", {}).value().dump(), R"([{"z":null,"y":2}])");
  EXPECT_EQ(run_text("text:fails").error(), "no such table: t");
  EXPECT_EQ(table.invoke("text:fails", {}).error(), "no such table: t");
  EXPECT_EQ(run_text("text:throws").error(), "Command text:throws failed: x");
  EXPECT_EQ(table.invoke("text:throws", {}).error(), "Command text:throws failed: x");
}

TEST(CommandTableDeathTest, ANameIsAddedOnce) {
  // The death test runs this in a child process, since the second add ends the process instead of
  // returning an error. The differing kind does not make the name a new one.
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
