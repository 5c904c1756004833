/*
 * Fills the table that maps command names to their handlers: first the program's own commands,
 * then the skills commands, then the page's families. The program's handlers read what they need
 * from the JSON arguments, do their work directly or through the application handle, and answer
 * with JSON or an error text. A command with nothing to report answers JSON null. Handlers that
 * need the application keep a reference to it, so the same code serves a program with or without a
 * window.
 */
#include "lib/ipc_handler.h"

#include <fmt/format.h>

#include "common/unicode.h"
#include "lib/migrations.h"
#include "lib/python_setup.h"
#include "lib/skills_commands.h"
#include "platform/ipc_args.h"
#include "platform/page_commands.h"
#include "python_env/python_env_manager.h"

namespace vorendale {

namespace {

using platform::CommandKind;

// The processor architecture this program was built for.
#if defined(__x86_64__)
constexpr const char* kDesktopArch = "x86_64";
#elif defined(__aarch64__)
constexpr const char* kDesktopArch = "aarch64";
#else
#error "unsupported architecture"
#endif

}  // namespace

platform::CommandTable build_command_table(AppHandle& app, const AppConfig& config,
                                           dialogs::FileChooser file_chooser) {
  platform::CommandTable table;
  register_program_commands(table, app);
  skills_commands::register_skills_commands(table, app);
  // Migrations: only listed here; the SQL store applies them when the page first loads the database.
  platform::register_page_commands(
      table, {config, app, {{kDatabaseUrl, database_migrations()}}, std::move(file_chooser)});
  return table;
}

// The command name is passed on to the argument readers, which report a missing or mistyped
// argument before anything is done. The two commands entered as kAsync count among those the exit
// waits for, up to its grace period.
void register_program_commands(platform::CommandTable& table, AppHandle& app) {
  table.add("greet", CommandKind::kSync,
            [](std::string_view command, const json::Json& args) -> Result<json::OrderedJson> {
              auto name = ipc::string_arg(command, args, "name");
              if (!name) return fail(name.error());
              return json::Json(fmt::format("Hello, {}! You've been greeted from the native side!", *name));
            });
  table.add("get_python_path", CommandKind::kSync,
            [&app](std::string_view, const json::Json&) -> Result<json::OrderedJson> {
              auto resource_dir = app.resource_dir();
              if (!resource_dir)
                return fail(fmt::format("Failed to get resource directory: {}", resource_dir.error()));
              const auto manager = PythonEnvManager::from_resource_dir(*resource_dir / "resources");
              // A Linux path may hold any bytes, but JSON text must be valid Unicode, so the path
              // is made valid UTF-8 before it becomes a reply.
              return json::Json(unicode::make_valid_utf8(manager.get_python_path().native()));
            });
  table.add("get_desktop_arch", CommandKind::kSync,
            [](std::string_view, const json::Json&) -> Result<json::OrderedJson> {
              return json::Json(kDesktopArch);
            });
  table.add("quit_application", CommandKind::kSync,
            [&app](std::string_view, const json::Json&) -> Result<json::OrderedJson> {
              // DesktopApp keeps an earlier exit code if there is one, so this 0 does not hide a
              // failed start; HeadlessApp only records the 0 and goes on.
              app.request_exit(0);
              return json::Json(nullptr);
            });
  table.add("set_always_on_top", CommandKind::kAsync,
            [&app](std::string_view command, const json::Json& args) -> Result<json::OrderedJson> {
              auto on_top = ipc::bool_arg(command, args, "alwaysOnTop");
              if (!on_top) return fail(on_top.error());
              // Without a window the reply is the error "Failed to set always on top: no window".
              if (auto set = app.set_always_on_top(*on_top); !set) {
                return fail(fmt::format("Failed to set always on top: {}", set.error()));
              }
              return json::Json(nullptr);
            });
  table.add("setup_python_environment", CommandKind::kAsync,
            [&app](std::string_view, const json::Json&) -> Result<json::OrderedJson> {
              auto path = setup_python_environment(app);
              if (!path) return fail(path.error());
              return json::Json(*path);
            });
}

}  // namespace vorendale
