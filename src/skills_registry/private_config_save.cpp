/*
 * Writes submitted form values into a skill's JSON configuration files and returns the form read
 * afresh from disk. Inputs are grouped by file; each file is loaded the way the form view loads
 * it, so a first save starts from the template. Every input is then typed by
 * parse_form_input_value and placed by set_json_path_value, and the document is written once all
 * inputs for that file are in. Keys that no input names are carried over.
 */
#include "skills_registry/private_config_save.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <map>
#include <string>

#include <fmt/format.h>

#include "common/ascii.h"
#include "common/files.h"
#include "common/unicode.h"
#include "skills_registry/private_config.h"
#include "skills_registry/private_config_form.h"
#include "skills_registry/private_config_paths.h"

namespace vorendale::skills_registry::private_config {

namespace {

// The whole of `digits` (one or more of 0-9, nothing else) as a number of type T.
template <class T>
std::optional<T> parse_decimal(std::string_view digits) {
  // For a signed T, from_chars would accept a leading "-"; this test keeps signs out whatever T
  // is, so "+-5" is not a number.
  if (digits.empty() || digits.front() < '0' || digits.front() > '9') return std::nullopt;
  T out{};
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), out);
  // The end must be reached as well, since from_chars stops quietly at the first other character:
  // "12px" would otherwise give 12.
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return out;
}

// How deep arrays and objects nest in `value` (a scalar is 0).
int nesting_depth(const json::Json& value) {
  // {"a": [1]} counts 2, one for the object and one for the array; an empty array or object counts
  // 1.
  if (!value.is_structured()) return 0;
  int deepest = 0;
  for (const auto& item : value) deepest = std::max(deepest, nesting_depth(item));
  return deepest + 1;
}

// Applies one file's inputs to its current document and writes it back whole.
Result<void> save_file(const fs::path& storage, const std::string& file,
                       const std::vector<const SkillPrivateConfigFormInput*>& inputs,
                       const SkillPrivateConfigDeclaration& declaration) {
  const fs::path target = storage / file;
  auto current = load_json_file_for_form(storage, file, declaration);
  if (!current) return fail(current.error());
  json::Json document = json::to_json(*current);
  for (const SkillPrivateConfigFormInput* input : inputs) {
    // A stored file may hold an array or a scalar at its root. It is replaced by an empty object,
    // because set_json_path_value needs one to index by key.
    if (!document.is_object()) document = json::Json::object();
    set_json_path_value(document, input->path, parse_form_input_value(input->value));
  }
  // A file nested deeper than any reader accepts could never be shown again.
  if (nesting_depth(document) > json::kMaxDepth)
    return fail(fmt::format("Failed to serialize {}: nesting deeper than {} levels", target.string(),
                            json::kMaxDepth));
  if (auto written = files::write_atomically(target, json::dump_pretty(document) + "\n"); !written)
    return fail(files::write_failure(written.error()));
  return {};
}

}  // namespace

json::Json parse_form_input_value(std::string_view text) {
  const std::string_view trimmed = unicode::trim(text);
  if (trimmed.empty()) return "";
  const std::string word = ascii_lower(trimmed);
  if (word == "true") return true;
  if (word == "false") return false;
  const bool negative = trimmed.front() == '-';
  const std::string_view digits = negative || trimmed.front() == '+' ? trimmed.substr(1) : trimmed;
  if (negative) {
    // from_chars reads the sign itself, which keeps -9223372036854775808 in range.
    if (parse_decimal<std::uint64_t>(digits)) {
      // The digit test above has already ruled out "-" and "--5"; what can still fail is the
      // range, so -9223372036854775809 falls through and stays text.
      std::int64_t value = 0;
      const auto [end, error] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), value);
      if (error == std::errc() && end == trimmed.data() + trimmed.size()) return value;
    }
  } else if (auto value = parse_decimal<std::uint64_t>(digits)) {
    // Numbers up to 9223372036854775807 are kept signed and larger ones up to 18446744073709551615
    // unsigned. One more than that no longer parses and is stored as text.
    if (*value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
      return static_cast<std::int64_t>(*value);
    return *value;
  }
  // The untrimmed text is returned, so spaces around a real string survive even though they are
  // ignored around numbers and booleans.
  return std::string(text);
}

void set_json_path_value(json::Json& document, std::string_view path, json::Json value) {
  json::Json* current = &document;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = path.find('.', start);
    // Empty parts count as keys: "a..b" walks "a", "" and "b", and an empty path sets the key "".
    const std::string key(
        path.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (dot == std::string_view::npos) {
      (*current)[key] = std::move(value);
      return;
    }
    json::Json& next = (*current)[key];
    // A missing key has just been added as null, so it is handled here together with scalars and
    // arrays. Setting "a.b" to 1 in {"a": 5, "c": 2} gives {"a": {"b": 1}, "c": 2}.
    if (!next.is_object()) next = json::Json::object();
    current = &next;
    start = dot + 1;
  }
}

Result<SkillPrivateConfigForm> save_private_config_form(const SkillRegistryEntry& entry, const fs::path& home,
                                                        std::vector<SkillPrivateConfigFormInput> inputs) {
  auto skill = open_form_skill(entry, home);
  if (!skill) return fail(skill.error());
  if (auto created = create_storage_dir(skill->storage_dir); !created) return fail(created.error());

  // The pointers refer to elements of `inputs`, which must not be resized while the map is in use.
  // Submission order is kept within a file, so the last of two inputs for one path wins.
  std::map<std::string, std::vector<const SkillPrivateConfigFormInput*>> by_file;
  for (const auto& input : inputs) by_file[input.file].push_back(&input);
  for (const auto& file : skill->definition.files) {
    auto found = by_file.find(file.file);
    // A file without inputs is not rewritten, nor created when it is missing.
    if (found == by_file.end()) continue;
    if (auto saved = save_file(skill->storage_dir, file.file, found->second, skill->declaration); !saved)
      return fail(saved.error());
  }
  return get_private_config_form(entry, home);
}

}  // namespace vorendale::skills_registry::private_config
