/*
 * Reads a skill's private-configuration declaration out of its front matter and works out whether
 * the files on disk satisfy it. The path runs from get_private_config_status, which parses the
 * declaration and resolves the install folder, to compute_private_config_state, which loads the
 * form definition and checks the stored JSON files against it. Shortcomings in the configuration
 * come back as a state with a status and a summary, while an install path that cannot be resolved
 * is a failed Result. No state is kept between calls, so each check reads the disk again.
 */
#include "skills_registry/private_config.h"

#include <algorithm>
#include <map>
#include <set>

#include <fmt/format.h>

#include "common/ascii.h"
#include "common/files.h"
#include "common/io.h"
#include "common/time.h"
#include "common/unicode.h"
#include "skills_registry/private_config_paths.h"
#include "skills_registry/runtime_paths.h"

namespace vorendale::skills_registry::private_config {

namespace {

constexpr std::string_view kDefaultFormFile = "private-config.form.json";
constexpr std::string_view kListSeparator = "、";

// A front-matter text value, trimmed; blank or not a string counts as absent.
std::optional<std::string> text_value(const json::Json& metadata, const char* key) {
  auto found = metadata.find(key);
  if (found == metadata.end() || !found->is_string()) return std::nullopt;
  std::string_view text = unicode::trim(found->get_ref<const std::string&>());
  if (text.empty()) return std::nullopt;
  return std::string(text);
}

const json::Json* member(const json::Json& metadata, const char* key) {
  auto found = metadata.find(key);
  return found == metadata.end() ? nullptr : &*found;
}

// Keeps empty pieces: "a,,b" gives "a", "" and "b", and an empty text gives one empty piece, so
// callers drop blanks themselves. The views point into the given text and must not outlive it.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  while (true) {
    std::size_t end = text.find(separator, start);
    pieces.push_back(
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return pieces;
    start = end + 1;
  }
}

std::string join(const std::vector<std::string>& items, std::string_view separator) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += separator;
    out += items[i];
  }
  return out;
}

// Null, arrays, objects and blank strings are empty; booleans and numbers never are.
bool is_empty_value(const json::Value& value) {
  // Even a filled array or object counts as empty, so a required field is met by non-blank text, a
  // number or a boolean. False and 0 are real answers and pass.
  if (value.is_null() || value.array() || value.object()) return true;
  if (const std::string* text = value.string()) return unicode::is_blank(*text);
  return false;
}

// Fills the part shared by the outcomes of a required configuration. Status and summary are left
// for the caller, which must set them before returning the state.
SkillPrivateConfigState state_of(const SkillPrivateConfigDeclaration& declaration, const fs::path& storage,
                                 const fs::path& home, std::string now) {
  SkillPrivateConfigState state;
  state.required = true;
  state.entry_type = declaration.entry_type.value_or("form");
  state.storage_dir = runtime_paths::to_display_path(storage, home);
  state.last_checked_at = std::move(now);
  return state;
}

// The problems of one configuration file's fields, by label.
void check_fields(const FormDefinitionFile& file, const json::Value& document,
                  std::vector<std::string>& problems) {
  for (const auto& field : file.fields) {
    const json::Value* value = lookup_key_path(document, field.path);
    bool problem = false;
    // An absent value is a problem when the field is required, and also when it is optional but
    // has an expected value, since nothing can then match it.
    if (value == nullptr) {
      problem = field.required || field.expected_value.has_value();
    } else {
      problem = field.required && is_empty_value(*value);
      // Runs only if the emptiness test passed, so a field adds its label at most once. An
      // optional field with expected value true that holds false is still a problem.
      if (!problem && field.expected_value) problem = !json_values_equal(*value, *field.expected_value);
    }
    if (problem) problems.push_back(field.label);
  }
}

}  // namespace

std::optional<bool> parse_optional_bool(const json::Json* value) {
  // Reads text alone: a JSON true or number 1 gives absent, just as a missing key does.
  if (value == nullptr || !value->is_string()) return std::nullopt;
  const std::string word = ascii_lower(unicode::trim(value->get_ref<const std::string&>()));
  if (word == "true" || word == "yes" || word == "1") return true;
  if (word == "false" || word == "no" || word == "0") return false;
  return std::nullopt;
}

SkillPrivateConfigDeclaration parse_private_config_declaration(const json::Json& metadata) {
  SkillPrivateConfigDeclaration declaration;
  if (!metadata.is_object()) return declaration;
  // Either key is enough. Comparing the optional with true makes an absent or unrecognised word
  // count as not required.
  const bool required = parse_optional_bool(member(metadata, "private-config-required")) == true ||
                        parse_optional_bool(member(metadata, "has-private-config")) == true;
  // Stops before the other keys are read, so a declaration that is not required carries none of
  // their values.
  if (!required) return declaration;
  declaration.required = true;
  declaration.schema_path = text_value(metadata, "private-config-schema-path");
  declaration.form_path = text_value(metadata, "private-config-form-path");
  declaration.storage_dir = text_value(metadata, "private-config-storage-dir");
  declaration.entry_type = text_value(metadata, "private-config-entry-type");
  declaration.ui_supported = parse_optional_bool(member(metadata, "private-config-ui-supported"));
  declaration.fallback_supported = parse_optional_bool(member(metadata, "private-config-fallback-supported"));
  declaration.exposure = text_value(metadata, "private-config-exposure");
  if (const json::Json* files = member(metadata, "private-config-required-files");
      files && files->is_string()) {
    // Blank pieces are dropped after trimming: "a.json, ,b.json" declares a.json and b.json.
    for (std::string_view piece : split(files->get_ref<const std::string&>(), ',')) {
      piece = unicode::trim(piece);
      if (!piece.empty()) declaration.required_files.emplace_back(piece);
    }
  }
  if (const json::Json* templates = member(metadata, "private-config-template-files");
      templates && templates->is_string()) {
    for (std::string_view piece : split(templates->get_ref<const std::string&>(), ',')) {
      // Each piece reads "target=template", cut at its first "=", so a later "=" stays in the
      // template name. For example "config.json = base.json" gives target config.json and template
      // base.json. Pieces with no "=" or with a blank side are skipped.
      const std::size_t equals = piece.find('=');
      if (equals == std::string_view::npos) continue;
      std::string_view target = unicode::trim(piece.substr(0, equals));
      std::string_view source = unicode::trim(piece.substr(equals + 1));
      if (target.empty() || source.empty()) continue;
      declaration.template_files.push_back({std::string(target), std::string(source)});
    }
  }
  declaration.validator = text_value(metadata, "private-config-validator");
  return declaration;
}

fs::path storage_dir_of(const fs::path& install_dir, const SkillPrivateConfigDeclaration& declaration) {
  // The fallback name is written out here and again as kPrivateDataName in installer.h, so a
  // change to one needs the same change in the other.
  return install_dir / declaration.storage_dir.value_or(".skilldata");
}

std::vector<std::string> required_file_names(const std::vector<std::string>& declared,
                                             const FormDefinition* form) {
  // The set does both the sorting and the removal of duplicates. Declared b.json and a.json with a
  // form that requires a.json and c.json give a.json, b.json, c.json. A null form adds nothing.
  std::set<std::string> names(declared.begin(), declared.end());
  if (form) {
    for (const auto& file : form->files) {
      if (file.required) names.insert(file.file);
    }
  }
  return {names.begin(), names.end()};
}

Result<fs::path> resolve_install_path(const SkillRegistryEntry& entry, const fs::path& home) {
  // Drops both characters of "~/", because a rest that began with "/" would be an absolute operand
  // and replace home in the join. With home /home/u, "~/skills/x" becomes /home/u/skills/x. A bare
  // "~" is not matched here and, not being absolute, ends in the failure below.
  if (entry.install_path.starts_with("~/")) return home / entry.install_path.substr(2);
  fs::path path(entry.install_path);
  if (path.is_absolute()) return path;
  return fail(fmt::format("Unable to resolve install path for skill {}: {}", entry.code, entry.install_path));
}

// Errors here carry no file name, since the text may come from anywhere; load_form_definition adds
// the path.
Result<FormDefinition> parse_form_definition(std::string_view text) {
  auto value = json::parse(text);
  if (!value) return fail(value.error());
  return record::read<FormDefinition>(*value);
}

Result<FormDefinition> load_form_definition(const fs::path& install_dir,
                                            const SkillPrivateConfigDeclaration& declaration) {
  const fs::path path = install_dir / declaration.form_path.value_or(std::string(kDefaultFormFile));
  auto text = files::read_regular_text(path);
  if (!text) return fail(files::read_failure(text.error()));
  auto form = parse_form_definition(*text);
  if (!form) return fail(fmt::format("Failed to parse {}: {}", path.string(), form.error()));
  // A form without files would leave nothing to check, and a skill that declares no required files
  // itself would then come out as ready.
  if (form->files.empty()) return fail(fmt::format("{} does not declare any config files", path.string()));
  return form;
}

// Walks one object level per dot: "a.b" in {"a":{"b":1}} reaches 1. Meeting anything but an object
// on the way, an array included, gives nullptr, and a key that itself contains a dot cannot be
// reached. The result points into the document and is valid only as long as that is.
const json::Value* lookup_key_path(const json::Value& document, std::string_view path) {
  const json::Value* current = &document;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = path.find('.', start);
    const std::string_view key =
        path.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    const json::Object* object = current->object();
    if (object == nullptr) return nullptr;
    const json::Value* next = nullptr;
    for (const auto& [name, value] : *object) {
      if (name == key) next = &value;  // a repeated key keeps its last value
    }
    if (next == nullptr) return nullptr;
    current = next;
    if (dot == std::string_view::npos) return current;
    start = dot + 1;
  }
}

bool json_values_equal(const json::Value& a, const json::Value& b) {
  // Integers are compared by sign class and value, whichever alternative holds them.
  auto as_integer = [](const json::Value& v) -> std::optional<std::pair<bool, std::uint64_t>> {
    if (auto* u = std::get_if<std::uint64_t>(&v.data)) return std::pair{false, *u};
    if (auto* i = std::get_if<std::int64_t>(&v.data)) {
      // Negating the smallest int64 directly would overflow, so 1 is added first and given back
      // after the cast. For -5 this is -(-4) = 4, then 5; for the smallest value it is
      // 9223372036854775807, then 9223372036854775808.
      if (*i < 0) return std::pair{true, static_cast<std::uint64_t>(-(*i + 1)) + 1};
      return std::pair{false, static_cast<std::uint64_t>(*i)};
    }
    return std::nullopt;
  };
  auto ai = as_integer(a);
  auto bi = as_integer(b);
  // Settled before the alternatives are compared, because 5 held as signed and 5 held as unsigned
  // have different indexes yet are equal. If just one side is an integer the values differ, which
  // keeps 1 apart from 1.0.
  if (ai || bi) return ai && bi && *ai == *bi;
  // From here on both sides hold the same alternative, and the unchecked dereferences and std::get
  // calls on b below rely on that.
  if (a.data.index() != b.data.index()) return false;
  if (auto* x = a.array()) {
    const auto& y = *b.array();
    if (x->size() != y.size()) return false;
    for (std::size_t i = 0; i < x->size(); ++i) {
      if (!json_values_equal((*x)[i], y[i])) return false;
    }
    return true;
  }
  if (a.object()) {
    // Objects compare by the last value of each key, as readers see them.
    auto members = [](const json::Value& v) {
      std::map<std::string_view, const json::Value*> out;
      for (const auto& [key, value] : *v.object()) out[key] = &value;
      return out;
    };
    const auto ma = members(a);
    const auto mb = members(b);
    // Counts distinct keys, so {"a":1,"a":2} equals {"a":2}. With equal counts, finding each key
    // of a in b is enough and b needs no pass of its own. Member order plays no part, unlike the
    // order of array elements.
    if (ma.size() != mb.size()) return false;
    for (const auto& [key, value] : ma) {
      auto other = mb.find(key);
      if (other == mb.end() || !json_values_equal(*value, *other->second)) return false;
    }
    return true;
  }
  if (auto* x = std::get_if<double>(&a.data)) return *x == std::get<double>(b.data);
  if (auto* x = std::get_if<bool>(&a.data)) return *x == std::get<bool>(b.data);
  if (auto* x = a.string()) return *x == *b.string();
  return true;  // both null
}

// Storage folder and entry type keep their defaults, as no declaration applies.
SkillPrivateConfigState not_required_state() {
  SkillPrivateConfigState state;
  state.required = false;
  state.status = "not_required";
  state.summary = "该 Skill 无需私有配置";
  state.last_checked_at = time::rfc3339_now();
  return state;
}

// Goes through the names, the storage folder, the form, the required files and then the field
// values, and the first stage that fails decides the status. Later stages rely on earlier ones, so
// their order matters: the form must be loaded before its file names can be checked or looked for.
SkillPrivateConfigState compute_private_config_state(const fs::path& install_dir,
                                                     const SkillPrivateConfigDeclaration& declaration,
                                                     const fs::path& home) {
  const fs::path storage = storage_dir_of(install_dir, declaration);
  SkillPrivateConfigState state = state_of(declaration, storage, home, time::rfc3339_now());
  // Comes before the first disk access, since the form's own path is taken from the declaration.
  // The form is not loaded yet, hence the nullptr.
  if (auto outside = names_outside_skill(install_dir, declaration, nullptr); !outside.empty()) {
    mark_names_outside(state, outside);
    return state;
  }

  if (!path_exists(storage)) {
    state.status = "missing";
    state.summary = "缺少本地私有配置目录";
    // The form has not been read at this point, so files that only the form requires are not
    // listed.
    state.missing_fields = required_file_names(declaration.required_files, nullptr);
    return state;
  }
  auto form = load_form_definition(install_dir, declaration);
  if (!form) {
    state.status = "invalid";
    state.summary = "配置表单元数据异常：" + form.error();
    state.invalid_fields = {std::string(kDefaultFormFile)};
    return state;
  }
  // Second pass, now with the form, before its file names are joined to the storage folder.
  if (auto outside = names_outside_skill(install_dir, declaration, &*form); !outside.empty()) {
    mark_names_outside(state, outside);
    return state;
  }
  const auto required_names = required_file_names(declaration.required_files, &*form);
  std::vector<std::string> missing;
  for (const auto& name : required_names) {
    if (!path_exists(storage / name)) missing.push_back(name);
  }
  if (!missing.empty()) {
    state.status = "missing";
    // Must come before the move on the next line, which takes the names out of the vector.
    state.summary = "缺少本地配置文件：" + join(missing, kListSeparator);
    state.missing_fields = std::move(missing);
    return state;
  }

  std::vector<std::string> problems;
  for (const auto& file : form->files) {
    const fs::path path = storage / file.file;
    const bool listed =
        std::find(required_names.begin(), required_names.end(), file.file) != required_names.end();
    // An optional file that does not exist is skipped together with its fields, even those marked
    // required. If it does exist, it is checked like the others.
    if (!listed && !path_exists(path)) continue;
    auto text = files::read_regular_text(path);
    // A file that cannot be read or parsed is noted and the loop goes on, so one check reports the
    // problems of the remaining files too. The list therefore mixes file messages with field
    // labels.
    if (!text) {
      problems.push_back(fmt::format("{} 读取失败: {}", file.file, text.error().reason));
      continue;
    }
    auto document = json::parse(*text);
    if (!document) {
      problems.push_back(fmt::format("{} JSON 格式错误: {}", file.file, document.error()));
      continue;
    }
    check_fields(file, *document, problems);
  }
  if (!problems.empty()) {
    state.status = "invalid";
    state.summary = "本地配置不完整或格式错误：" + join(problems, kListSeparator);
    state.invalid_fields = std::move(problems);
    return state;
  }
  state.status = "ready";
  state.summary = "本地配置已通过校验";
  return state;
}

Result<SkillPrivateConfigState> get_private_config_status(const SkillRegistryEntry& entry,
                                                          const fs::path& home) {
  const auto declaration = parse_private_config_declaration(entry.metadata_raw);
  // Decided before the install path is resolved, so a skill without private configuration cannot
  // fail over an unusable path.
  if (!declaration.required) return not_required_state();
  auto install_dir = resolve_install_path(entry, home);
  if (!install_dir) return fail(install_dir.error());
  return compute_private_config_state(*install_dir, declaration, home);
}

// The entry is changed only on success; after a failure it still holds its former private_config.
Result<void> hydrate_private_config(SkillRegistryEntry& entry, const fs::path& home) {
  auto state = get_private_config_status(entry, home);
  if (!state) return fail(state.error());
  entry.private_config = std::move(*state);
  return {};
}

}  // namespace vorendale::skills_registry::private_config
