/*
 * Builds a map from source key to the existing paths found for it, which the migration then works
 * through. Items of the present data folder go in for the backup alone, while finds in the legacy
 * roots get keys starting with "legacy-" and raise the flag that starts the copying. Insertion
 * order matters later, because the copying takes the paths of a list from front to back. Two
 * further functions turn the result into data for the state and the journal.
 */
#include "user_data_compat/discovery.h"

#include <algorithm>
#include <utility>

#include "common/ascii.h"
#include "user_data_compat/fs_utils.h"

namespace vorendale::user_data_compat {

void push_unique_path(SourceMap& sources, const std::string& key, fs::path path) {
  auto& list = sources[key];
  // The earliest find stays and a matching newcomer is dropped. A new key's empty list matches
  // nothing, so its path is added and no key is left with an empty list.
  if (std::ranges::any_of(list, [&](const fs::path& known) { return paths_match(known, path); })) return;
  list.push_back(std::move(path));
}

Discovery discover(const KnownDirs& known, const RuntimePaths& paths) {
  Discovery found;
  const std::pair<const char*, fs::path> data_root_items[] = {
      {"sessions", paths.data_root / "sessions"},
      {"skills", paths.data_root / "skills"},
      {"inactive-skills", paths.data_root / "inactive-skills"},
      {"skills-backups", paths.data_root / "skills-backups"},
      {"logs", paths.logs_dir},
      {"agents", paths.data_root / "AGENTS.md"},
      {"soul", paths.data_root / "SOUL.md"},
  };
  for (const auto& [key, path] : data_root_items) {
    if (path_exists(path)) found.sources[key].push_back(path);
  }

  const auto roots = known.legacy_roots();
  for (const fs::path& root : roots) {
    const fs::path knowledge = root / "knowledge";
    // A legacy root can overlap the present layout, and the folder in use must not become its own
    // source.
    if (path_exists(knowledge) && !paths_match(knowledge, paths.knowledge_dir)) {
      push_unique_path(found.sources, "legacy-knowledge", knowledge);
      found.legacy_found = true;
    }
  }
  for (const fs::path& root : roots) {
    const fs::path db = root / "vorendale.db";
    if (!path_exists(db) || paths_match(db, paths.db_dir / "vorendale.db")) continue;
    push_unique_path(found.sources, "legacy-db", db);
    // Side files go in right behind their database, because copy_databases forms its groups from
    // that adjacency.
    for (const char* suffix : {"-wal", "-shm"}) {
      fs::path side = db;
      side += suffix;
      if (path_exists(side)) push_unique_path(found.sources, "legacy-db", side);
    }
    found.legacy_found = true;
  }
  for (const fs::path& root : roots) {
    for (const char* name : {"AGENTS.md", "SOUL.md"}) {
      const fs::path document = root / name;
      if (!path_exists(document)) continue;
      // Gives "legacy-agents.md" and "legacy-soul.md", the keys migrate_legacy looks up.
      push_unique_path(found.sources, "legacy-" + ascii_lower(name), document);
      found.legacy_found = true;
    }
  }
  return found;
}

std::map<std::string, std::vector<std::string>> stored_sources(const SourceMap& sources) {
  std::map<std::string, std::vector<std::string>> stored;
  for (const auto& [key, list] : sources) {
    auto& texts = stored[key];
    for (const auto& path : list) texts.push_back(display_text(path));
  }
  return stored;
}

json::Json discovered_event_data(const Discovery& discovery) {
  json::Json data = json::Json::object();
  data["requiresBackup"] = !discovery.sources.empty();
  data["requiresMigration"] = discovery.legacy_found;
  data["sources"] = stored_sources(discovery.sources);
  return data;
}

}  // namespace vorendale::user_data_compat
