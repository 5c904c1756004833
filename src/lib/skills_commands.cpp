#include "lib/skills_commands.h"

#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "common/paths.h"
#include "skills_registry/bootstrap.h"
#include "skills_registry/consistency.h"
#include "skills_registry/import_staging.h"
#include "skills_registry/installer.h"
#include "skills_registry/private_config_commands.h"
#include "skills_registry/remote_install.h"
#include "skills_registry/skills_registry.h"

namespace vorendale::skills_commands {

namespace fs = std::filesystem;
using ipc::CommandKind;

namespace {

// One value of the private-configuration form, as the save command takes it.
using FormInput = skills_registry::SkillPrivateConfigFormInput;

// ---- the steps before an operation

skills_registry::SkillRuntimePaths runtime_paths(const fs::path& home) {
  return skills_registry::SkillRuntimePaths::from_home(home);
}

// A skills result as the command's JSON reply (each record's to_json lives beside the record).
template <class T>
Result<json::OrderedJson> as_json(const Result<T>& result) {
  if (!result) return fail(result.error());
  return json::OrderedJson(to_json(*result));
}

enum class Bootstrap { kRun, kSkip };

// Runs the bootstrap (when asked), looks up the home folder, then the operation with it.
template <class Operation>
Result<json::OrderedJson> with_runtime(AppHandle& app, Bootstrap bootstrap, Operation operation) {
  if (bootstrap == Bootstrap::kRun) {
    if (auto ready = ensure_skill_runtime_ready(app); !ready) return fail(ready.error());
  }
  auto home = paths::home_dir();
  if (!home) return fail("Unable to determine home directory");
  return operation(*home);
}

// ---- the import operations

namespace import_ops {
namespace importer = skills_registry::importer;

Result<json::OrderedJson> preview_skill_import(AppHandle& app, const fs::path& home,
                                               const std::string& source) {
  return as_json(importer::preview_skill_import(app, runtime_paths(home), source));
}
Result<json::OrderedJson> install_skill_import(AppHandle& app, const fs::path& home, const std::string& token,
                                               bool replace) {
  return as_json(importer::install_skill_import(app, runtime_paths(home), token, replace));
}
Result<json::OrderedJson> rename_skill_import_preview(AppHandle& app, const fs::path& home,
                                                      const std::string& token, const std::string& code) {
  return as_json(importer::rename_skill_import_preview(app, runtime_paths(home), token, code));
}
Result<json::OrderedJson> uninstall_skill(AppHandle& app, const fs::path& home, const std::string& code) {
  return as_json(importer::uninstall_skill(app, runtime_paths(home), code));
}
Result<json::OrderedJson> install_remote_skill(AppHandle& app, const std::string& url,
                                               const std::optional<std::string>& version) {
  if (auto ready = ensure_skill_runtime_ready(app); !ready) return fail(ready.error());
  auto home = paths::home_dir();
  if (!home) return fail("Unable to determine home directory");
  return as_json(importer::install_remote_skill(app, runtime_paths(*home), url, version));
}
}  // namespace import_ops

Result<std::vector<FormInput>> form_inputs_arg(std::string_view command, const json::Json& args) {
  auto values = ipc::array_arg(command, args, "values");
  if (!values) return fail(values.error());
  const std::string invalid =
      ipc::invalid_argument_error(command, "values", "an array of {file, path, value} with string fields");
  std::vector<FormInput> inputs;
  for (const json::Json& element : *values) {
    // Each value is one form input record, in its object or its array form; the record reader
    // reads the parsed form, so the free-form argument is taken back to it.
    auto value = json::parse(json::dump_compact(element));
    if (!value) return fail(invalid);
    auto input = record::read<FormInput>(*value);
    if (!input) return fail(invalid);
    inputs.push_back(std::move(*input));
  }
  return inputs;
}

// Shorthands for taking arguments inside a command body: on an argument error, return it.
#define TAKE(var, expr) \
  auto var = (expr);    \
  if (!var) return fail(std::move(var).error())

using Handler = std::function<Result<json::OrderedJson>(AppHandle&, std::string_view, const json::Json&)>;

struct SkillsCommand {
  std::string_view name;
  CommandKind kind;
  Handler run;
};

// A command whose only argument is `skillCode`, without the bootstrap.
template <class Operation>
SkillsCommand by_skill_code(std::string_view name, Operation operation) {
  return {name, CommandKind::kSync,
          [operation](AppHandle& app, std::string_view command,
                      const json::Json& args) -> Result<json::OrderedJson> {
            TAKE(code, ipc::string_arg(command, args, "skillCode"));
            return with_runtime(app, Bootstrap::kSkip,
                                [&](const fs::path& home) { return operation(home, *code); });
          }};
}

const std::vector<SkillsCommand>& commands() {
  static const std::vector<SkillsCommand> table = {
      {"list_installed_skills", CommandKind::kSync,
       [](AppHandle& app, std::string_view, const json::Json&) {
         return with_runtime(app, Bootstrap::kRun, [&](const fs::path& home) {
           return as_json(skills_registry::list_skills_for_app(app, runtime_paths(home)));
         });
       }},
      {"set_installed_skill_status", CommandKind::kSync,
       [](AppHandle& app, std::string_view command, const json::Json& args) -> Result<json::OrderedJson> {
         TAKE(code, ipc::string_arg(command, args, "skillCode"));
         TAKE(next, ipc::string_arg(command, args, "nextStatus"));
         return with_runtime(app, Bootstrap::kRun, [&](const fs::path& home) {
           return as_json(skills_registry::set_skill_status(runtime_paths(home), *code, *next));
         });
       }},
      {"refresh_installed_skills_registry", CommandKind::kSync,
       [](AppHandle& app, std::string_view command, const json::Json& args) -> Result<json::OrderedJson> {
         TAKE(source_type, ipc::optional_string_arg(command, args, "defaultSourceTypeForNew"));
         return with_runtime(app, Bootstrap::kRun, [&](const fs::path& home) {
           return as_json(skills_registry::refresh_registry(app, runtime_paths(home), *source_type));
         });
       }},
      {"inspect_installed_skills_consistency", CommandKind::kSync,
       [](AppHandle& app, std::string_view, const json::Json&) {
         return with_runtime(app, Bootstrap::kSkip, [&](const fs::path& home) {
           return as_json(skills_registry::consistency::inspect_registry_consistency(runtime_paths(home)));
         });
       }},
      {"repair_installed_skills_registry", CommandKind::kSync,
       [](AppHandle& app, std::string_view, const json::Json&) {
         return with_runtime(app, Bootstrap::kSkip, [&](const fs::path& home) {
           return as_json(skills_registry::repair_registry(app, runtime_paths(home)));
         });
       }},
      by_skill_code("get_installed_skill_private_config_status",
                    [](const fs::path& home, const std::string& code) {
                      return as_json(
                          skills_registry::get_skill_private_config_status(runtime_paths(home), code));
                    }),
      by_skill_code("init_installed_skill_private_config",
                    [](const fs::path& home, const std::string& code) {
                      return as_json(skills_registry::init_skill_private_config(runtime_paths(home), code));
                    }),
      {"open_installed_skill_private_config", CommandKind::kSync,
       [](AppHandle& app, std::string_view command, const json::Json& args) -> Result<json::OrderedJson> {
         TAKE(code, ipc::string_arg(command, args, "skillCode"));
         return with_runtime(app, Bootstrap::kSkip, [&](const fs::path& home) -> Result<json::OrderedJson> {
           TAKE(path, skills_registry::get_skill_private_config_open_path(runtime_paths(home), *code));
           if (auto opened = app.open_with_system(path->string()); !opened) {
             return fail(fmt::format("Failed to open {}: {}", path->string(), opened.error()));
           }
           return json::Json(path->string());
         });
       }},
      by_skill_code("get_installed_skill_private_config_form",
                    [](const fs::path& home, const std::string& code) {
                      return as_json(
                          skills_registry::get_skill_private_config_form_data(runtime_paths(home), code));
                    }),
      {"save_installed_skill_private_config_form", CommandKind::kSync,
       [](AppHandle& app, std::string_view command, const json::Json& args) -> Result<json::OrderedJson> {
         TAKE(code, ipc::string_arg(command, args, "skillCode"));
         TAKE(values, form_inputs_arg(command, args));
         return with_runtime(app, Bootstrap::kSkip, [&](const fs::path& home) {
           return as_json(skills_registry::save_skill_private_config_form_data(runtime_paths(home), *code,
                                                                               std::move(*values)));
         });
       }},
      {"preview_skill_import", CommandKind::kSync,
       [](AppHandle& app, std::string_view command, const json::Json& args) -> Result<json::OrderedJson> {
         TAKE(source, ipc::string_arg(command, args, "sourcePath"));
         return with_runtime(app, Bootstrap::kRun, [&](const fs::path& home) {
           return import_ops::preview_skill_import(app, home, *source);
         });
       }},
      {"install_skill_import", CommandKind::kSync,
       [](AppHandle& app, std::string_view command, const json::Json& args) -> Result<json::OrderedJson> {
         TAKE(token, ipc::string_arg(command, args, "importToken"));
         TAKE(replace, ipc::bool_arg(command, args, "replaceExisting"));
         return with_runtime(app, Bootstrap::kRun, [&](const fs::path& home) {
           return import_ops::install_skill_import(app, home, *token, *replace);
         });
       }},
      {"rename_skill_import_preview", CommandKind::kSync,
       [](AppHandle& app, std::string_view command, const json::Json& args) -> Result<json::OrderedJson> {
         TAKE(token, ipc::string_arg(command, args, "importToken"));
         TAKE(code, ipc::string_arg(command, args, "newSkillCode"));
         return with_runtime(app, Bootstrap::kRun, [&](const fs::path& home) {
           return import_ops::rename_skill_import_preview(app, home, *token, *code);
         });
       }},
      {"uninstall_installed_skill", CommandKind::kSync,
       [](AppHandle& app, std::string_view command, const json::Json& args) -> Result<json::OrderedJson> {
         TAKE(code, ipc::string_arg(command, args, "skillCode"));
         return with_runtime(app, Bootstrap::kRun, [&](const fs::path& home) {
           return import_ops::uninstall_skill(app, home, *code);
         });
       }},
      {"install_remote_skill", CommandKind::kAsync,
       [](AppHandle& app, std::string_view command, const json::Json& args) -> Result<json::OrderedJson> {
         TAKE(url, ipc::string_arg(command, args, "packageUrl"));
         TAKE(version, ipc::optional_string_arg(command, args, "expectedVersion"));
         // The remote installation runs its own bootstrap and home steps.
         return import_ops::install_remote_skill(app, *url, *version);
       }},
  };
  return table;
}

const SkillsCommand* find(std::string_view name) {
  for (const auto& command : commands()) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

}  // namespace

std::optional<CommandKind> kind(std::string_view name) {
  const SkillsCommand* command = find(name);
  return command ? std::optional(command->kind) : std::nullopt;
}

Result<json::OrderedJson> invoke(AppHandle& app, std::string_view name, const json::Json& args) {
  const SkillsCommand* command = find(name);
  if (command == nullptr) return fail(ipc::unknown_command_error(name));
  return command->run(app, name, args);
}

Result<void> ensure_skill_runtime_ready(AppHandle& app) {
  return skills_registry::bootstrap::ensure_skill_runtime_ready(app);
}

}  // namespace vorendale::skills_commands
