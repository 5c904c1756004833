/*
 * Exercises the native command layer from table lookup to command result, first inside the test
 * process and then through the vorendale-cli binary. The in-process tests send a name and JSON
 * arguments through invoke_command, which builds a new table for each call, so what has to last
 * between calls lives in the FakeApp and in the Sandbox's folders. The Sandbox is made first,
 * because the FakeApp takes its resource folder from it. The two name arrays are the expected
 * content of the table: a command added to the program must also be added to one of them, with its
 * kind, or the comparison with table.names() fails.
 */
#include "lib/ipc_handler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>

#include "common/process.h"
#include "platform/command_dispatch.h"
#include "platform/permissions.h"
#include "skills_registry/registry_store.h"
#include "startup_fixtures.h"

namespace vorendale::testing {
namespace {

using platform::CommandKind;

// The macro must expand to a string literal. It becomes the first element of the argument vector
// in both VorendaleCli tests, so the binary has to be built before they run.
constexpr const char* kCliPath = VORENDALE_CLI_PATH;

// The program's whole command table over a fake application, as the window and vorendale-cli build it.
platform::CommandTable program_table(AppHandle& app) {
  // The configuration is unwrapped without a check, so the tests in this process presuppose that
  // the compiled-in configuration loads.
  return build_command_table(app, compiled_app_config().value());
}

// Runs one command as the window and vorendale-cli do: through the permission check and the table.
Result<json::OrderedJson> invoke_command(AppHandle& app, std::string_view name, const json::Json& args) {
  // The scope folders are read from the environment anew on each call, so the Sandbox has to exist
  // before the call. The temporary table lives until the end of this full expression, which covers
  // the whole dispatch.
  return platform::invoke_command(program_table(app), permissions::scope_folders_from_environment(), name,
                                  args);
}

// The program's own commands with their kinds.
const std::pair<const char*, CommandKind> kProgramCommands[] = {
    {"greet", CommandKind::kSync},
    {"get_python_path", CommandKind::kSync},
    {"get_desktop_arch", CommandKind::kSync},
    {"quit_application", CommandKind::kSync},
    {"set_always_on_top", CommandKind::kAsync},
    {"setup_python_environment", CommandKind::kAsync},
    {"list_installed_skills", CommandKind::kSync},
    {"set_installed_skill_status", CommandKind::kSync},
    {"refresh_installed_skills_registry", CommandKind::kSync},
    {"inspect_installed_skills_consistency", CommandKind::kSync},
    {"repair_installed_skills_registry", CommandKind::kSync},
    {"get_installed_skill_private_config_status", CommandKind::kSync},
    {"init_installed_skill_private_config", CommandKind::kSync},
    {"open_installed_skill_private_config", CommandKind::kAsync},
    {"get_installed_skill_private_config_form", CommandKind::kSync},
    {"save_installed_skill_private_config_form", CommandKind::kSync},
    {"preview_skill_import", CommandKind::kSync},
    {"install_skill_import", CommandKind::kSync},
    {"rename_skill_import_preview", CommandKind::kSync},
    {"uninstall_installed_skill", CommandKind::kSync},
    {"install_remote_skill", CommandKind::kAsync},
};

// The page's family commands that the interface calls, with their kinds.
const std::pair<const char*, CommandKind> kFamilyCommands[] = {
    {"app:name", CommandKind::kSync},
    {"app:version", CommandKind::kSync},
    {"opener:open_url", CommandKind::kAsync},
    {"dialog:open", CommandKind::kSync},
    {"dialog:save", CommandKind::kSync},
    {"fs:exists", CommandKind::kAsync},
    {"fs:mkdir", CommandKind::kAsync},
    {"fs:read_file", CommandKind::kAsync},
    {"fs:write_file", CommandKind::kAsync},
    {"fs:read_text_file", CommandKind::kAsync},
    {"fs:write_text_file", CommandKind::kAsync},
    {"fs:remove", CommandKind::kAsync},
    {"fs:stat", CommandKind::kAsync},
    {"fs:read_dir", CommandKind::kAsync},
    {"path:resolve_directory", CommandKind::kSync},
    {"path:join", CommandKind::kSync},
    {"http:fetch", CommandKind::kAsync},
    {"http:fetch_send", CommandKind::kAsync},
    {"http:fetch_read_body", CommandKind::kAsync},
    {"http:fetch_cancel", CommandKind::kAsync},
    {"http:fetch_cancel_body", CommandKind::kAsync},
    {"sql:load", CommandKind::kAsync},
    {"sql:execute", CommandKind::kAsync},
    {"sql:select", CommandKind::kAsync},
    {"sql:close", CommandKind::kAsync},
};

// The registry of `box` with one skill, "a", that needs no private configuration.
skills_registry::SkillRuntimePaths register_skill_a(const Sandbox& box) {
  // The base folders are made before the registry is written into them. The checks are EXPECT and
  // not ASSERT because a fatal gtest assertion returns void, which a function with a return value
  // cannot do; a failed setup is therefore reported and the caller still goes on.
  const auto paths = skills_registry::SkillRuntimePaths::from_home(box.home);
  skills_registry::SkillRegistry registry;
  registry.skills.emplace_back().code = "a";
  registry.skills.back().install_path = "~/.vorendale/skills/a";
  EXPECT_TRUE(paths.ensure_base_dirs());
  EXPECT_TRUE(skills_registry::registry_store::write_registry_atomically(paths, registry));
  return paths;
}

// Looks commands up directly in the table, so no command body runs in the loops; the last step
// repeats an unknown name through the full dispatch to show that the error text arrives unchanged.
TEST(IpcHandler, KnowsTheTwentyOneCommandsAndTheirKinds) {
  Sandbox box;
  FakeApp app(box.resources);
  const auto table = program_table(app);
  // The loop below proves only that the listed names exist. This count keeps an entry from being
  // dropped from the list unnoticed.
  ASSERT_EQ(std::size(kProgramCommands), 21u);
  for (const auto& [name, kind] : kProgramCommands) {
    SCOPED_TRACE(name);
    auto command = table.find(name);
    // Must stop the test on failure, since the next line dereferences the lookup result.
    ASSERT_TRUE(command) << command.error();
    EXPECT_EQ((*command)->kind, kind);
  }
  // Near misses show that lookup is exact: letter case counts, a trailing space is not trimmed,
  // and read_text_file is not found without its "fs:" prefix.
  for (const char* other : {"Greet", "greet ", "read_text_file", ""}) {
    SCOPED_TRACE(other);
    EXPECT_EQ(table.find(other).error(), std::string("Unknown command: ") + other);
  }
  // Differs from a real command by the missing final "s", so a lookup that accepted prefixes or
  // similar names would fail here.
  auto unknown = invoke_command(app, "list_installed_skill", json::Json::object());
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error(), "Unknown command: list_installed_skill");
}

// One table serves every call: the program's 21 commands and each family command the interface calls,
// every one once and reachable through the permission set; the other permitted names keep their clear
// error; nothing else is in the table.
TEST(IpcHandler, OneTableHoldsEveryCommandOnce) {
  Sandbox box;
  FakeApp app(box.resources);
  const auto table = program_table(app);

  // Collects the 21 program names and the 25 family names, 46 in total, as the full expected
  // content of the table.
  std::vector<std::string> want;
  for (const auto& [name, kind] : kProgramCommands) want.push_back(name);
  for (const auto& [name, kind] : kFamilyCommands) {
    SCOPED_TRACE(name);
    want.push_back(name);
    auto command = table.find(name);
    ASSERT_TRUE(command) << command.error();
    EXPECT_EQ((*command)->kind, kind);
  }
  // Sorting serves two purposes: the vector is compared element by element with table.names(),
  // which has to come back in sorted order, and the binary_search further down needs a sorted
  // range. A name held twice by the table would make the vectors differ in length.
  std::sort(want.begin(), want.end());
  EXPECT_EQ(table.names(), want) << "the table holds exactly these names";

  // Counts how often each command occurs in the permission set, so a name listed twice shows up as
  // 2 in the loop below instead of being merged silently.
  std::map<std::string, int> permitted;
  for (const auto& entry : permissions::compiled_permission_set().entries) ++permitted[entry.command];
  for (const auto& [name, kind] : kFamilyCommands) EXPECT_TRUE(permitted.contains(name)) << name;
  const auto folders = permissions::scope_folders_from_environment();
  for (const auto& [name, count] : permitted) {
    SCOPED_TRACE(name);
    EXPECT_EQ(count, 1) << "the permission set names each command once";
    // Names with a command behind them are skipped, because invoking them here would run them with
    // empty arguments. What remains is permitted but not implemented, and has to pass the
    // permission check and then fail at the table lookup.
    if (std::binary_search(want.begin(), want.end(), name)) continue;
    auto result = platform::invoke_command(table, folders, name, json::Json::object());
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), "Unknown command: " + name);
  }
}

// Each case leaves out or mistypes an argument and expects the exact message. The texts name the
// argument in camelCase as the page sends it, so renaming one in the native code breaks a case
// here.
TEST(IpcHandler, ArgumentErrorsComeFirstWithTheBridgeWording) {
  struct Case {
    const char* command;
    const char* args;
    std::string want;
  };
  // The cases separate absent, null and wrong type. A null newSkillCode is "must be a string" and
  // not "missing", while defaultSourceTypeForNew admits null and rejects 5. For `values`, an
  // object in place of the array gives the short message, and an array whose element lacks "value"
  // gives the long one that spells out the element's form.
  const Case cases[] = {
      {"greet", "{}", "Command greet: missing argument `name`"},
      {"set_always_on_top", R"({"alwaysOnTop":"true"})",
       "Command set_always_on_top: argument `alwaysOnTop` must be a boolean"},
      {"install_skill_import", R"({"importToken":"x"})",
       "Command install_skill_import: missing argument `replaceExisting`"},
      {"install_skill_import", R"({"replaceExisting":true})",
       "Command install_skill_import: missing argument `importToken`"},
      {"set_installed_skill_status", R"({"skillCode":"a"})",
       "Command set_installed_skill_status: missing argument `nextStatus`"},
      {"refresh_installed_skills_registry", R"({"defaultSourceTypeForNew":5})",
       "Command refresh_installed_skills_registry: argument `defaultSourceTypeForNew` must be a string or "
       "null"},
      {"rename_skill_import_preview", R"({"importToken":"t","newSkillCode":null})",
       "Command rename_skill_import_preview: argument `newSkillCode` must be a string"},
      {"preview_skill_import", "{}", "Command preview_skill_import: missing argument `sourcePath`"},
      {"open_installed_skill_private_config", "{}",
       "Command open_installed_skill_private_config: missing argument `skillCode`"},
      {"install_remote_skill", R"({"expectedVersion":"1"})",
       "Command install_remote_skill: missing argument `packageUrl`"},
      {"save_installed_skill_private_config_form", R"({"skillCode":"a","values":[{"file":"f","path":"p"}]})",
       "Command save_installed_skill_private_config_form: argument `values` must be an array of {file, path, "
       "value} "
       "with string fields"},
      {"save_installed_skill_private_config_form", R"({"skillCode":"a","values":{}})",
       "Command save_installed_skill_private_config_form: argument `values` must be an array"},
  };
  Sandbox box;
  FakeApp app(box.resources);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    auto result = invoke_command(app, c.command, json::Json::parse(c.args));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), c.want);
  }
  EXPECT_FALSE(fs::exists(box.data_dir()));  // no command body ran
}

TEST(IpcHandler, ProgramCommands) {
  Sandbox box;
  FakeApp app(box.resources);
  // Returns a value, so it cannot use ASSERT. A failed command is reported with its error, and the
  // "<failed>" marker then makes the caller's comparison fail too, without reading a missing
  // result.
  const auto ok = [&](const char* command, const char* args) {
    auto result = invoke_command(app, command, json::Json::parse(args));
    EXPECT_TRUE(result) << command << ": " << (result ? "" : result.error());
    return result.value_or(json::Json("<failed>"));
  };
  EXPECT_EQ(ok("greet", R"({"name":"Ada"})"), "Hello, Ada! You've been greeted from the native side!");
  // The expected value is fixed, so this line holds for an x86-64 build and has to change for
  // another architecture.
  EXPECT_EQ(ok("get_desktop_arch", "{}"), "x86_64");
  // The runtime is not there; the path comes back all the same.
  EXPECT_EQ(ok("get_python_path", "{}"), (box.resources / "resources/python/bin/python3").string());
  // A command without a result answers with JSON null. The fake application records the exit code
  // in place of ending the process, which is why the test can go on and read it.
  EXPECT_EQ(ok("quit_application", "{}"), nullptr);
  EXPECT_EQ(app.exit_code, 0);
  // The argument is valid here, so the error comes from the command body: the fake application has
  // no window to act on.
  auto on_top = invoke_command(app, "set_always_on_top", json::Json::parse(R"({"alwaysOnTop":true})"));
  ASSERT_FALSE(on_top);
  EXPECT_EQ(on_top.error(), "Failed to set always on top: no window");
}

TEST(IpcHandler, SkillsCommandsAcceptTheirArguments) {
  Sandbox box;
  FakeApp app(box.resources);
  // Leaving the optional argument out and passing null must both be accepted.
  const std::pair<const char*, const char*> calls[] = {
      {"refresh_installed_skills_registry", "{}"},
      {"refresh_installed_skills_registry", R"({"defaultSourceTypeForNew":null})"},
  };
  for (const auto& [command, args] : calls) {
    SCOPED_TRACE(args);
    auto result = invoke_command(app, command, json::Json::parse(args));
    EXPECT_TRUE(result) << (result ? "" : result.error());
  }
  // A registered skill without private configuration: the save reaches its operation, which refuses.
  const auto paths = register_skill_a(box);
  // Each entry of `values` may be a positional array or an object with named fields, and the two
  // forms may be mixed. The error comes from the operation and not from argument parsing, which
  // shows that both entries were understood.
  auto saved = invoke_command(
      app, "save_installed_skill_private_config_form",
      json::Json::parse(R"({"skillCode":"a","values":[["f","p","v"],{"file":"f","path":"p","value":"v"}]})"));
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error(), "Skill a does not require private config");
  auto opened =
      invoke_command(app, "open_installed_skill_private_config", json::Json::parse(R"({"skillCode":"a"})"));
  ASSERT_TRUE(opened);
  // Checked before indexing. One entry means that the folder was handed to the opener once; the
  // command's answer must be that same path, so the page can show what was opened.
  ASSERT_EQ(app.opened.size(), 1u);
  EXPECT_EQ(*opened, app.opened[0]);
  EXPECT_EQ(app.opened[0], (paths.skills_dir / "a/.skilldata").string());
}

// The opener's outcome comes after the launch, as in the window; the commands that open answer with
// it, failure included.
TEST(IpcHandler, OpeningCommandsAnswerWithTheOpenersOutcome) {
  Sandbox box;
  FakeApp app(box.resources);
  // With this flag the fake opener reports after the launch call has returned, so a command that
  // answered too early would miss the error in the two failing cases.
  app.opener_answers_later = true;
  // The folder cases need a registered skill, or they would not get as far as the opener.
  const auto paths = register_skill_a(box);
  const std::string folder = (paths.skills_dir / "a/.skilldata").string();
  struct Case {
    const char* name;
    std::optional<std::string> opener_error;
    const char* command;
    const char* args;
    std::string want;  // the result as JSON text, or the error
  };
  const Case cases[] = {
      {"url opened", std::nullopt, "opener:open_url", R"({"url":"https://example.org/"})", "null"},
      {"url not opened", "no handler for https", "opener:open_url", R"({"url":"https://example.org/"})",
       "no handler for https"},
      {"folder opened", std::nullopt, "open_installed_skill_private_config", R"({"skillCode":"a"})",
       json::Json(folder).dump()},
      {"folder not opened", "no handler for folders", "open_installed_skill_private_config",
       R"({"skillCode":"a"})", "Failed to open " + folder + ": no handler for folders"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The application is shared by the cases, so the outcome is set on each pass; nullopt clears
    // the error left by the case before.
    app.opener_error = c.opener_error;
    auto result = invoke_command(app, c.command, json::Json::parse(c.args));
    // Folds success and failure into one string. A successful folder case yields the path as JSON
    // text, quotes included, which is why its expected value is built with dump() and not from the
    // bare path.
    EXPECT_EQ(result ? result->dump() : result.error(), c.want);
  }
}

// vorendale-cli drives the same dispatch without a window.
TEST(VorendaleCli, InvokesCommandsHeadless) {
  struct Case {
    std::vector<std::string> args;
    int want_exit;
    std::string want_out;
    std::string want_err;
  };
  // Success is exit code 0 with the JSON result and a newline on stdout; failure is exit code 1
  // with nothing on stdout and the error on stderr. Three refusals look alike but differ:
  // fs:read_text_file is permitted but its path is out of scope, shell:open is not permitted at
  // all, and fs:copy_file gets past the permission check but has no command. For path:join, "/a"
  // and "b/../c" give "/a/b/../c", which is normalized to "/a/c".
  const Case cases[] = {
      {{"invoke", "get_desktop_arch"}, 0, "\"x86_64\"\n", ""},
      {{"invoke", "install_skill_import", R"({"importToken":"x"})"},
       1,
       "",
       "Command install_skill_import: missing argument `replaceExisting`\n"},
      {{"invoke", "set_always_on_top", R"({"alwaysOnTop":true})"},
       1,
       "",
       "Failed to set always on top: no window\n"},
      {{"invoke", "quit_application"}, 0, "null\n", ""},
      {{"invoke", "no_such_command"}, 1, "", "Unknown command: no_such_command\n"},
      // The page's families, through the same permission check as the window.
      {{"invoke", "path:join", R"({"paths":["/a","b/../c"]})"}, 0, "\"/a/c\"\n", ""},
      {{"invoke", "fs:read_text_file", R"({"path":"/etc/passwd"})"},
       1,
       "",
       "Command fs:read_text_file: path not allowed: /etc/passwd\n"},
      {{"invoke", "shell:open", "{}"}, 1, "", "Command shell:open is not allowed\n"},
      {{"invoke", "fs:copy_file", "{}"}, 1, "", "Unknown command: fs:copy_file\n"},
      {{"invoke", "dialog:open", "{}"}, 1, "", "Failed to show the file chooser: no display\n"},
  };
  Sandbox box;
  process::RunOptions options;
  // Without these variables the child finds no display even when the tests run on a desktop, so
  // dialog:open fails with the expected text instead of showing a chooser.
  options.unset_env = {"DISPLAY", "WAYLAND_DISPLAY"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[1]);
    std::vector<std::string> argv = {kCliPath};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    auto ran = process::run(argv, options);
    // Tells whether the process could be run at all. A command that fails still gives a result
    // here, and its exit code is compared below.
    ASSERT_TRUE(ran);
    EXPECT_EQ(ran->exit_code, c.want_exit);
    EXPECT_EQ(ran->stdout_text, c.want_out);
    EXPECT_EQ(ran->stderr_text, c.want_err);
  }
  EXPECT_FALSE(fs::exists(box.data_dir()));  // the argument error ran no bootstrap
}

TEST(VorendaleCli, StartupRunsTheFileSteps) {
  Sandbox box;
  // The link step does not create .claude itself; without this folder it would report a failure
  // and leave no symlink.
  fs::create_directories(box.home / ".claude");
  process::RunOptions options;
  // Points the child at the sandbox's bundled defaults, from which SOUL.md is seeded. The home
  // folder is not passed here, so the child has to find it through the environment it inherits.
  options.set_env = {{"VORENDALE_RESOURCE_DIR", box.resources.string()}};
  auto ran = process::run({kCliPath, "startup"}, options);
  ASSERT_TRUE(ran);
  EXPECT_EQ(ran->exit_code, 0);
  EXPECT_EQ(read_text(box.data_dir() / "SOUL.md"), "# Default soul\n");
  EXPECT_TRUE(fs::is_symlink(box.home / ".claude" / "skills"));
  // Searches for the one line instead of comparing the whole output, because startup prints lines
  // from other steps as well.
  EXPECT_NE(ran->stdout_text.find("[Skills] ✅ Created symlink: "), std::string::npos) << ran->stdout_text;
}

}  // namespace
}  // namespace vorendale::testing
