/*
 * Decides whether the names in a declaration or form stay inside the skill folder, by comparing
 * normalised path components without looking at the disk. names_outside_skill gathers the
 * offenders, and its result either becomes an error through require_names_inside or an "invalid"
 * state through mark_names_outside. The two checked loaders put that test between resolving or
 * loading something and handing it to the caller. Because the comparison is purely lexical,
 * symbolic links are not followed.
 */
#include "skills_registry/private_config_paths.h"

#include <system_error>

#include <fmt/format.h>

namespace vorendale::skills_registry::private_config {

namespace {

// The path's components after lexical normalisation, without the empty one a trailing "/" leaves.
std::vector<fs::path> components(const fs::path& path) {
  std::vector<fs::path> out;
  for (const auto& part : path.lexically_normal()) {
    // "a/b/" iterates as "a", "b" and an empty part; keeping the last would make the base longer
    // than "a/b" and break the prefix test.
    if (!part.empty()) out.push_back(part);
  }
  return out;
}

// lies_within, with the base already in components.
bool lies_within_components(const fs::path& path, const std::vector<fs::path>& outer) {
  const auto inner = components(path);
  if (inner.size() < outer.size()) return false;
  // Whole components are compared, not characters, so "/s/foo-bar" is not taken to lie below
  // "/s/foo". With that base, "../bar" normalises to "/s/bar" and fails at the third component.
  for (std::size_t i = 0; i < outer.size(); ++i) {
    if (inner[i] != outer[i]) return false;
  }
  // A ".." that normalisation keeps can only stand at the front, above both paths.
  for (std::size_t i = outer.size(); i < inner.size(); ++i) {
    // This matters for relative bases: "../../x" starts with the component of the base "..", yet
    // the second ".." climbs above it.
    if (inner[i] == "..") return false;
  }
  return true;
}

// Collects the names that lead outside one skill folder.
class OutsideNames {
 public:
  explicit OutsideNames(const fs::path& install_dir) : install_parts_(components(install_dir)) {}
  void check(const fs::path& base, const std::string& name) {
    const fs::path path = base / name;
    // Appending an absolute name with "/" discards the base, so the joined path alone would not
    // show that the name was absolute. Such a name is refused even when it points into the skill
    // folder.
    if (fs::path(name).is_absolute() || !lies_within_components(path, install_parts_))
      names_.push_back({name, path});
  }
  // Moves the list out, so it is meant to be called once, after the last check.
  std::vector<EscapingName> take() { return std::move(names_); }

 private:
  std::vector<fs::path> install_parts_;
  std::vector<EscapingName> names_;
};

}  // namespace

bool lies_within(const fs::path& path, const fs::path& base) {
  return lies_within_components(path, components(base));
}

std::vector<EscapingName> names_outside_skill(const fs::path& install_dir,
                                              const SkillPrivateConfigDeclaration& declaration,
                                              const FormDefinition* form) {
  OutsideNames out(install_dir);
  if (declaration.storage_dir) out.check(install_dir, *declaration.storage_dir);
  if (declaration.form_path) out.check(install_dir, *declaration.form_path);
  // File names are joined to the storage folder but still measured against the install folder, so
  // a file may sit beside the storage folder as long as it is within the skill.
  const fs::path storage = storage_dir_of(install_dir, declaration);
  for (const auto& name : declaration.required_files) out.check(storage, name);
  for (const auto& item : declaration.template_files) {
    out.check(storage, item.target);
    out.check(storage, item.template_name);
  }
  if (form) {
    for (const auto& file : form->files) out.check(storage, file.file);
  }
  return out.take();
}

Result<void> require_names_inside(const fs::path& install_dir,
                                  const SkillPrivateConfigDeclaration& declaration,
                                  const FormDefinition* form) {
  const auto outside = names_outside_skill(install_dir, declaration, form);
  if (outside.empty()) return {};
  return fail(fmt::format("Private config path {} is outside the skill folder {}",
                          outside.front().path.string(), install_dir.string()));
}

Result<fs::path> resolve_checked_install_dir(const SkillRegistryEntry& entry,
                                             const SkillPrivateConfigDeclaration& declaration,
                                             const fs::path& home) {
  auto install_dir = resolve_install_path(entry, home);
  if (!install_dir) return fail(install_dir.error());
  // No form is loaded at this point, so its file names are left to load_checked_form_definition.
  if (auto inside = require_names_inside(*install_dir, declaration, nullptr); !inside)
    return fail(inside.error());
  return install_dir;
}

Result<FormDefinition> load_checked_form_definition(const fs::path& install_dir,
                                                    const SkillPrivateConfigDeclaration& declaration) {
  // The form is loaded before this function checks any name, so the declaration's own names,
  // form_path among them, need to have passed resolve_checked_install_dir first.
  auto form = load_form_definition(install_dir, declaration);
  if (!form) return fail(form.error());
  if (auto inside = require_names_inside(install_dir, declaration, &*form); !inside)
    return fail(inside.error());
  return form;
}

Result<void> create_storage_dir(const fs::path& storage_dir) {
  std::error_code ec;
  fs::create_directories(storage_dir, ec);
  // Only the error code is tested: create_directories also returns false when the folder already
  // exists, which is a success here.
  if (ec) return fail(fmt::format("Failed to create {}: {}", storage_dir.string(), ec.message()));
  return {};
}

// The status is set whatever the list holds, so call this only with names that were found. Earlier
// field findings are dropped, and "../a" with "/b" is joined as "../a、/b".
void mark_names_outside(SkillPrivateConfigState& state, const std::vector<EscapingName>& names) {
  state.status = "invalid";
  state.missing_fields.clear();
  state.invalid_fields.clear();
  std::string joined;
  for (const auto& name : names) {
    if (!joined.empty()) joined += "、";
    joined += name.name;
    state.invalid_fields.push_back(name.name);
  }
  state.summary = "私有配置路径超出 Skill 目录：" + joined;
}

}  // namespace vorendale::skills_registry::private_config
