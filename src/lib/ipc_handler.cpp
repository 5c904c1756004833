#include "lib/ipc_handler.h"

#include <fmt/format.h>

#include "common/unicode.h"
#include "lib/python_setup.h"
#include "lib/skills_commands.h"
#include "python_env/python_env_manager.h"

namespace vorendale {

namespace {

using ipc::CommandKind;

// The processor architecture this program was built for.
#if defined(__x86_64__)
constexpr const char* kDesktopArch = "x86_64";
#elif defined(__aarch64__)
constexpr const char* kDesktopArch = "aarch64";
#else
#error "unsupported architecture"
#endif

struct ShellCommand {
  std::string_view name;
  CommandKind kind;
  Result<json::OrderedJson> (*run)(AppHandle& app, std::string_view command, const json::Json& args);
};

constexpr ShellCommand kShellCommands[] = {
    {"greet", CommandKind::kSync,
     [](AppHandle&, std::string_view command, const json::Json& args) -> Result<json::OrderedJson> {
       auto name = ipc::string_arg(command, args, "name");
       if (!name) return fail(name.error());
       return json::Json(fmt::format("Hello, {}! You've been greeted from the native side!", *name));
     }},
    {"get_python_path", CommandKind::kSync,
     [](AppHandle& app, std::string_view, const json::Json&) -> Result<json::OrderedJson> {
       auto resource_dir = app.resource_dir();
       if (!resource_dir)
         return fail(fmt::format("Failed to get resource directory: {}", resource_dir.error()));
       const auto manager = PythonEnvManager::from_resource_dir(*resource_dir / "resources");
       return json::Json(unicode::make_valid_utf8(manager.get_python_path().native()));
     }},
    {"get_desktop_arch", CommandKind::kSync,
     [](AppHandle&, std::string_view, const json::Json&) -> Result<json::OrderedJson> {
       return json::Json(kDesktopArch);
     }},
    {"quit_application", CommandKind::kSync,
     [](AppHandle& app, std::string_view, const json::Json&) -> Result<json::OrderedJson> {
       app.request_exit(0);
       return json::Json(nullptr);
     }},
    {"set_always_on_top", CommandKind::kAsync,
     [](AppHandle& app, std::string_view command, const json::Json& args) -> Result<json::OrderedJson> {
       auto on_top = ipc::bool_arg(command, args, "alwaysOnTop");
       if (!on_top) return fail(on_top.error());
       if (auto set = app.set_always_on_top(*on_top); !set) {
         return fail(fmt::format("Failed to set always on top: {}", set.error()));
       }
       return json::Json(nullptr);
     }},
    {"setup_python_environment", CommandKind::kAsync,
     [](AppHandle& app, std::string_view, const json::Json&) -> Result<json::OrderedJson> {
       auto path = setup_python_environment(app);
       if (!path) return fail(path.error());
       return json::Json(*path);
     }},
};

const ShellCommand* find_shell_command(std::string_view name) {
  for (const auto& command : kShellCommands) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

}  // namespace

std::optional<CommandKind> command_kind(std::string_view name) {
  if (const ShellCommand* command = find_shell_command(name)) return command->kind;
  return skills_commands::kind(name);
}

Result<json::OrderedJson> invoke_command(AppHandle& app, std::string_view name, const json::Json& args) {
  if (const ShellCommand* command = find_shell_command(name)) return command->run(app, name, args);
  if (skills_commands::kind(name)) return skills_commands::invoke(app, name, args);
  return fail(ipc::unknown_command_error(name));
}

}  // namespace vorendale
