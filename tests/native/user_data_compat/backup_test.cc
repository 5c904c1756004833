/*
 * Exercises create_backup on real files in a sandbox and compares the folder layout, the returned
 * entries and the manifest text. A fixed clock makes the folder names and times predictable. One
 * test covers a full set of sources with exact manifest text; the other repeats an empty backup
 * within the same second under a shifted time zone to pin down naming and empty values.
 */
#include "user_data_compat/backup.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "sandbox.h"
#include "test_support.h"

namespace vorendale::user_data_compat {
namespace {

using testing::fixed_clock;
using testing::kFixedSeconds;
using testing::Sandbox;
using testing::tree;
using vorendale::testing::read_text;
using vorendale::testing::ScopedEnv;
using vorendale::testing::write_text;

TEST(PreInstallBackup, CopiesEachSourceUnderItsKeyAndWritesTheManifest) {
  Sandbox box;
  const auto paths = box.paths();
  write_text(paths.logs_dir / "app.log", "log");
  write_text(box.config() / "vorendale.db", "database");
  write_text(box.config() / "vorendale.db-wal", "wal");
  // These two files share a name and a key, so they map to one path in the backup. Their texts
  // differ in length (5 and 6 bytes) so that the entries and the surviving copy can be told apart.
  write_text(box.data() / "AGENTS.md", "first");
  write_text(box.home() / "other" / "AGENTS.md", "second");
  const SourceMap sources = {
      {"logs", {paths.logs_dir}},
      {"legacy-db", {box.config() / "vorendale.db", box.config() / "vorendale.db-wal"}},
      {"legacy-agents.md", {box.data() / "AGENTS.md", box.home() / "other" / "AGENTS.md"}},
      {"skills", {box.data_root() / "skills"}},  // vanished since discovery
  };
  // The two directories without a value must appear as null in the manifest, not as empty strings.
  const KnownDirs known{box.home(), box.config(), {}, std::nullopt};

  // The half second given to the clock shows up as .500 in backupTime.
  const auto backup = create_backup(paths.backups_dir, known, sources, "1.6.14", "20261213-144000",
                                    fixed_clock(kFixedSeconds, 500'000'000));
  ASSERT_TRUE(backup) << backup.error();
  // The name carries 14:40, the same hour as the UTC backupTime, so this expectation needs local
  // time to equal UTC.
  EXPECT_EQ(backup->name, "pre-install-20261213-144000");
  const auto folder = paths.backups_dir / backup->name;
  // Entries are expected in key order, not in the order written above, and in list order within a
  // key. Each holds source, destination, file count and bytes. A folder source is a single entry
  // with its totals, placed under its key and then its own name, hence logs/logs. The vanished
  // skills folder has no entry.
  const std::vector<ManifestEntry> want_entries = {
      {(box.data() / "AGENTS.md").string(), (folder / "legacy-agents.md" / "AGENTS.md").string(), 1, 5},
      {(box.home() / "other" / "AGENTS.md").string(), (folder / "legacy-agents.md" / "AGENTS.md").string(), 1,
       6},
      {(box.config() / "vorendale.db").string(), (folder / "legacy-db" / "vorendale.db").string(), 1, 8},
      {(box.config() / "vorendale.db-wal").string(), (folder / "legacy-db" / "vorendale.db-wal").string(), 1,
       3},
      {paths.logs_dir.string(), (folder / "logs" / "logs").string(), 1, 3},
  };
  EXPECT_EQ(backup->entries, want_entries);
  // The later source wins the shared path: the file holds "second", although both sources keep
  // their entries.
  const std::vector<std::pair<std::string, std::string>> want_files = {
      {"legacy-agents.md/AGENTS.md", "second"},
      {"legacy-db/vorendale.db", "database"},
      {"legacy-db/vorendale.db-wal", "wal"},
      {"logs/logs/app.log", "log"},
  };
  auto files = tree(folder);
  // The manifest contains sandbox paths and is compared in full further down, so it is left out of
  // the file list.
  std::erase_if(files, [](const auto& file) { return file.first == "manifest.json"; });
  EXPECT_EQ(files, want_files);
  EXPECT_FALSE(fs::exists(folder / "skills"));

  std::string entries;
  // The loop variable must stay a reference: the last entry is recognised by its address, and a
  // copy would never match, leaving a comma after it.
  for (const auto& entry : want_entries) {
    entries += fmt::format(
        "    {{\n"
        "      \"backup_path\": \"{}\",\n"
        "      \"file_count\": {},\n"
        "      \"source_path\": \"{}\",\n"
        "      \"total_size\": {}\n"
        "    }}{}\n",
        entry.backup_path, entry.file_count, entry.source_path, entry.total_size,
        &entry == &want_entries.back() ? "" : ",");
  }
  // The comparison is byte for byte, so it also fixes the alphabetical key order, the two-space
  // indent and the absence of a final newline.
  EXPECT_EQ(read_text(folder / "manifest.json"),
            "{\n"
            "  \"appConfigPath\": \"" +
                box.config().string() +
                "\",\n"
                "  \"appDataPath\": null,\n"
                "  \"appLocalDataPath\": null,\n"
                "  \"appVersion\": \"1.6.14\",\n"
                "  \"backupRoot\": \"" +
                folder.string() +
                "\",\n"
                "  \"backupTime\": \"2026-12-13T14:40:00.500+00:00\",\n"
                "  \"entries\": [\n" +
                entries +
                "  ],\n"
                "  \"homePath\": \"" +
                box.home().string() +
                "\",\n"
                "  \"installerType\": \"unknown\",\n"
                "  \"migrationId\": \"20261213-144000\",\n"
                "  \"os\": \"linux\",\n"
                "  \"osRelease\": \"unix\",\n"
                "  \"sqliteSidecars\": [\n"
                "    \"vorendale.db-wal\"\n"
                "  ]\n"
                "}");
}

TEST(PreInstallBackup, NamesFollowTheLocalClockAndNeverCollide) {
  Sandbox box;
  // POSIX counts this offset westwards, so minus two lies east of UTC and 14:40 UTC becomes 16:40
  // local. The C library has to reread TZ through tzset for the change to take hold.
  ScopedEnv zone({{"TZ", "XYZ-2"}});  // two hours ahead of UTC
  ::tzset();
  const auto backups = box.paths().backups_dir;
  std::vector<std::string> names;
  for (int i = 0; i < 3; ++i) {
    // The migration id is plainly not a time here, which shows that the folder name comes from the
    // clock. An empty source map must still succeed.
    const auto backup = create_backup(backups, KnownDirs{}, SourceMap{}, "1.6.14", "id", fixed_clock());
    ASSERT_TRUE(backup) << backup.error();
    EXPECT_TRUE(backup->entries.empty());
    names.push_back(backup->name);
  }
  // All three runs see the same second, so the first takes the plain name and the next two get -1
  // and -2.
  EXPECT_EQ(names, (std::vector<std::string>{"pre-install-20261213-164000", "pre-install-20261213-164000-1",
                                             "pre-install-20261213-164000-2"}));
  // backupTime stays in UTC although the folder name is local, and a clock without a fraction
  // prints none. Empty lists are written as [], and a home that was not given as null.
  const std::string manifest = read_text(backups / names[2] / "manifest.json");
  EXPECT_NE(manifest.find("\"backupTime\": \"2026-12-13T14:40:00+00:00\""), std::string::npos);
  EXPECT_NE(manifest.find("\"entries\": []"), std::string::npos);
  EXPECT_NE(manifest.find("\"homePath\": null"), std::string::npos);
  EXPECT_NE(manifest.find("\"sqliteSidecars\": []"), std::string::npos);
}

}  // namespace
}  // namespace vorendale::user_data_compat
