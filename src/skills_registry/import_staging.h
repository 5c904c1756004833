#pragma once
// Bringing a skill package (a folder or a zip archive) into the import staging area under a fresh
// import token, finding its skill root and having it evaluated; renaming a staged skill; reopening
// a staged import by its token.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"
#include "skills_registry/runtime_paths.h"
#include "skills_registry/types.h"

namespace vorendale::skills_registry::importer {

namespace fs = std::filesystem;

inline constexpr std::string_view kImportTokenPrefix = "skill-import-";

// "skill-import-" + 17 digits (the UTC stamp), optionally "-" and a number: the only tokens the
// preview hands out, and the only ones the later steps accept.
bool is_valid_import_token(std::string_view token);

// Lower-case ASCII letters, digits, "-" and "_"; not empty, neither first nor last character "-"
// or "_", and no "--" or "__".
bool is_valid_new_skill_code(std::string_view code);

// A file name made a valid code: ASCII letters lower-cased, letters and digits kept, every other
// character a separator; a single "-" or "_" between two kept characters stays, any other run of
// separators becomes one "-", and separators at either end go. None when nothing valid remains.
std::optional<std::string> code_from_file_name(std::string_view name);

// Creates <parent>/<prefix><UTC stamp> exclusively; when that name is taken (a second call in the
// same millisecond), <...>-1, -2 and so on. Returns the folder; errors are the system's text.
Result<fs::path> create_stamped_dir(const fs::path& parent, std::string_view prefix);

// The skill root of a staged source folder: the folder itself when it holds SKILL.md, else its one
// sub-folder when that holds SKILL.md.
Result<fs::path> detect_skill_dir(const fs::path& folder);

// Reopens a staged import; changes nothing.
Result<PreparedImportSource> load_prepared_import(const SkillRuntimePaths& paths, std::string_view token);

// Stages `source_path` under a new token and evaluates it. A failure removes the token's folder.
Result<SkillImportPreview> preview_skill_import(const std::optional<fs::path>& resource_dir,
                                                const SkillRuntimePaths& paths,
                                                const std::string& source_path);

// Gives the staged skill root the name `new_code` and evaluates it again.
Result<SkillImportPreview> rename_skill_import_preview(const std::optional<fs::path>& resource_dir,
                                                       const SkillRuntimePaths& paths, std::string_view token,
                                                       std::string_view new_code);

// Removes staged imports and remote downloads whose folders were last changed more than `max_age`
// ago (left behind by an interrupted run). Failures are ignored.
void remove_stale_staging(const SkillRuntimePaths& paths, std::chrono::seconds max_age);

}  // namespace vorendale::skills_registry::importer
