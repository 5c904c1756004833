/*
 * Checks how legacy folders are chosen and what is found in them and in the data folder. KnownDirs
 * yields the legacy roots, discover looks through them in order and groups the paths it finds by
 * kind, and discovered_event_data turns the result into the event's flags and sources. Repeats are
 * dropped by a path key that treats a backslash as a slash but keeps case and a trailing slash
 * distinct.
 */
#include "user_data_compat/discovery.h"

#include <gtest/gtest.h>

#include "sandbox.h"
#include "test_support.h"

namespace vorendale::user_data_compat {
namespace {

using testing::Sandbox;
using vorendale::testing::write_text;
using Texts = std::vector<std::string>;

// Comparing text instead of paths shows which spelling was kept when two roots share a key.
Texts root_texts(const KnownDirs& known) {
  Texts texts;
  for (const fs::path& root : known.legacy_roots()) texts.push_back(root.string());
  return texts;
}

TEST(LegacyRoots, SkipAbsentFoldersAndRepeatsByPathKey) {
  struct Case {
    const char* name;
    // Home comes first, then the three candidate roots in the order they are searched; an empty
    // member is a folder that was not resolved.
    KnownDirs known;
    Texts want;
  };
  const Case cases[] = {
      {"none resolved", KnownDirs{"/h", {}, {}, {}}, {}},
      {"all three the same", KnownDirs{"/h", "/h/app", "/h/app", "/h/app"}, {"/h/app"}},
      {"backslash equals slash", KnownDirs{{}, "/h/a/b", "/h/a\\b", {}}, {"/h/a/b"}},
      {"case and trailing slash differ",
       KnownDirs{{}, "/h/App", "/h/app", "/h/app/"},
       {"/h/App", "/h/app", "/h/app/"}},
      {"order kept, home never a root", KnownDirs{"/h", {}, "/d", "/c"}, {"/d", "/c"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(root_texts(c.known), c.want);
  }
}

TEST(Discovery, FindsDataRootItemsAndLegacyItemsInRootOrder) {
  Sandbox box;
  const auto paths = box.paths();
  fs::create_directories(paths.logs_dir);
  fs::create_directories(box.data_root() / "skills");
  write_text(box.data_root() / "AGENTS.md", "mine");
  // The data folder of this system is also its local-data folder: one legacy root for both.
  write_text(box.config() / "vorendale.db", "db");
  write_text(box.config() / "vorendale.db-wal", "wal");
  write_text(box.config() / "vorendale.db-shm", "shm");
  // Journals are listed only next to their database, so this one is missing from legacy-db below.
  write_text(box.data() / "vorendale.db-wal", "a journal without its database");
  write_text(box.config() / "AGENTS.md", "old");
  write_text(box.data() / "AGENTS.md", "older");
  fs::create_directories(box.data() / "SOUL.md");                     // a folder counts like a file
  fs::create_symlink(box.home() / "gone", box.config() / "SOUL.md");  // a dangling link does not
  fs::create_directories(box.data() / "knowledge");

  const auto found = discover(box.known(), paths);
  EXPECT_TRUE(found.legacy_found);
  const std::map<std::string, Texts> want = {
      {"agents", {(box.data_root() / "AGENTS.md").string()}},
      {"legacy-agents.md", {(box.config() / "AGENTS.md").string(), (box.data() / "AGENTS.md").string()}},
      {"legacy-db",
       {(box.config() / "vorendale.db").string(), (box.config() / "vorendale.db-wal").string(),
        (box.config() / "vorendale.db-shm").string()}},
      {"legacy-knowledge", {(box.data() / "knowledge").string()}},
      {"legacy-soul.md", {(box.data() / "SOUL.md").string()}},
      {"logs", {paths.logs_dir.string()}},
      {"skills", {(box.data_root() / "skills").string()}},
  };
  // Within a kind the paths follow the root order, so the configuration folder's AGENTS.md
  // precedes the one in the data folder.
  EXPECT_EQ(stored_sources(found.sources), want);
  const auto data = discovered_event_data(found);
  EXPECT_EQ(data["requiresBackup"], true);
  EXPECT_EQ(data["requiresMigration"], true);
  EXPECT_EQ(data["sources"], json::Json(want));
}

TEST(Discovery, WithoutLegacyRootsFindsOnlyTheDataFolder) {
  Sandbox box;
  auto paths = box.paths();
  fs::create_directories(paths.logs_dir);
  // A database that would count as legacy if its folder were a root; with no roots it has to go
  // unnoticed.
  write_text(box.config() / "vorendale.db", "db");
  const auto found = discover(KnownDirs{box.home(), {}, {}, {}}, paths);
  EXPECT_FALSE(found.legacy_found);
  // A backup is required even though no legacy data was found; the only source is the logs folder.
  EXPECT_EQ(discovered_event_data(found)["requiresBackup"], true);
  EXPECT_EQ(found.sources.size(), 1u);
}

TEST(Discovery, NeverTakesTheDataFoldersOwnKnowledgeOrDatabaseForLegacy) {
  Sandbox box;
  const auto paths = box.paths();
  // Used as a legacy root, the data folder offers its own knowledge folder, and the db folder its
  // own database. Taking either as legacy would make the migration copy live data onto itself.
  fs::create_directories(paths.knowledge_dir);
  write_text(paths.db_dir / "vorendale.db", "db");
  // A legacy root that is the data folder itself (its knowledge) and one that is the db folder.
  const auto found = discover(KnownDirs{{}, box.data_root(), paths.db_dir, {}}, paths);
  EXPECT_FALSE(found.legacy_found);
  EXPECT_TRUE(found.sources.empty());
}

TEST(Discovery, PushUniquePathDropsARepeatByPathKey) {
  SourceMap sources;
  push_unique_path(sources, "k", "/a/b");
  push_unique_path(sources, "k", "/a\\b");
  push_unique_path(sources, "k", "/A/b");
  // The second path has the key of the first and is dropped, and the first spelling stays; "/A/b"
  // differs in case and is kept.
  EXPECT_EQ(stored_sources(sources).at("k"), (Texts{"/a/b", "/A/b"}));
}

}  // namespace
}  // namespace vorendale::user_data_compat
