/*
 * Readies a skill's private configuration and picks what to open for the user. The declaration is
 * parsed from the entry's metadata, then the install folder is resolved and the declared names are
 * checked, and only after that is the storage folder created and are missing files copied from
 * their templates. The state and the path to open are worked out after the copying, so both take
 * the new files into account. Existing targets are left alone, so a repeated run adds only what is
 * still missing.
 */
#include "skills_registry/private_config_init.h"

#include <system_error>

#include <fmt/format.h>

#include "common/files.h"
#include "common/io.h"
#include "skills_registry/private_config_paths.h"
#include "skills_registry/runtime_paths.h"

namespace vorendale::skills_registry::private_config {

namespace {

// Copies the template's bytes to the new target through a temporary file, then its permission bits.
Result<void> copy_template(const fs::path& source, const fs::path& target) {
  const auto failed = [&](const std::string& reason) {
    return fail(fmt::format("Failed to initialize {} from {}: {}", target.string(), source.string(), reason));
  };
  auto bytes = files::read_regular_file(source);
  if (!bytes) return failed(bytes.error().reason);
  std::error_code ec;
  // Read before the write, so a template whose status cannot be read fails without creating the
  // target.
  const fs::perms perms = fs::status(source, ec).permissions();
  if (ec) return failed(ec.message());
  if (auto written = files::write_atomically(target, *bytes); !written) return failed(written.error().reason);
  // The target is a newly written file that does not take over the template's mode bits, so they
  // are set in a separate step.
  fs::permissions(target, perms, ec);
  if (ec) return failed(ec.message());
  return {};
}

}  // namespace

std::optional<fs::path> pick_primary_open_path(const fs::path& install_dir,
                                               const SkillPrivateConfigDeclaration& declaration) {
  const fs::path storage = storage_dir_of(install_dir, declaration);
  // Stricter than the check on the declaration, which only asks that names stay in the skill
  // folder: with the storage folder one level down, "../a.json" passes that check but is not
  // picked here.
  const auto usable = [&](const fs::path& path) { return lies_within(path, storage) && path_exists(path); };
  for (const auto& name : declaration.required_files) {
    if (usable(storage / name)) return storage / name;
  }
  for (const auto& item : declaration.template_files) {
    if (usable(storage / item.target)) return storage / item.target;
  }
  if (path_exists(storage)) return storage;
  return std::nullopt;
}

Result<SkillPrivateConfigActionResult> init_private_config(const SkillRegistryEntry& entry,
                                                           const fs::path& home) {
  SkillPrivateConfigActionResult result;
  result.skill_code = entry.code;
  const auto declaration = parse_private_config_declaration(entry.metadata_raw);
  // This returns before the install folder is resolved, so a skill without private configuration
  // cannot fail on a missing folder; opened_path and initialized_files stay empty.
  if (!declaration.required) {
    result.private_config = not_required_state();
    return result;
  }
  auto install_dir = resolve_checked_install_dir(entry, declaration, home);
  if (!install_dir) return fail(install_dir.error());
  const fs::path storage = storage_dir_of(*install_dir, declaration);
  if (auto created = create_storage_dir(storage); !created) return fail(created.error());

  for (const auto& item : declaration.template_files) {
    const fs::path target = storage / item.target;
    const fs::path source = storage / item.template_name;
    if (path_exists(target) || !path_exists(source)) continue;
    // The first failed copy ends the run. Targets copied before it stay in place and are passed
    // over by the next run.
    if (auto copied = copy_template(source, target); !copied) return fail(copied.error());
    result.initialized_files.push_back(runtime_paths::to_display_path(target, home));
  }
  result.private_config = compute_private_config_state(*install_dir, declaration, home);
  if (auto opened = pick_primary_open_path(*install_dir, declaration))
    result.opened_path = runtime_paths::to_display_path(*opened, home);
  return result;
}

Result<fs::path> resolve_private_config_open_path(const SkillRegistryEntry& entry, const fs::path& home) {
  const auto declaration = parse_private_config_declaration(entry.metadata_raw);
  auto install_dir = resolve_checked_install_dir(entry, declaration, home);
  if (!install_dir) return fail(install_dir.error());
  // Nothing is created here and declaration.required is not consulted, so the caller may get a
  // folder that does not exist yet.
  return pick_primary_open_path(*install_dir, declaration)
      .value_or(storage_dir_of(*install_dir, declaration));
}

}  // namespace vorendale::skills_registry::private_config
