/*
 * Puts the private-configuration operations behind one shared routine, with_entry, which does the
 * locking and lookup so that each command just names the operation to run. The registry is loaded
 * anew for each command, and the entry is passed on as const. Errors from the lookup and from the
 * operation reach the caller in the same Result type.
 */
#include "skills_registry/private_config_commands.h"

#include <fmt/format.h>

#include "skills_registry/private_config.h"
#include "skills_registry/private_config_form.h"
#include "skills_registry/private_config_init.h"
#include "skills_registry/private_config_save.h"
#include "skills_registry/registry_store.h"

namespace vorendale::skills_registry {

namespace {

// Looks up the home folder and the first entry with exactly `skill_code`, then runs `operation`
// with both, under the skills lock.
template <class Operation>
auto with_entry(const SkillRuntimePaths& paths, std::string_view skill_code, Operation operation)
    -> decltype(operation(std::declval<const SkillRegistryEntry&>(), std::declval<const fs::path&>())) {
  // Held until the function returns, so the registry read and the operation's work on the skill's
  // files fall under one hold of the lock.
  auto lock = lock_runtime();
  auto home = require_home_dir();
  // The declared return type is the operation's own, which lets these early failures convert to
  // whatever Result the command returns.
  if (!home) return fail(home.error());
  auto registry = registry_store::load_registry(paths);
  if (!registry) return fail(registry.error());
  for (const auto& entry : registry->skills) {
    // The entry lives in the local registry, so an operation must not return a reference or
    // pointer into it.
    if (entry.code == skill_code) return operation(entry, *home);
  }
  return fail(fmt::format("Skill not found: {}", skill_code));
}

}  // namespace

Result<SkillPrivateConfigState> get_skill_private_config_status(const SkillRuntimePaths& paths,
                                                                std::string_view skill_code) {
  return with_entry(paths, skill_code, private_config::get_private_config_status);
}

Result<SkillPrivateConfigActionResult> init_skill_private_config(const SkillRuntimePaths& paths,
                                                                 std::string_view skill_code) {
  return with_entry(paths, skill_code, private_config::init_private_config);
}

Result<SkillPrivateConfigForm> get_skill_private_config_form_data(const SkillRuntimePaths& paths,
                                                                  std::string_view skill_code) {
  return with_entry(paths, skill_code, private_config::get_private_config_form);
}

Result<SkillPrivateConfigForm> save_skill_private_config_form_data(
    const SkillRuntimePaths& paths, std::string_view skill_code,
    std::vector<SkillPrivateConfigFormInput> inputs) {
  // Saving takes a third argument, so a lambda supplies it. Moving the inputs out is sound because
  // with_entry returns straight after its first match and so calls the operation at most once.
  return with_entry(paths, skill_code, [&](const SkillRegistryEntry& entry, const fs::path& home) {
    return private_config::save_private_config_form(entry, home, std::move(inputs));
  });
}

Result<fs::path> get_skill_private_config_open_path(const SkillRuntimePaths& paths,
                                                    std::string_view skill_code) {
  return with_entry(paths, skill_code, private_config::resolve_private_config_open_path);
}

}  // namespace vorendale::skills_registry
