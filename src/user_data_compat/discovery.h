#pragma once
// Discovery: what the present data folder holds and what earlier versions left in the legacy roots.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/json.h"
#include "user_data_compat/runtime_paths.h"

namespace vorendale::user_data_compat {

namespace fs = std::filesystem;

// Source key -> the paths found under it, keys in byte order, each list in the order found.
using SourceMap = std::map<std::string, std::vector<fs::path>>;

struct Discovery {
  SourceMap sources;
  bool legacy_found = false;  // something was added under a "legacy-" key
};

// Appends `path` under `key` unless a path with the same path key is already there.
void push_unique_path(SourceMap& sources, const std::string& key, fs::path path);

// Looks, without writing anything, for the data-folder items (sessions, skills, inactive-skills,
// skills-backups, logs, AGENTS.md, SOUL.md) and, in each legacy root, for knowledge, vorendale.db with
// its -wal and -shm files, AGENTS.md and SOUL.md.
Discovery discover(const KnownDirs& known, const RuntimePaths& paths);

// The map as the state file and the events store it: every path as its display text.
std::map<std::string, std::vector<std::string>> stored_sources(const SourceMap& sources);

// The data of "migration.discovered": requiresBackup, requiresMigration, sources.
json::Json discovered_event_data(const Discovery& discovery);

}  // namespace vorendale::user_data_compat
