#include "skills_registry/scanner.h"

#include <unordered_map>

#include <fmt/format.h>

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

std::string clean_value(std::string_view value) {
  value = unicode::trim(value);
  while (value.starts_with('"')) value.remove_prefix(1);
  while (value.ends_with('"')) value.remove_suffix(1);
  while (value.starts_with('\'')) value.remove_prefix(1);
  while (value.ends_with('\'')) value.remove_suffix(1);
  return std::string(unicode::trim(value));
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

std::optional<std::string> extract_frontmatter_value(std::string_view frontmatter, std::string_view key) {
  for (std::string_view line : split_lines(frontmatter)) {
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    if (unicode::trim(line.substr(0, colon)) == key) return clean_value(line.substr(colon + 1));
  }
  return std::nullopt;
}

SkillMetadata parse_skill_metadata(std::string_view text) {
  SkillMetadata metadata;
  const auto block = frontmatter_block(text);
  if (!block) return metadata;
  for (std::string_view line : split_lines(*block)) {
    if (unicode::is_blank(line) || line.starts_with(' ') || line.starts_with('\t')) continue;
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    metadata.raw[std::string(unicode::trim(line.substr(0, colon)))] = clean_value(line.substr(colon + 1));
  }
  metadata.name = extract_frontmatter_value(*block, "name");
  metadata.description = extract_frontmatter_value(*block, "description");
  metadata.version = extract_frontmatter_value(*block, "version");
  metadata.category = extract_frontmatter_value(*block, "category");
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
