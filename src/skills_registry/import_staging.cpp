/*
 * Brings a skill folder or zip archive into a staging folder of its own and has the staged copy
 * evaluated. A preview checks the source, creates a stamped folder below the installs folder,
 * fills its "source" sub-folder, finds the skill in there and evaluates it. The stamped folder's
 * name is the token, the one thing carried to later calls: they rebuild everything from it and the
 * layout on disk, so each change to that layout must leave a skill that detect_skill_dir can find.
 * Previewing and renaming run under the runtime lock, and staging folders left behind are removed
 * by age.
 */
#include "skills_registry/import_staging.h"

#include <fmt/format.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <system_error>

#include "common/ascii.h"
#include "common/io.h"
#include "common/time.h"
#include "common/unicode.h"
#include "skills_registry/importer.h"
#include "skills_registry/os_metadata.h"
#include "skills_registry/scanner.h"
#include "skills_registry/validator.h"
#include "skills_registry/zip_extract.h"

namespace vorendale::skills_registry::importer {
namespace {

bool all_digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Removes a folder with everything in it when the guard goes, unless kept.
class RemoveOnFailure {
 public:
  explicit RemoveOnFailure(fs::path dir) : dir_(std::move(dir)) {}
  // Errors of the removal are dropped, since a destructor must not throw; a staging folder that
  // could not be deleted is left for remove_stale_staging.
  ~RemoveOnFailure() {
    std::error_code ec;
    if (!kept_) fs::remove_all(dir_, ec);
  }
  RemoveOnFailure(const RemoveOnFailure&) = delete;
  RemoveOnFailure& operator=(const RemoveOnFailure&) = delete;
  void keep() { kept_ = true; }

 private:
  fs::path dir_;
  bool kept_ = false;
};

// The folder's own name as the user chose it: trailing "/" and "/." do not count; "." and ".."
// name no folder.
std::optional<std::string> import_folder_name(const fs::path& source) {
  // Trimming comes first because filename() of a path ending in a slash is empty. For example,
  // skills/demo/./ becomes skills/demo/. and then skills/demo, which gives demo.
  std::string text = source.native();
  for (;;) {
    if (text.size() > 1 && text.ends_with("/"))
      text.pop_back();
    else if (text.size() > 2 && text.ends_with("/."))
      text.resize(text.size() - 2);
    else
      break;
  }
  const std::string name = fs::path(text).filename().native();
  if (name.empty() || name == "." || name == ".." || name == "/" || !unicode::is_valid_utf8(name))
    return std::nullopt;
  return name;
}

// True when `inner` lies at or below `outer` once both are resolved.
bool lies_within(const fs::path& inner, const fs::path& outer) {
  std::error_code ec;
  const fs::path a = fs::weakly_canonical(inner, ec);
  if (ec) return false;
  const fs::path b = fs::canonical(outer, ec);
  if (ec) return false;
  // Compares whole path components, so /data/skills-old is not below /data/skills. Running through
  // all of b means that a starts with it.
  auto [end_b, end_a] = std::mismatch(b.begin(), b.end(), a.begin(), a.end());
  return end_b == b.end();
}

// Copies a folder with only its regular files and sub-folders, leaving out the operating system's
// own files. Files keep their permission bits without set-id and sticky bits. Links, pipes, sockets
// and devices are neither followed nor copied: meeting one ends the copy with an error.
Result<void> copy_import_tree(const fs::path& source, const fs::path& target) {
  std::error_code ec;
  fs::create_directories(target, ec);
  if (ec) return fail(ec.message());
  fs::directory_iterator it(source, ec), end;
  if (ec) return fail(ec.message());
  for (; it != end; it.increment(ec)) {
    const fs::path from = it->path();
    if (is_os_metadata_name(from.filename().native())) continue;
    const fs::path to = target / from.filename();
    const fs::file_status status = it->symlink_status(ec);
    if (ec) return fail(ec.message());
    if (fs::is_directory(status)) {
      if (auto r = copy_import_tree(from, to); !r) return r;
    } else if (fs::is_regular_file(status)) {
      fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
      // fs::perms::all is 0777, so a file with mode 04755 ends up as 0755.
      if (!ec) fs::permissions(to, status.permissions() & fs::perms::all, fs::perm_options::replace, ec);
      if (ec) return fail(ec.message());
    } else {
      return fail(fmt::format("{} is not a regular file or folder", from.string()));
    }
  }
  if (ec) return fail(ec.message());
  return {};
}

bool is_zip_name(const fs::path& source) {
  const std::string extension = source.extension().native();
  if (extension.empty() || !unicode::is_valid_utf8(extension)) return false;
  return ascii_lower(extension) == ".zip";
}

// The code of a skill whose SKILL.md lies at the top of the archive: the front matter's name when
// that is a valid code, else the archive's file name without extension made one; none when neither
// gives one.
std::optional<std::string> top_level_skill_code(const fs::path& skill_dir, const fs::path& archive) {
  if (auto metadata = scanner::read_skill_metadata(skill_dir); metadata && metadata->name) {
    // The name becomes a folder name, so one longer than NAME_MAX bytes falls through to the
    // archive's file name even when its characters are valid.
    if (is_valid_new_skill_code(*metadata->name) && metadata->name->size() <= NAME_MAX)
      return *metadata->name;
  }
  return code_from_file_name(archive.stem().native());
}

std::string rename_failure(const fs::path& from, const fs::path& to, const std::error_code& ec) {
  return fmt::format("Failed to rename staged skill directory from {} to {}: {}", from.string(), to.string(),
                     ec.message());
}

// One rename of a staged folder, with the rename's own message.
Result<void> rename_staged(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::rename(from, to, ec);
  if (ec) return fail(rename_failure(from, to, ec));
  return {};
}

// Gives a skill staged as the source folder itself (SKILL.md at the top of a zip) the name `code`:
// it moves to <import dir>/<code> and from there under a fresh source folder, so that reopening the
// token finds it as the one sub-folder there. The caller has made sure <import dir>/<code> is free.
Result<fs::path> nest_top_level_skill(const fs::path& source, const std::string& code) {
  // A folder cannot be renamed into itself, hence the stop beside it: source becomes <import
  // dir>/demo, a new empty source is created, and demo moves into it as source/demo.
  const fs::path beside = source.parent_path() / code;
  const fs::path nested = source / code;
  if (auto r = rename_staged(source, beside); !r) return fail(r.error());
  std::error_code ec;
  fs::create_directory(source, ec);
  auto moved = ec ? fail(rename_failure(source, nested, ec)) : rename_staged(beside, nested);
  if (!moved) {
    std::error_code undo;
    // fs::remove deletes a folder only when it is empty, so this step cannot take skill files with
    // it. An error of the undo is dropped and the one that caused it is returned.
    fs::remove(source, undo);
    fs::rename(beside, source, undo);
    return fail(moved.error());
  }
  return nested;
}

Result<SkillImportPreview> evaluate(const std::optional<fs::path>& resource_dir,
                                    const SkillRuntimePaths& paths, const PreparedImportSource& prepared,
                                    const fs::path& source_path) {
  const fs::path python = validator::resolve_python_executable(resource_dir);
  auto script = validator::resolve_validator_script(resource_dir);
  if (!script) return fail(script.error());
  return evaluate_prepared_skill_import(paths, prepared, source_path, *script, python);
}

}  // namespace

bool is_valid_import_token(std::string_view token) {
  if (!token.starts_with(kImportTokenPrefix)) return false;
  token.remove_prefix(kImportTokenPrefix.size());
  // After the prefix come 17 digits and perhaps a hyphen with one to nine more, as in
  // 12345678901234567-2. That part can hold no slash or dot, so it cannot lead a path out of the
  // installs folder.
  if (token.size() < 17 || !all_digits(token.substr(0, 17))) return false;
  token.remove_prefix(17);
  if (token.empty()) return true;
  return token.size() <= 10 && token.front() == '-' && all_digits(token.substr(1));
}

bool is_valid_new_skill_code(std::string_view code) {
  if (code.empty()) return false;
  const auto allowed = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  };
  if (!std::all_of(code.begin(), code.end(), allowed)) return false;
  const auto separator = [](char c) { return c == '-' || c == '_'; };
  if (separator(code.front()) || separator(code.back())) return false;
  // A mixed pair passes: a-_b is valid, a--b and a__b are not.
  return code.find("--") == std::string_view::npos && code.find("__") == std::string_view::npos;
}

std::optional<std::string> code_from_file_name(std::string_view name) {
  std::string code;
  std::string run;  // the separators since the last letter or digit
  for (const char c : ascii_lower(name)) {
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      // A single separator between words is kept and a longer run becomes one hyphen; a run at the
      // start or end is dropped. "My_Skill (v2)" gives my_skill-v2: the underscore stays, the
      // space and opening bracket merge, the closing bracket goes.
      if (!code.empty() && !run.empty()) code += run.size() == 1 ? run : "-";
      run.clear();
      code += c;
    } else {
      run += c == '_' ? '_' : '-';
    }
  }
  // The loop leaves no separator at either end and none doubled, so just an empty result is
  // refused here, as for a name without ASCII letters or digits.
  if (!is_valid_new_skill_code(code)) return std::nullopt;
  return code;
}

Result<fs::path> create_stamped_dir(const fs::path& parent, std::string_view prefix) {
  std::error_code ec;
  fs::create_directories(parent, ec);
  if (ec) return fail(ec.message());
  const std::string base = fmt::format("{}{}", prefix, time::utc_stamp_millis(time::now()));
  for (int n = 0; n < 10000; ++n) {
    const fs::path dir = parent / (n == 0 ? base : fmt::format("{}-{}", base, n));
    // mkdir creates the folder or fails with EEXIST in one step, so two callers cannot end up with
    // the same one; fs::create_directory would report an existing folder without an error. The
    // names tried are the stamp, then the stamp with -1 up to -9999.
    if (::mkdir(dir.c_str(), 0777) == 0) return dir;
    if (errno != EEXIST) return fail(errno_text(errno));
  }
  return fail(errno_text(EEXIST));
}

Result<fs::path> detect_skill_dir(const fs::path& folder) {
  // SKILL.md at the top wins, whatever sub-folders lie beside it.
  if (path_exists(folder / "SKILL.md")) return folder;
  std::error_code ec;
  fs::directory_iterator it(folder, ec), end;
  if (ec) return fail(fmt::format("Failed to read staged import source: {}", ec.message()));
  std::vector<fs::path> subfolders;
  for (; !ec && it != end; it.increment(ec)) {
    std::error_code type_ec;
    if (it->is_directory(type_ec) && !it->is_symlink(type_ec) && !type_ec) subfolders.push_back(it->path());
  }
  if (subfolders.size() == 1 && path_exists(subfolders[0] / "SKILL.md")) return subfolders[0];
  return fail(
      "Unable to locate a valid skill root. Expected SKILL.md at the selected directory root or exactly one "
      "top-level skill directory inside the zip");
}

Result<PreparedImportSource> load_prepared_import(const SkillRuntimePaths& paths, std::string_view token) {
  if (!is_valid_import_token(token)) return fail(fmt::format("Invalid import token: {}", token));
  const fs::path import_dir = paths.installs_dir / std::string(token);
  std::error_code ec;
  // symlink_status does not follow links, so a link in place of the staging folder is refused. A
  // missing folder passes here and fails in detect_skill_dir.
  const fs::file_status status = fs::symlink_status(import_dir, ec);
  if (fs::exists(status) && !fs::is_directory(status))
    return fail(fmt::format("Invalid import token: {}", token));
  const fs::path source = import_dir / "source";
  auto skill_dir = detect_skill_dir(source);
  if (!skill_dir) return fail(skill_dir.error());
  // The token does not tell where the skill first came from, so the staged source takes that place
  // and the kind is "prepared".
  return PreparedImportSource{std::string(token), "prepared", source, import_dir, *skill_dir};
}

Result<SkillImportPreview> preview_skill_import(const std::optional<fs::path>& resource_dir,
                                                const SkillRuntimePaths& paths,
                                                const std::string& source_path) {
  auto lock = lock_runtime();
  if (auto r = paths.ensure_base_dirs(); !r) return fail(r.error());
  const fs::path source(source_path);
  if (source_path.empty() || !path_exists(source))
    return fail(fmt::format("Import source does not exist: {}", source_path));

  // Everything that can refuse the source is checked before the staging area is touched.
  std::error_code ec;
  const bool is_folder = fs::is_directory(source, ec);
  std::optional<std::string> folder_name;
  if (is_folder) {
    folder_name = import_folder_name(source);
    if (!folder_name)
      return fail(fmt::format("Failed to determine import directory name for {}", source_path));
    // Copying a folder that holds the staging area would put the copy inside what is being copied,
    // and the walk could go on into its own output.
    if (lies_within(paths.installs_dir, source))
      return fail(fmt::format("Failed to copy import directory: {} contains the import staging folder {}",
                              source_path, paths.installs_dir.string()));
  } else if (!is_zip_name(source)) {
    return fail(fmt::format("Unsupported import source {}. Only directories and .zip files are supported",
                            source_path));
  }

  auto import_dir = create_stamped_dir(paths.installs_dir, kImportTokenPrefix);
  if (!import_dir) return fail(fmt::format("Failed to create staged import dir: {}", import_dir.error()));
  RemoveOnFailure cleanup(*import_dir);
  const fs::path staged_source = *import_dir / "source";
  if (is_folder) {
    // The copy goes one level down under the folder's own name, so detect_skill_dir meets it as
    // the one sub-folder. The chosen folder must therefore hold SKILL.md itself; one found only in
    // a folder within it does not count.
    if (auto r = copy_import_tree(source, staged_source / *folder_name); !r)
      return fail(fmt::format("Failed to copy import directory: {}", r.error()));
  } else if (auto r = zip::extract_zip(source, staged_source); !r) {
    return fail(r.error());
  }
  auto skill_dir = detect_skill_dir(staged_source);
  if (!skill_dir) return fail(skill_dir.error());
  if (*skill_dir == staged_source) {
    // SKILL.md at the top of the archive: the skill is named as below rather than after the
    // staging folder, so two such archives never meet as one skill "source".
    if (auto code = top_level_skill_code(staged_source, source); code && *code != staged_source.filename()) {
      skill_dir = nest_top_level_skill(staged_source, *code);
      if (!skill_dir) return fail(skill_dir.error());
    }
  }
  const PreparedImportSource prepared{import_dir->filename().string(), is_folder ? "directory" : "zip",
                                      source, *import_dir, *skill_dir};
  auto preview = evaluate(resource_dir, paths, prepared, source);
  // Until here each return with an error deletes the staged folder through the guard; only a
  // finished preview leaves it for the token to find.
  if (preview) cleanup.keep();
  return preview;
}

Result<SkillImportPreview> rename_skill_import_preview(const std::optional<fs::path>& resource_dir,
                                                       const SkillRuntimePaths& paths, std::string_view token,
                                                       std::string_view new_code) {
  auto lock = lock_runtime();
  if (auto r = paths.ensure_base_dirs(); !r) return fail(r.error());
  if (!is_valid_new_skill_code(new_code))
    return fail(fmt::format("Invalid skill code {}. Expected lowercase kebab-case", new_code));
  auto prepared = load_prepared_import(paths, token);
  if (!prepared) return fail(prepared.error());
  const fs::path old_dir = prepared->skill_dir;
  const fs::path parent = old_dir.parent_path();
  if (parent.empty()) return fail("Unable to resolve staged skill parent directory");
  const fs::path target = parent / std::string(new_code);
  // This also refuses the name the skill already has, and the name "source" for a skill at the top
  // of the staging.
  if (path_exists(target))
    return fail(fmt::format("Target staged skill directory already exists: {}", target.string()));
  // True when the preview left SKILL.md at the top of source, where a plain rename would take away
  // the folder that load_prepared_import looks for.
  if (old_dir == prepared->source_path) {
    auto nested = nest_top_level_skill(old_dir, std::string(new_code));
    if (!nested) return fail(nested.error());
    prepared->skill_dir = *nested;
  } else {
    if (auto r = rename_staged(old_dir, target); !r) return fail(r.error());
    prepared->skill_dir = target;
  }
  return evaluate(resource_dir, paths, *prepared, prepared->source_path);
}

void remove_stale_staging(const SkillRuntimePaths& paths, std::chrono::seconds max_age) {
  std::error_code ec;
  fs::directory_iterator it(paths.installs_dir, ec), end;
  const auto now = fs::file_time_type::clock::now();
  for (; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // Just names of the two staging kinds are candidates; other content of the installs folder is
    // left alone.
    if (!is_valid_import_token(name) && !name.starts_with("skill-remote-download-")) continue;
    std::error_code time_ec;
    const auto changed = fs::symlink_status(it->path(), time_ec).type() == fs::file_type::symlink
                             ? fs::file_time_type::min()
                             : it->last_write_time(time_ec);
    // An entry whose time cannot be read is kept. A folder's time moves when entries directly in
    // it are added, renamed or removed, not with edits deeper down, so age is not counted from the
    // last use.
    if (time_ec || now - changed < max_age) continue;
    std::error_code remove_ec;
    fs::remove_all(it->path(), remove_ec);
  }
}

}  // namespace vorendale::skills_registry::importer
