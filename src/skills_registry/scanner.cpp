#include "skills_registry/scanner.h"

#include <unordered_map>

#include <fmt/format.h>
#include <yaml-cpp/yaml.h>

#include "common/files.h"
#include "common/unicode.h"

namespace vorendale::skills_registry::scanner {

namespace {

// Lines split at "\n"; one "\r" before the "\n" goes with it.
std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    std::string_view line = text.substr(start, end - start);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// Front matter nested deeper than this, or larger than this once aliases are expanded, is not read:
// metadataRaw must stay well within the registry reader's nesting limit.
constexpr int kMaxFrontMatterDepth = 32;
constexpr std::size_t kMaxFrontMatterNodes = 10000;

// The front matter's top-level pairs in document order, repeated keys included.
using FrontMatterPairs = std::vector<std::pair<std::string, json::Json>>;

// A scalar's text as YAML reads it (quotes removed, escapes and block scalars resolved); null
// ("", "~", "null") is the empty text.
std::string scalar_text(const YAML::Node& node) { return node.IsScalar() ? node.Scalar() : std::string(); }

bool is_text(const YAML::Node& node) { return node.IsScalar() || node.IsNull(); }

// Scalars become strings, sequences arrays, mappings objects (a repeated key: the last wins; a key
// that is itself a collection is left out). Nullopt past the depth or size limit.
std::optional<json::Json> to_json(const YAML::Node& node, int depth, std::size_t& nodes) {
  if (++nodes > kMaxFrontMatterNodes || depth > kMaxFrontMatterDepth) return std::nullopt;
  if (node.IsSequence()) {
    json::Json array = json::Json::array();
    for (const auto& item : node) {
      auto value = to_json(item, depth + 1, nodes);
      if (!value) return std::nullopt;
      array.push_back(std::move(*value));
    }
    return array;
  }
  if (node.IsMap()) {
    json::Json object = json::Json::object();
    for (const auto& pair : node) {
      auto value = to_json(pair.second, depth + 1, nodes);
      if (!value) return std::nullopt;
      if (is_text(pair.first)) object[scalar_text(pair.first)] = std::move(*value);
    }
    return object;
  }
  return scalar_text(node);
}

// Reads the front-matter text as one YAML mapping. Nullopt when YAML cannot parse it, when it is
// not a mapping, or when it is nested too deeply or too large.
std::optional<FrontMatterPairs> read_front_matter(std::string_view frontmatter) {
  YAML::Node document;
  try {
    // In the file each line of the block ends with a line feed (kept by block scalars) and the
    // closing line ends the document: a quote left open is an error, not a value running to the end.
    document = YAML::Load(std::string(frontmatter) + "\n...\n");
  } catch (const std::exception&) {
    return std::nullopt;
  }
  if (!document.IsMap()) return std::nullopt;
  FrontMatterPairs pairs;
  std::size_t nodes = 0;
  for (const auto& pair : document) {
    auto value = to_json(pair.second, 1, nodes);
    if (!value) return std::nullopt;
    if (is_text(pair.first)) pairs.emplace_back(scalar_text(pair.first), std::move(*value));
  }
  return pairs;
}

// The first text value of `key` among the nested mappings of `value`, depth first.
std::optional<std::string> nested_text(const json::Json& value, std::string_view key) {
  if (!value.is_object()) return std::nullopt;
  if (auto found = value.find(key); found != value.end()) {
    if (found->is_string()) return found->get<std::string>();
  }
  for (const auto& [name, child] : value.items()) {
    if (auto text = nested_text(child, key)) return text;
  }
  return std::nullopt;
}

// A named value: the first top-level occurrence of the key, when it is text (a list or mapping reads
// as absent); a key found only in nested mappings gives its first nested text value.
std::optional<std::string> named_value(const FrontMatterPairs& pairs, std::string_view key) {
  for (const auto& [name, value] : pairs) {
    if (name == key) return value.is_string() ? std::optional(value.get<std::string>()) : std::nullopt;
  }
  for (const auto& pair : pairs) {
    if (auto text = nested_text(pair.second, key)) return text;
  }
  return std::nullopt;
}

std::string utf8_name(const fs::path& path) { return unicode::make_valid_utf8(path.filename().native()); }

}  // namespace

std::optional<std::string> frontmatter_block(std::string_view text) {
  const auto lines = split_lines(text);
  if (lines.empty() || unicode::trim(lines.front()) != "---") return std::nullopt;
  std::string block;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (unicode::trim(lines[i]) == "---") break;
    if (i > 1) block += '\n';
    block += lines[i];
  }
  return block;
}

SkillMetadata parse_skill_metadata(std::string_view text) {
  SkillMetadata metadata;
  const auto block = frontmatter_block(text);
  if (!block) return metadata;
  const auto pairs = read_front_matter(*block);
  if (!pairs) return metadata;
  for (const auto& [key, value] : *pairs) metadata.raw[key] = value;
  metadata.name = named_value(*pairs, "name");
  metadata.description = named_value(*pairs, "description");
  metadata.version = named_value(*pairs, "version");
  metadata.category = named_value(*pairs, "category");
  return metadata;
}

Result<SkillMetadata> read_skill_metadata(const fs::path& skill_dir) {
  const fs::path skill_md = skill_dir / "SKILL.md";
  auto text = files::read_regular_text(skill_md);
  if (!text) return fail(files::read_failure(text.error()));
  return parse_skill_metadata(*text);
}

std::optional<std::string> metadata_error(const Result<SkillMetadata>& metadata) {
  if (!metadata) return metadata.error();
  if (metadata->raw.empty()) return "SKILL.md frontmatter is missing or invalid";
  if (!metadata->name || unicode::is_blank(*metadata->name))
    return "SKILL.md frontmatter is missing required field: name";
  if (!metadata->description || unicode::is_blank(*metadata->description))
    return "SKILL.md frontmatter is missing required field: description";
  return std::nullopt;
}

Result<SkillDirScan> scan_skill_dirs(const SkillRuntimePaths& paths) {
  SkillDirScan scan;
  std::unordered_map<std::string, fs::path> active;
  std::unordered_map<std::string, fs::path> inactive;
  const struct {
    const fs::path& root;
    const char* status;
    std::unordered_map<std::string, fs::path>& seen;
  } roots[] = {{paths.skills_dir, "active", active}, {paths.inactive_skills_dir, "inactive", inactive}};

  for (const auto& root : roots) {
    std::error_code ec;
    if (!fs::exists(root.root, ec)) continue;
    fs::directory_iterator it(root.root, ec);
    if (ec)
      return fail(fmt::format("Failed to read skills directory {}: {}", root.root.string(), ec.message()));
    for (; it != fs::directory_iterator(); it.increment(ec)) {
      if (ec) return fail(fmt::format("Failed to access skills directory entry: {}", ec.message()));
      const fs::path entry_path = it->path();
      const fs::file_status status = it->symlink_status(ec);
      if (ec) return fail(fmt::format("Failed to inspect {}: {}", entry_path.string(), ec.message()));
      if (!fs::is_directory(status)) continue;

      std::string code = utf8_name(entry_path);
      if (auto error = metadata_error(read_skill_metadata(entry_path)))
        scan.metadata_errors.push_back({code, entry_path, *error});
      scan.records.push_back({code, entry_path, root.status});
      root.seen[code] = entry_path;
    }
    if (ec) return fail(fmt::format("Failed to access skills directory entry: {}", ec.message()));
  }
  for (const auto& [code, active_path] : active) {
    if (auto found = inactive.find(code); found != inactive.end())
      scan.duplicates.push_back({code, active_path, found->second});
  }
  return scan;
}

}  // namespace vorendale::skills_registry::scanner
