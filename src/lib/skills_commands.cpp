/*
 * Connects the skills commands of the IPC table to the registry and import functions. A handler
 * reads its arguments, lets a shared helper prepare the runtime folders, calls one operation and
 * turns its result into a JSON reply. Arguments come first, so a malformed call ends before the
 * bootstrap runs. Commands that list, refresh, change the status of, import or uninstall skills
 * ask for the bootstrap, while inspection, repair and the private configuration go without it. The
 * handlers hold a reference to the application, not a copy.
 */
#include "lib/skills_commands.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "common/paths.h"
#include "platform/ipc_args.h"
#include "skills_registry/bootstrap.h"
#include "skills_registry/consistency.h"
#include "skills_registry/import_staging.h"
#include "skills_registry/installer.h"
#include "skills_registry/private_config_commands.h"
#include "skills_registry/remote_install.h"
#include "skills_registry/skills_registry.h"

namespace vorendale::skills_commands {

namespace fs = std::filesystem;
namespace registry = skills_registry;
namespace importer = skills_registry::importer;
using platform::CommandKind;

namespace {

// The application's resource folder, which the skills code reads its shipped files below; none when
// the application cannot name it.
std::optional<fs::path> resource_dir_of(const AppHandle& app) {
  auto dir = app.resource_dir();
  // The error text is dropped: an unknown resource folder does not end a command here but reaches
  // the operation as an empty optional.
  if (!dir) return std::nullopt;
  return std::move(*dir);
}

// What a skills operation works with: the runtime folders in the user's home and the resource folder.
struct Runtime {
  registry::SkillRuntimePaths paths;
  std::optional<fs::path> resource_dir;
};

// A skills result as the command's JSON reply (each record's to_json lives beside the record).
template <class T>
Result<json::OrderedJson> as_json(const Result<T>& result) {
  // The text of a failure is carried over unchanged, so the page sees the operation's own message.
  // On success the unqualified to_json is found through the type of the result, so a new result
  // type needs one in its own namespace.
  if (!result) return fail(result.error());
  return json::OrderedJson(to_json(*result));
}

// With kSkip, inspection and repair meet the registry as it lies on disk, not as the bootstrap
// would leave it.
enum class Bootstrap { kRun, kSkip };

// Runs the bootstrap (when asked), looks up the home folder, then the operation with the runtime.
template <class Operation>
Result<json::OrderedJson> with_runtime(const AppHandle& app, Bootstrap bootstrap, Operation operation) {
  // No flag remembers an earlier run: each command with kRun calls the bootstrap again, after the
  // start-up step has already done so. It must therefore bear being repeated, and its failure ends
  // the command before the operation starts.
  if (bootstrap == Bootstrap::kRun) {
    if (auto ready = ensure_skill_runtime_ready(app); !ready) return fail(ready.error());
  }
  auto home = paths::home_dir();
  if (!home) return fail("Unable to determine home directory");
  // The runtime is a temporary that lives until the operation returns, so an operation must not
  // keep references to it or its paths.
  return operation(Runtime{registry::SkillRuntimePaths::from_home(*home), resource_dir_of(app)});
}

// The `values` of the private-configuration form: {file, path, value} objects or [file, path, value]
// arrays, every field a string.
Result<std::vector<registry::SkillPrivateConfigFormInput>> form_inputs_arg(std::string_view command,
                                                                           const json::Json& args) {
  // An argument that is not an array is reported in the words of array_arg; faults inside the
  // array get the fixed message below.
  auto values = ipc::array_arg(command, args, "values");
  if (!values) return fail(values.error());
  const std::string invalid =
      ipc::invalid_argument_error(command, "values", "an array of {file, path, value} with string fields");
  // Each value is one form input record, in its object or its array form; the record reader reads
  // the parsed form, so the free-form argument is taken back to it.
  auto parsed = json::parse(json::dump_compact(*values));
  if (!parsed) return fail(invalid);
  // The list is read as a whole: one element with a number as its value, say, fails the call, and
  // the good elements beside it are not saved. The message does not tell which element was at
  // fault.
  auto inputs = record::read_value<std::vector<registry::SkillPrivateConfigFormInput>>(*parsed);
  if (!inputs) return fail(invalid);
  return inputs;
}

using Reply = Result<json::OrderedJson>;

}  // namespace

void register_skills_commands(platform::CommandTable& table, AppHandle& app) {
  table.add("list_installed_skills", CommandKind::kSync, [&app](std::string_view, const json::Json&) {
    return with_runtime(app, Bootstrap::kRun, [](const Runtime& runtime) {
      return as_json(registry::list_skills_for_app(runtime.resource_dir, runtime.paths));
    });
  });
  table.add("set_installed_skill_status", CommandKind::kSync,
            [&app](std::string_view command, const json::Json& args) -> Reply {
              auto code = ipc::string_arg(command, args, "skillCode");
              if (!code) return fail(std::move(code.error()));
              // Arguments are read in turn and the first bad one is reported, so a bad skillCode
              // hides a bad nextStatus. Here nextStatus is only read as a string; whether it names
              // a status is left to set_skill_status.
              auto next = ipc::string_arg(command, args, "nextStatus");
              if (!next) return fail(std::move(next.error()));
              // The inner lambda takes the arguments by reference, here and in the handlers below.
              // That holds because with_runtime calls it before returning, while they are still
              // alive.
              return with_runtime(app, Bootstrap::kRun, [&](const Runtime& runtime) {
                return as_json(registry::set_skill_status(runtime.paths, *code, *next));
              });
            });
  table.add("refresh_installed_skills_registry", CommandKind::kSync,
            [&app](std::string_view command, const json::Json& args) -> Reply {
              auto source_type = ipc::optional_string_arg(command, args, "defaultSourceTypeForNew");
              if (!source_type) return fail(std::move(source_type.error()));
              return with_runtime(app, Bootstrap::kRun, [&](const Runtime& runtime) {
                return as_json(registry::refresh_registry(runtime.resource_dir, runtime.paths, *source_type));
              });
            });
  table.add("inspect_installed_skills_consistency", CommandKind::kSync,
            [&app](std::string_view, const json::Json&) {
              return with_runtime(app, Bootstrap::kSkip, [](const Runtime& runtime) {
                return as_json(registry::consistency::inspect_registry_consistency(runtime.paths));
              });
            });
  table.add("repair_installed_skills_registry", CommandKind::kSync,
            [&app](std::string_view, const json::Json&) {
              return with_runtime(app, Bootstrap::kSkip, [](const Runtime& runtime) {
                // Repair is also given the resource folder, which the inspection above does
                // without.
                return as_json(registry::repair_registry(runtime.resource_dir, runtime.paths));
              });
            });

  // The private configuration: `skillCode` first, without the bootstrap.
  auto by_skill_code = [&](const char* name, auto operation, CommandKind kind = CommandKind::kSync) {
    // The operation is captured by value because the handler is called long after this helper has
    // returned and its parameters are gone. The application is captured by reference, as it
    // outlives the table.
    table.add(name, kind, [&app, operation](std::string_view command, const json::Json& args) -> Reply {
      auto code = ipc::string_arg(command, args, "skillCode");
      if (!code) return fail(std::move(code.error()));
      return with_runtime(app, Bootstrap::kSkip,
                          [&](const Runtime& runtime) { return operation(runtime.paths, *code); });
    });
  };
  by_skill_code("get_installed_skill_private_config_status", [](const auto& paths, const std::string& code) {
    return as_json(registry::get_skill_private_config_status(paths, code));
  });
  by_skill_code("init_installed_skill_private_config", [](const auto& paths, const std::string& code) {
    return as_json(registry::init_skill_private_config(paths, code));
  });
  by_skill_code(
      "open_installed_skill_private_config",
      [&app](const auto& paths, const std::string& code) -> Reply {
        auto path = registry::get_skill_private_config_open_path(paths, code);
        if (!path) return fail(std::move(path.error()));
        // The outcome comes through the main loop, so this wait must not run on that loop, or it
        // would hold up the very answer it waits for.
        if (auto opened = app.open_with_system_and_wait(path->string()); !opened) {
          return fail(fmt::format("Failed to open {}: {}", path->string(), opened.error()));
        }
        // The reply is the bare path as a JSON string, given only once the launch has succeeded.
        return json::Json(path->string());
      },
      // Asynchronous: the answer is the launch's outcome, which the main loop brings.
      CommandKind::kAsync);
  by_skill_code("get_installed_skill_private_config_form", [](const auto& paths, const std::string& code) {
    return as_json(registry::get_skill_private_config_form_data(paths, code));
  });
  table.add("save_installed_skill_private_config_form", CommandKind::kSync,
            [&app](std::string_view command, const json::Json& args) -> Reply {
              auto code = ipc::string_arg(command, args, "skillCode");
              if (!code) return fail(std::move(code.error()));
              // The form values are checked before the runtime is built, so a malformed list never
              // reaches the save.
              auto values = form_inputs_arg(command, args);
              if (!values) return fail(std::move(values.error()));
              return with_runtime(app, Bootstrap::kSkip, [&](const Runtime& runtime) {
                // Moving the values out is fine because with_runtime calls the operation at most
                // once; a second call would find them emptied.
                return as_json(
                    registry::save_skill_private_config_form_data(runtime.paths, *code, std::move(*values)));
              });
            });

  // Imports: each runs the bootstrap first.
  table.add("preview_skill_import", CommandKind::kSync,
            [&app](std::string_view command, const json::Json& args) -> Reply {
              auto source = ipc::string_arg(command, args, "sourcePath");
              if (!source) return fail(std::move(source.error()));
              return with_runtime(app, Bootstrap::kRun, [&](const Runtime& runtime) {
                return as_json(importer::preview_skill_import(runtime.resource_dir, runtime.paths, *source));
              });
            });
  table.add("install_skill_import", CommandKind::kSync,
            [&app](std::string_view command, const json::Json& args) -> Reply {
              // An import is named here by its token and not by a source path; the rename command
              // below takes the same argument.
              auto token = ipc::string_arg(command, args, "importToken");
              if (!token) return fail(std::move(token.error()));
              // The decision to replace is the caller's: it is passed on as read, and no default
              // is set here.
              auto replace = ipc::bool_arg(command, args, "replaceExisting");
              if (!replace) return fail(std::move(replace.error()));
              return with_runtime(app, Bootstrap::kRun, [&](const Runtime& runtime) {
                return as_json(
                    importer::install_skill_import(runtime.resource_dir, runtime.paths, *token, *replace));
              });
            });
  table.add("rename_skill_import_preview", CommandKind::kSync,
            [&app](std::string_view command, const json::Json& args) -> Reply {
              auto token = ipc::string_arg(command, args, "importToken");
              if (!token) return fail(std::move(token.error()));
              auto code = ipc::string_arg(command, args, "newSkillCode");
              if (!code) return fail(std::move(code.error()));
              return with_runtime(app, Bootstrap::kRun, [&](const Runtime& runtime) {
                // Token and code are both strings, so swapping them would still compile; the token
                // goes first.
                return as_json(importer::rename_skill_import_preview(runtime.resource_dir, runtime.paths,
                                                                     *token, *code));
              });
            });
  table.add("uninstall_installed_skill", CommandKind::kSync,
            [&app](std::string_view command, const json::Json& args) -> Reply {
              auto code = ipc::string_arg(command, args, "skillCode");
              if (!code) return fail(std::move(code.error()));
              // The bootstrap comes before a removal too, so when it fails the skill is not
              // uninstalled.
              return with_runtime(app, Bootstrap::kRun, [&](const Runtime& runtime) {
                return as_json(importer::uninstall_skill(runtime.resource_dir, runtime.paths, *code));
              });
            });
  // One of the two kAsync commands, next to the opening of the private configuration. The kind
  // covers the whole handler, so the bootstrap runs under it as well as the installation.
  table.add(
      "install_remote_skill", CommandKind::kAsync,
      [&app](std::string_view command, const json::Json& args) -> Reply {
        auto url = ipc::string_arg(command, args, "packageUrl");
        if (!url) return fail(std::move(url.error()));
        auto version = ipc::optional_string_arg(command, args, "expectedVersion");
        if (!version) return fail(std::move(version.error()));
        return with_runtime(app, Bootstrap::kRun, [&](const Runtime& runtime) {
          return as_json(importer::install_remote_skill(runtime.resource_dir, runtime.paths, *url, *version));
        });
      });
}

// Serves both with_runtime and the start-up step, so the two prepare the runtime in the same way.
// An unknown resource folder is passed on as an empty optional, and the bootstrap decides what
// that means.
Result<void> ensure_skill_runtime_ready(const AppHandle& app) {
  return registry::bootstrap::ensure_skill_runtime_ready(resource_dir_of(app));
}

}  // namespace vorendale::skills_commands
