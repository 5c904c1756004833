#pragma once
// The import tests' rig: a fresh HOME, a resource folder whose validator is a stub that counts its
// runs (and blocks a skill holding a file named BLOCKED), and snapshots of folder trees.
#include <filesystem>
#include <string>

#include "common/process.h"
#include "skills_fixture.h"

namespace vorendale::skills_registry::testing {

struct ImportRig {
  SkillsHome home;
  Resources resources;
  std::optional<fs::path> resource_dir = resources.resource_dir();

  ImportRig();
  const SkillRuntimePaths& paths() const { return home.paths; }
  int validator_runs() const;
  // Breaks the manifest, so the next registry refresh fails.
  void break_manifest() const;
};

// Runs `vorendale-cli invoke <command> <args>` with the rig's HOME and resource folder.
process::RunOutput invoke_cli(const ImportRig& rig, const std::string& command, const std::string& args);

// Every folder and file below `root` with the files' bytes, one per line, sorted: equal snapshots
// mean nothing was touched.
std::string tree_snapshot(const fs::path& root);

// Number of entries directly in a folder (0 when it is missing).
size_t entry_count(const fs::path& dir);

}  // namespace vorendale::skills_registry::testing
