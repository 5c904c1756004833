#pragma once
// Fixtures of the skills tests: a fresh HOME with its runtime paths, a resource folder with shipped
// files, and skill folders written in a line.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "skills_registry/runtime_paths.h"
#include "skills_registry/types.h"
#include "test_support.h"

namespace vorendale::skills_registry::testing {

namespace fs = std::filesystem;
using vorendale::testing::error_of;
using vorendale::testing::read_text;
using vorendale::testing::ScopedEnv;
using vorendale::testing::TempDir;
using vorendale::testing::write_text;

// Changes the working folder for the guard's lifetime (the development fallbacks look below it).
class ScopedCwd {
 public:
  explicit ScopedCwd(const fs::path& dir) : old_(fs::current_path()) { fs::current_path(dir); }
  ~ScopedCwd() { fs::current_path(old_); }
  ScopedCwd(const ScopedCwd&) = delete;
  ScopedCwd& operator=(const ScopedCwd&) = delete;

 private:
  fs::path old_;
};

// A fresh HOME for one test, also the working folder.
struct SkillsHome {
  TempDir dir;
  ScopedEnv env{{"HOME", dir.path().string()}};
  ScopedCwd cwd{dir.path()};
  SkillRuntimePaths paths = SkillRuntimePaths::from_home(dir.path());
  const fs::path& home() const { return dir.path(); }
};

// SKILL.md text with a front-matter block of `name`, `description` and `extra` lines.
std::string skill_md(const std::string& name, const std::string& description, const std::string& extra = "");
// Writes <root>/<code>/SKILL.md.
fs::path write_skill(const fs::path& root, const std::string& code, const std::string& skill_md_text);

// A registry entry as the builder would make it for a folder under `root`.
SkillRegistryEntry make_entry(const std::string& code, const std::string& status, const fs::path& home,
                              const fs::path& root);
void write_registry(const SkillRuntimePaths& paths, const std::vector<SkillRegistryEntry>& entries);
std::vector<std::string> codes_of(const std::vector<SkillRegistryEntry>& entries);
// The lines of a text file (the transaction log).
std::vector<std::string> read_lines(const fs::path& path);

// A resource folder with the manifest and built-in skills: <dir>/resources/...
struct Resources {
  TempDir dir;
  fs::path root() const { return dir.path() / "resources"; }
  // The application's resource folder as the skills code is given it.
  std::optional<fs::path> resource_dir() const { return dir.path(); }
  void write_manifest(const std::string& json_text) const;
  void add_builtin(const std::string& code) const;
};

}  // namespace vorendale::skills_registry::testing
