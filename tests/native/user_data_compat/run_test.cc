/*
 * Runs the whole migration in a sandbox and checks what it leaves: event log, state file, backups
 * and data folder. A run makes its folders, logs its start, stores its state, discovers sources,
 * takes or reuses a backup, then handles knowledge, database and prompt documents in that order
 * before it becomes ready. The state file links one run to the next: ready for the same version
 * means skip, anything else means run again. The fixed clock supplies the migration id and thus
 * the backup's name, so tests that need a second name move the clock.
 */
#include "user_data_compat/user_data_compat.h"

#include <functional>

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
using vorendale::testing::FileSizeLimit;
using vorendale::testing::read_text;
using vorendale::testing::ScopedEnv;
using vorendale::testing::TempDir;
using vorendale::testing::write_text;
using Json = nlohmann::ordered_json;
using Names = std::vector<std::string>;

// What an earlier version left: the live database with its journal in the configuration folder, a
// knowledge base split over both per-app folders (one with a link back to the home folder), and
// prompt documents; the data folder has a blank AGENTS.md and no SOUL.md.
void leave_legacy_data(const Sandbox& box) {
  write_text(box.config() / "vorendale.db", "db v1");
  write_text(box.config() / "vorendale.db-wal", "wal v1");
  write_text(box.config() / "knowledge" / "paper.md", "paper");
  // Following this link would lead the copy up into the folder tree it came from. It is skipped
  // with a note on stderr, which is why quiet_run exists.
  fs::create_directory_symlink(box.home(), box.config() / "knowledge" / "home-link");
  write_text(box.data() / "knowledge" / "notes" / "n.md", "n");
  write_text(box.config() / "AGENTS.md", "legacy agents");
  write_text(box.data() / "SOUL.md", "legacy soul");
  // White space only counts as no content, so the legacy document may replace this one, though
  // only after it has been backed up.
  write_text(box.data_root() / "AGENTS.md", "  \n\n");
}

Result<void> quiet_run(const RunInputs& inputs) {
  ::testing::internal::CaptureStderr();  // the skipped link's note
  // The result is held back until the capture has ended: GoogleTest allows one stderr capture at a
  // time, and an open one would break the next call.
  auto result = run_with(inputs);
  ::testing::internal::GetCapturedStderr();
  return result;
}

TEST(MigrationRun, FirstRunBacksUpCopiesAndBecomesReady) {
  Sandbox box;
  leave_legacy_data(box);
  const auto result = quiet_run(box.inputs());
  ASSERT_TRUE(result) << result.error();

  // The four data_type events stand for knowledge, db, AGENTS.md and SOUL.md, as the targets below
  // confirm.
  EXPECT_EQ(box.event_names(),
            (Names{"migration.started", "migration.discovered", "backup.completed",
                   "migration.data_type.completed", "migration.data_type.completed",
                   "migration.data_type.completed", "migration.data_type.completed", "migration.ready"}));
  const auto events = box.events();
  for (const auto& line : events) EXPECT_EQ(line["migration_id"], "20261213-144000");
  EXPECT_EQ(events[0]["data"], Json({{"version", "1.6.14"}}));
  EXPECT_EQ(events[1]["data"]["requiresMigration"], true);
  const Names targets = {events[3]["data"]["target"], events[4]["data"]["target"],
                         events[5]["data"]["target"], events[6]["data"]["target"]};
  const auto root = box.data_root();
  EXPECT_EQ(targets, (Names{(root / "knowledge").string(), (root / "db").string(),
                            (root / "AGENTS.md").string(), (root / "SOUL.md").string()}));
  // The folder name is a fixed prefix plus the migration id, so two runs at the same second share
  // a name.
  const std::string backup = "pre-install-20261213-144000";
  EXPECT_EQ(events[2]["data"]["backupDir"], backup);
  EXPECT_EQ(events[7]["data"], Json({{"completedBackups", {backup}},
                                     {"completedMigrations", {"knowledge", "db", "AGENTS.md", "SOUL.md"}}}));

  const Json state = box.state();
  EXPECT_EQ(state["app_version"], "1.6.14");
  EXPECT_EQ(state["migration_id"], "20261213-144000");
  EXPECT_EQ(state["status"], "ready");
  EXPECT_EQ(state["completed_backups"], Json({backup}));
  EXPECT_EQ(state["completed_migrations"], Json({"knowledge", "db", "AGENTS.md", "SOUL.md"}));
  EXPECT_TRUE(state["last_failure"].is_null());
  EXPECT_EQ(state["last_success_at"], "2026-12-13T14:40:00+00:00");
  EXPECT_EQ(state["discovered_sources"], events[1]["data"]["sources"]);
  // ordered_json keeps the order of the file, so this shows that the sources are stored sorted by
  // key.
  Names keys;
  for (const auto& [key, _] : state["discovered_sources"].items()) keys.push_back(key);
  // logs is among them because the run creates its own folders before it looks for sources.
  EXPECT_EQ(keys,
            (Names{"agents", "legacy-agents.md", "legacy-db", "legacy-knowledge", "legacy-soul.md", "logs"}));

  // The backup holds the data folder's blank document and the legacy items, and its manifest.
  EXPECT_EQ(box.backups(), Names{backup});
  const auto folder = root / "backups" / backup;
  // The blank text proves that the backup was taken before the legacy document replaced it.
  EXPECT_EQ(read_text(folder / "agents" / "AGENTS.md"), "  \n\n");
  EXPECT_EQ(read_text(folder / "legacy-db" / "vorendale.db-wal"), "wal v1");
  EXPECT_EQ(read_text(folder / "legacy-knowledge" / "knowledge" / "paper.md"), "paper");
  EXPECT_FALSE(fs::exists(folder / "legacy-knowledge" / "knowledge" / "home-link"));
  // Only the write-ahead log is listed, since no vorendale.db-shm was left behind.
  EXPECT_EQ(Json::parse(read_text(folder / "manifest.json"))["sqliteSidecars"], Json({"vorendale.db-wal"}));

  using Tree = std::vector<std::pair<std::string, std::string>>;
  // The two legacy knowledge folders are merged into one, and home-link is not carried over.
  EXPECT_EQ(tree(root / "knowledge"), (Tree{{"notes/n.md", "n"}, {"paper.md", "paper"}}));
  EXPECT_EQ(tree(root / "db"), (Tree{{"vorendale.db", "db v1"}, {"vorendale.db-wal", "wal v1"}}));
  EXPECT_EQ(read_text(root / "AGENTS.md"), "legacy agents");
  EXPECT_EQ(read_text(root / "SOUL.md"), "legacy soul");
}

TEST(MigrationRun, SecondRunOfTheSameVersionIsSkipped) {
  Sandbox box;
  leave_legacy_data(box);
  ASSERT_TRUE(quiet_run(box.inputs()));
  const std::string state = read_text(box.data_root() / "migrations" / "state.json");

  // A minute later, so a run that was not skipped would get a new id and a new backup name.
  const auto result = quiet_run(box.inputs("1.6.14", fixed_clock(kFixedSeconds + 60)));
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(read_text(box.data_root() / "migrations" / "state.json"), state);
  auto events = box.events();
  // Eight events from the first run plus started and skipped from this one.
  ASSERT_EQ(events.size(), 10u);
  EXPECT_EQ(events[8]["event"], "migration.started");
  EXPECT_EQ(events[8]["migration_id"], "20261213-144100");
  EXPECT_EQ(events[9]["event"], "migration.skipped");
  // The started event carries this run's new id, whereas skipped carries the id in the stored
  // state, that of the run that became ready.
  EXPECT_EQ(events[9]["migration_id"], "20261213-144000");
  EXPECT_EQ(events[9]["data"], Json({{"reason", "already_ready_for_version"}}));
  // The skip comes before the backup step, so no second folder appears.
  EXPECT_EQ(box.backups().size(), 1u);
}

TEST(MigrationRun, ANewVersionRunsAgainAndAddsOnlyWhatIsMissing) {
  Sandbox box;
  leave_legacy_data(box);
  // Becomes ready for 1.6.13, so the stored state does not let 1.6.14 skip.
  ASSERT_TRUE(quiet_run(box.inputs("1.6.13")));
  const auto root = box.data_root();
  write_text(root / "knowledge" / "paper.md", "paper, edited by the user");
  write_text(box.config() / "knowledge" / "new.md", "new");
  write_text(box.config() / "vorendale.db", "db v2");  // the live database moved on
  write_text(box.config() / "vorendale.db-wal", "wal v2");
  // No -shm file exists in the data folder yet. Adding it as merely missing would put a later
  // journal file beside the old database copy.
  write_text(box.config() / "vorendale.db-shm", "shm v2");

  const auto result = quiet_run(box.inputs("1.6.14", fixed_clock(kFixedSeconds + 3600)));
  ASSERT_TRUE(result) << result.error();
  const Json state = box.state();
  EXPECT_EQ(state["app_version"], "1.6.14");
  EXPECT_EQ(state["migration_id"], "20261213-154000");
  EXPECT_EQ(state["status"], "ready");
  // The state names this run's backup only, while the older folder stays on disk.
  EXPECT_EQ(state["completed_backups"], Json({"pre-install-20261213-154000"}));
  // The list covers this run, not earlier ones. db is in it although the existing copy was kept.
  EXPECT_EQ(state["completed_migrations"], Json({"knowledge", "db"}));  // the documents now have content
  EXPECT_EQ(state["last_success_at"], "2026-12-13T15:40:00+00:00");
  EXPECT_EQ(box.backups(), (Names{"pre-install-20261213-144000", "pre-install-20261213-154000"}));

  using Tree = std::vector<std::pair<std::string, std::string>>;
  // new.md is added, and the edited paper.md wins over the legacy one because the merge does not
  // overwrite.
  EXPECT_EQ(tree(root / "knowledge"),
            (Tree{{"new.md", "new"}, {"notes/n.md", "n"}, {"paper.md", "paper, edited by the user"}}));
  // The copy of the database is never paired with a later journal.
  EXPECT_EQ(tree(root / "db"), (Tree{{"vorendale.db", "db v1"}, {"vorendale.db-wal", "wal v1"}}));
  EXPECT_EQ(read_text(root / "AGENTS.md"), "legacy agents");
}

TEST(MigrationRun, APromptDocumentWithContentIsNeverOverwritten) {
  struct Case {
    const char* name;
    // nullopt means the document does not exist, which is a different case from an empty file.
    std::optional<std::string> existing;
    std::string want;
    // Whether AGENTS.md is listed as migrated; a document left alone is not.
    bool recorded;
  };
  const Case cases[] = {
      {"text", "# My own instructions\n", "# My own instructions\n", false},
      {"missing", std::nullopt, "legacy", true},
      {"spaces and line feeds", " \n\t\n", "legacy", true},
      {"empty", "", "legacy", true},
      {"Unicode white space only", "\u3000\u00a0\n", "legacy", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox box;
    write_text(box.config() / "AGENTS.md", "legacy");
    if (c.existing) write_text(box.data_root() / "AGENTS.md", *c.existing);
    // Called directly, since there is no link here whose note would need capturing.
    const auto result = run_with(box.inputs());
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(read_text(box.data_root() / "AGENTS.md"), c.want);
    // With nothing migrated the state holds an empty array, not null.
    EXPECT_EQ(box.state()["completed_migrations"], c.recorded ? Json({"AGENTS.md"}) : Json::array());
    EXPECT_EQ(box.state()["status"], "ready");
  }
}

TEST(MigrationRun, AFailingStepIsRecordedAndTheNextStartRunsAgain) {
  Sandbox box;
  leave_legacy_data(box);
  const auto soul = box.data_root() / "SOUL.md";
  // The byte 0xff cannot occur in UTF-8, so reading the document as text fails. SOUL.md is the
  // last step, so the others have finished by then.
  write_text(soul, "\xff\xfe not text");
  const auto failed = quiet_run(box.inputs());
  ASSERT_FALSE(failed);
  EXPECT_TRUE(failed.error().starts_with("Failed to read " + soul.string() + ": ")) << failed.error();

  const auto events = box.events();
  EXPECT_EQ(events.back()["event"], "migration.failed");
  EXPECT_EQ(events.back()["result"], "ok");
  EXPECT_EQ(events.back()["data"], Json({{"error", failed.error()}}));
  EXPECT_EQ(events[events.size() - 2]["data"]["dataType"], "AGENTS.md");  // made and reported before
  Json state = box.state();
  EXPECT_EQ(state["status"], "failed_recoverable");
  EXPECT_EQ(state["last_failure"], failed.error());
  // Empty although three steps succeeded: the list is filled only when a run becomes ready. The
  // event log is what shows how far this one came.
  EXPECT_EQ(state["completed_migrations"], Json::array());
  // The backup, by contrast, is recorded even when a later step fails.
  EXPECT_EQ(state["completed_backups"], Json({"pre-install-20261213-144000"}));
  EXPECT_TRUE(state["last_success_at"].is_null());
  EXPECT_EQ(read_text(box.data_root() / "AGENTS.md"), "legacy agents");

  // An empty document counts as blank, so the next run can fill it from the legacy one.
  write_text(soul, "");
  const auto again = quiet_run(box.inputs());
  ASSERT_TRUE(again) << again.error();
  state = box.state();
  EXPECT_EQ(state["status"], "ready");
  EXPECT_TRUE(state["last_failure"].is_null());
  EXPECT_EQ(state["completed_backups"], Json({"pre-install-20261213-144000"}));  // the kept backup
  // knowledge and db are handled and listed again. AGENTS.md is absent because the failed run
  // already gave it content.
  EXPECT_EQ(state["completed_migrations"], Json({"knowledge", "db", "SOUL.md"}));
  EXPECT_EQ(read_text(soul), "legacy soul");
}

// A prompt document that is not text makes every start fail after the backup.
void leave_a_migration_that_keeps_failing(const Sandbox& box) {
  leave_legacy_data(box);
  write_text(box.data_root() / "SOUL.md", "\xff\xfe not text");
}

TEST(MigrationRun, RetriesOfAFailingMigrationKeepOnePreInstallBackup) {
  Sandbox box;
  leave_a_migration_that_keeps_failing(box);
  for (int start = 0; start < 3; ++start) {
    SCOPED_TRACE(start);
    // The starts are a minute apart, so a fresh backup would be named 144100 or 144200 and show up
    // in the checks.
    ASSERT_FALSE(quiet_run(box.inputs("1.6.14", fixed_clock(kFixedSeconds + 60 * start))));
    EXPECT_EQ(box.state()["completed_backups"], Json({"pre-install-20261213-144000"}));
  }
  EXPECT_EQ(box.backups(), Names{"pre-install-20261213-144000"});
  Names reported;
  for (const auto& line : box.events()) {
    if (line["event"] == "backup.completed") reported.push_back(line["data"]["backupDir"]);
  }
  // A reused backup is reported again, so each of the three starts logs the same name.
  EXPECT_EQ(reported, Names(3, "pre-install-20261213-144000"));

  // The next version takes its own backup.
  ASSERT_FALSE(quiet_run(box.inputs("1.6.15", fixed_clock(kFixedSeconds + 600))));
  // 600 seconds after 14:40 gives 145000. A backup is reused for the same version only.
  EXPECT_EQ(box.backups(), (Names{"pre-install-20261213-144000", "pre-install-20261213-145000"}));
}

TEST(MigrationRun, ABackupThatIsNotCompleteIsNeverKept) {
  struct Case {
    const char* name;
    // Damages the finished backup of the first start; the second start must notice and take a new
    // one.
    std::function<void(const fs::path& backup)> spoil;
  };
  // The cases damage the manifest as well as the copies, so neither a readable manifest nor a
  // complete set of copies is enough by itself. In "a copy shorter" the file stays but holds 2
  // bytes instead of 5.
  const Case cases[] = {
      {"cut short before its manifest", [](const fs::path& b) { fs::remove(b / "manifest.json"); }},
      {"manifest cut short", [](const fs::path& b) { write_text(b / "manifest.json", "{\n  \"appConfig"); }},
      {"a copy gone", [](const fs::path& b) { fs::remove(b / "legacy-db" / "vorendale.db"); }},
      {"a copy shorter", [](const fs::path& b) { write_text(b / "legacy-db" / "vorendale.db", "db"); }},
      {"a file missing in a copied folder",
       [](const fs::path& b) { fs::remove(b / "legacy-knowledge" / "knowledge" / "notes" / "n.md"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox box;
    leave_a_migration_that_keeps_failing(box);
    ASSERT_FALSE(quiet_run(box.inputs()));
    c.spoil(box.data_root() / "backups" / "pre-install-20261213-144000");
    // The clock moves by a minute so that the new backup gets its own name and cannot be mistaken
    // for the damaged one.
    ASSERT_FALSE(quiet_run(box.inputs("1.6.14", fixed_clock(kFixedSeconds + 60))));
    EXPECT_EQ(box.state()["completed_backups"], Json({"pre-install-20261213-144100"}));
    // The new backup is taken from the legacy folder, not from the damaged backup, so the database
    // is whole again.
    EXPECT_EQ(
        read_text(box.data_root() / "backups" / "pre-install-20261213-144100" / "legacy-db" / "vorendale.db"),
        "db v1");
  }
}

TEST(MigrationRun, ACopyCutShortLeavesNoTruncatedDatabaseForLaterRuns) {
  Sandbox box;
  const std::string database(512 * 1024, 'd');
  write_text(box.config() / "vorendale.db", database);
  {
    // 128 KiB stops the 512 KiB database but leaves room for the small state file, so the failure
    // can still be recorded.
    FileSizeLimit limit(128 * 1024);  // the backup's copy of the database fails part-way
    const auto failed = run_with(box.inputs());
    ASSERT_FALSE(failed);
    EXPECT_NE(failed.error().find("File too large"), std::string::npos) << failed.error();
  }
  EXPECT_EQ(box.state()["status"], "failed_recoverable");
  // Neither a truncated database nor a partial file remains in the backup.
  EXPECT_EQ(tree(box.data_root() / "backups" / "pre-install-20261213-144000" / "legacy-db"),
            (std::vector<std::pair<std::string, std::string>>{}));

  // The clock has not moved, so this run uses the same id and backup name as the failed one and
  // has to cope with the folder that is already there.
  const auto again = run_with(box.inputs());
  ASSERT_TRUE(again) << again.error();
  EXPECT_EQ(read_text(box.data_root() / "db" / "vorendale.db"), database);
  EXPECT_EQ(box.state()["status"], "ready");
}

TEST(MigrationRun, StartsOverFromAnUnusableStateAndRerunsUnfinishedOnes) {
  struct Case {
    const char* name;
    std::string state;
  };
  // Doubled braces are literal ones for fmt::format. The old id, sources, backup and failure are
  // there to show that a new run carries none of them over.
  const auto stored = [](const char* version, const char* status) {
    return fmt::format(R"({{"app_version": "{}", "migration_id": "20261201-000000", "status": "{}",
        "discovered_sources": {{"sessions": ["/gone"]}}, "completed_backups": ["old"],
        "completed_migrations": ["db"], "last_failure": "old", "last_success_at": "2026-12-01T00:00:00+00:00"}})",
                       version, status);
  };
  // The last state is ready, but the version is compared exactly: the leading space makes it
  // another version, so the run is not skipped.
  const Case cases[] = {
      {"not JSON", "{ready"},
      {"failed for this version", stored("1.6.14", "failed_recoverable")},
      {"cut short while migrating", stored("1.6.14", "migrating")},
      {"ready for a version that differs in case and space", stored(" 1.6.14", "ready")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox box;
    write_text(box.data_root() / "migrations" / "state.json", c.state);
    ASSERT_TRUE(run_with(box.inputs()));
    const Json state = box.state();
    EXPECT_EQ(state["status"], "ready");
    EXPECT_EQ(state["migration_id"], "20261213-144000");
    EXPECT_EQ(state["completed_backups"], Json({"pre-install-20261213-144000"}));
    // The stored "/gone" entry has disappeared. What remains is the logs folder, which the run
    // itself created.
    EXPECT_EQ(state["discovered_sources"], Json({{"logs", {(box.data_root() / "logs").string()}}}));
    EXPECT_TRUE(state["last_failure"].is_null());
    // Without legacy data there are no data_type events, yet the backup is still taken before
    // ready.
    EXPECT_EQ(box.event_names(),
              (Names{"migration.started", "migration.discovered", "backup.completed", "migration.ready"}));
  }
}

TEST(MigrationRun, FailsBeforeTouchingAnythingWithoutAHomeOrItsFolders) {
  Sandbox box;
  auto inputs = box.inputs();
  // Without a home the run stops before it creates a single folder, so not even the data folder
  // appears.
  inputs.home.reset();
  EXPECT_EQ(run_with(inputs), Result<void>(fail("Unable to determine home directory")));
  EXPECT_FALSE(fs::exists(box.data_root()));

  // A plain file occupies the name of a folder the run has to create.
  write_text(box.data_root() / "backups", "a file where a folder belongs");
  const auto blocked = run_with(box.inputs());
  ASSERT_FALSE(blocked);
  EXPECT_TRUE(
      blocked.error().starts_with("Failed to create " + (box.data_root() / "backups").string() + ": "));
  // Folders are prepared before the first event is written, so this failure reaches the caller but
  // not the log.
  EXPECT_FALSE(fs::exists(box.data_root() / "logs" / "data-migration.jsonl"));
}

TEST(MigrationRun, AFirstStateWriteThatFailsEndsTheRunWithItsMessage) {
  Sandbox box;
  const auto state_file = box.data_root() / "migrations" / "state.json";
  fs::create_directories(state_file);  // a folder where the file belongs
  const auto result = run_with(box.inputs());
  ASSERT_FALSE(result);
  EXPECT_TRUE(result.error().starts_with("Failed to write state " + state_file.string() + ": "))
      << result.error();
  // The start is logged before the state is first written, and no migration.failed follows when
  // that write fails.
  EXPECT_EQ(box.event_names(), Names{"migration.started"});
  // The state write precedes the backup, so a run that cannot record itself leaves no backup
  // folder.
  EXPECT_TRUE(box.backups().empty());
}

TEST(MigrationRun, TheStartUpStepFindsTheLiveDatabaseInTheConfigurationFolder) {
  Sandbox box;
  TempDir xdg;
  // run() takes no inputs and finds its folders through the environment. Two separate folders show
  // that the database is found under the configuration path and knowledge under the data path.
  ScopedEnv env({{"XDG_CONFIG_HOME", (xdg / "config").string()}, {"XDG_DATA_HOME", (xdg / "data").string()}});
  write_text(xdg / "config" / "com.pellucast.vorendale" / "vorendale.db", "live");
  write_text(xdg / "data" / "com.pellucast.vorendale" / "knowledge" / "k.md", "k");
  const auto result = run();
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(read_text(box.data_root() / "db" / "vorendale.db"), "live");
  EXPECT_EQ(read_text(box.data_root() / "knowledge" / "k.md"), "k");
  const Json state = box.state();
  // No version is passed in here, so run() supplies it itself.
  EXPECT_EQ(state["app_version"], "1.6.14");
  EXPECT_EQ(state["status"], "ready");
  EXPECT_EQ(state["discovered_sources"]["legacy-knowledge"].size(),
            1u);  // data and local data are one folder
}

}  // namespace
}  // namespace vorendale::user_data_compat
