/*
 * Exercises the path layout, the registry file and the transaction log on real temporary folders.
 * Paths are computed first without touching the disk, ensure_base_dirs then creates the folders,
 * and the store functions need those folders to exist. Registry writes go to a temporary file of
 * their own and are then renamed over the target, so the tests force a failure at each of these
 * steps and run two writers against a reader to show that the old or the new content is seen
 * whole.
 */
#include "skills_registry/registry_store.h"

#include <sys/resource.h>

#include <atomic>
#include <csignal>
#include <optional>
#include <regex>
#include <thread>

#include <gtest/gtest.h>

#include "skills_fixture.h"

namespace vorendale::skills_registry {
namespace {

using namespace testing;

TEST(RuntimePaths, AreBuiltFromTheHomeFolderWithoutTouchingIt) {
  const auto paths = SkillRuntimePaths::from_home("/nowhere/u");
  EXPECT_EQ(paths.root_dir, "/nowhere/u/.vorendale");
  EXPECT_EQ(paths.skills_dir, "/nowhere/u/.vorendale/skills");
  EXPECT_EQ(paths.inactive_skills_dir, "/nowhere/u/.vorendale/inactive-skills");
  EXPECT_EQ(paths.backups_dir, "/nowhere/u/.vorendale/skills-backups");
  EXPECT_EQ(paths.installs_dir, "/nowhere/u/.vorendale/tmp/skill-installs");
  EXPECT_EQ(paths.logs_dir, "/nowhere/u/.vorendale/logs");
  EXPECT_EQ(paths.registry_path, "/nowhere/u/.vorendale/skills-registry.json");
  EXPECT_EQ(paths.transaction_log_path, "/nowhere/u/.vorendale/logs/skill-transactions.log");
  EXPECT_EQ(paths.seed_state_path, "/nowhere/u/.vorendale/builtin-seed-state.json");
  // The home does not exist and must not appear, because building the paths is pure computation.
  EXPECT_FALSE(fs::exists("/nowhere"));
}

TEST(RuntimePaths, EnsureBaseDirsCreatesTheFoldersAndReportsTheFirstFailure) {
  SkillsHome home;
  ASSERT_TRUE(home.paths.ensure_base_dirs());
  ASSERT_TRUE(home.paths.ensure_base_dirs());  // a second run changes nothing
  for (const auto* dir : {&home.paths.skills_dir, &home.paths.inactive_skills_dir, &home.paths.backups_dir,
                          &home.paths.installs_dir, &home.paths.logs_dir})
    EXPECT_TRUE(fs::is_directory(*dir)) << *dir;
  EXPECT_FALSE(fs::exists(home.paths.registry_path));

  SkillsHome other;
  // A plain file where the skills folder belongs makes creation fail. The root folder is made on
  // the way and is not removed again after the failure.
  write_text(other.paths.skills_dir, "a plain file");
  auto created = other.paths.ensure_base_dirs();
  ASSERT_FALSE(created);
  EXPECT_TRUE(created.error().starts_with("Failed to create " + other.paths.skills_dir.string() + ": "))
      << created.error();
  EXPECT_TRUE(fs::is_directory(other.paths.root_dir));
}

TEST(RuntimePaths, DisplayPathShortensOnlyPathsUnderHome) {
  struct Case {
    const char* path;
    const char* want;
  };
  // The home folder itself becomes ~/ with the slash. Matching is by whole path component, so
  // /Users/u2/x stays as it is although it begins with the same text. An invalid byte is replaced
  // by U+FFFD, written here as its three UTF-8 bytes.
  const Case cases[] = {
      {"/Users/u/.vorendale/skills/example-skill", "~/.vorendale/skills/example-skill"},
      {"/Users/u", "~/"},
      {"/Users/u2/x", "/Users/u2/x"},
      {"/Users", "/Users"},
      {"/opt/skills/x", "/opt/skills/x"},
      {"/Users/u/a\xff", "~/a\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(runtime_paths::to_display_path(c.path, "/Users/u"), c.want);
  }
}

TEST(RegistryStore, LoadReportsReadAndParseFailures) {
  SkillsHome home;
  ASSERT_TRUE(home.paths.ensure_base_dirs());
  const std::string path = home.paths.registry_path.string();
  auto missing = registry_store::load_registry(home.paths);
  ASSERT_FALSE(missing);
  EXPECT_TRUE(missing.error().starts_with("Failed to read registry " + path + ": ")) << missing.error();

  // The three texts fail for different reasons: nothing to parse, no JSON at all, and valid JSON
  // without the update time and skills. All of them count as parse failures.
  for (const char* text : {"", "plain text", "{\"version\":1}"}) {
    SCOPED_TRACE(text);
    write_text(home.paths.registry_path, text);
    auto loaded = registry_store::load_registry(home.paths);
    ASSERT_FALSE(loaded);
    EXPECT_TRUE(loaded.error().starts_with("Failed to parse registry " + path + ": ")) << loaded.error();
  }
  // The bad byte sits in otherwise complete JSON, yet the message speaks of reading. The encoding
  // is thus checked before the text reaches the parser.
  write_text(home.paths.registry_path, "{\"version\":1,\"updatedAt\":\"t\",\"skills\":[\"\xff\"]}");
  auto invalid_utf8 = registry_store::load_registry(home.paths);
  ASSERT_FALSE(invalid_utf8);
  EXPECT_TRUE(invalid_utf8.error().starts_with("Failed to read registry ")) << invalid_utf8.error();
}

// The names in the data folder that are not the registry itself (temporary files left behind).
std::vector<std::string> leftovers(const SkillRuntimePaths& paths) {
  // The listing does not descend into folders and takes regular files only, so subfolders of the
  // data folder are no leftovers.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(paths.root_dir))
    if (entry.is_regular_file() && entry.path() != paths.registry_path)
      names.push_back(entry.path().filename().string());
  return names;
}

TEST(RegistryStore, WriteReplacesTheFileWholeAndLeavesNoTemporaryFile) {
  SkillsHome home;
  ASSERT_TRUE(home.paths.ensure_base_dirs());
  const std::string stale = "stale leftover of an older version, longer than the registry";
  // A file with a fixed temporary name must be neither reused nor deleted, since each write picks
  // a name of its own. The stale text is therefore expected back unchanged below.
  write_text(home.paths.root_dir / "skills-registry.json.tmp", stale);
  write_registry(home.paths, {make_entry("a", "active", home.home(), home.paths.skills_dir)});

  const std::string text = read_text(home.paths.registry_path);
  EXPECT_TRUE(text.ends_with("}")) << "no line feed after the closing brace";
  EXPECT_EQ(leftovers(home.paths), std::vector<std::string>{"skills-registry.json.tmp"});
  EXPECT_EQ(read_text(home.paths.root_dir / "skills-registry.json.tmp"), stale);
  auto loaded = registry_store::load_registry(home.paths);
  ASSERT_TRUE(loaded) << loaded.error();
  EXPECT_EQ(codes_of(loaded->skills), std::vector<std::string>{"a"});
}

TEST(RegistryStore, FailedWritesLeaveTheOldRegistryIntact) {
  SkillsHome home;
  ASSERT_TRUE(home.paths.ensure_base_dirs());
  write_registry(home.paths, {make_entry("old", "active", home.home(), home.paths.skills_dir)});
  // The old text is kept to compare byte for byte after each failure; merely loading the registry
  // would miss a rewrite with equal content.
  const std::string old_text = read_text(home.paths.registry_path);
  SkillRegistry next;
  next.updated_at = "later";
  next.skills = {make_entry("new", "active", home.home(), home.paths.skills_dir)};
  // Each write has a temporary file of its own beside the registry; the messages name it.
  const std::string temp = "(" + home.paths.root_dir.string() + "/\\.skills-registry\\.json\\.tmp\\.[^: ]+)";

  {
    SCOPED_TRACE("temporary file cannot be created");
    // The result is declared outside the inner block so that the limit ends before the checks run.
    // Those checks open files themselves and would fail under the same limit.
    std::optional<Result<void>> written;
    {
      vorendale::testing::DescriptorLimit limit;
      written = registry_store::write_registry_atomically(home.paths, next);
    }
    ASSERT_FALSE(*written);
    EXPECT_TRUE(
        std::regex_match(written->error(), std::regex("Failed to create " + temp + ": Too many open files")))
        << written->error();
    EXPECT_EQ(read_text(home.paths.registry_path), old_text);
  }
  {
    SCOPED_TRACE("temporary file cannot be written");
    std::optional<Result<void>> written;
    {
      // Sixteen bytes let the temporary file be created but not filled. The error is then about
      // writing, and the partial file has to be removed again.
      vorendale::testing::FileSizeLimit limit(16);
      written = registry_store::write_registry_atomically(home.paths, next);
    }
    ASSERT_FALSE(*written);
    EXPECT_TRUE(
        std::regex_match(written->error(), std::regex("Failed to write " + temp + ": File too large")))
        << written->error();
    EXPECT_TRUE(leftovers(home.paths).empty());
    EXPECT_EQ(read_text(home.paths.registry_path), old_text);
  }
  {
    SCOPED_TRACE("rename over a folder fails");
    // This case needs a home of its own because the registry path becomes a folder, which the old
    // registry file in the first home would prevent.
    SkillsHome folder_home;
    ASSERT_TRUE(folder_home.paths.ensure_base_dirs());
    // A file cannot be renamed over a folder, so the write gets through its first two steps and
    // fails at the last. The file inside must survive, and the finished temporary file must be
    // cleaned up.
    write_text(folder_home.paths.registry_path / "kept", "x");
    auto written = registry_store::write_registry_atomically(folder_home.paths, next);
    ASSERT_FALSE(written);
    const std::string folder_temp =
        "(" + folder_home.paths.root_dir.string() + "/\\.skills-registry\\.json\\.tmp\\.[^: ]+)";
    EXPECT_TRUE(std::regex_match(
        written.error(), std::regex("Failed to replace registry " + folder_home.paths.registry_path.string() +
                                    " with " + folder_temp + ": Is a directory")))
        << written.error();
    EXPECT_EQ(read_text(folder_home.paths.registry_path / "kept"), "x");
    EXPECT_TRUE(leftovers(folder_home.paths).empty());
  }
}

TEST(RegistryStore, ParallelWritersNeverLeaveAHalfWrittenRegistry) {
  SkillsHome home;
  ASSERT_TRUE(home.paths.ensure_base_dirs());
  // Two registries of clearly different sizes, so that a mix of both would not parse.
  std::vector<SkillRegistryEntry> small{make_entry("small", "active", home.home(), home.paths.skills_dir)};
  std::vector<SkillRegistryEntry> large;
  for (int i = 0; i < 200; ++i)
    large.push_back(make_entry("large-" + std::to_string(i), "active", home.home(), home.paths.skills_dir));
  // The registry has to exist before the reader starts; otherwise an early read would fail for
  // lack of a file and count as torn.
  write_registry(home.paths, small);

  constexpr int kWrites = 150;
  // The count starts at two before either thread runs, so the reading loop cannot end because a
  // thread was slow to start.
  std::atomic<int> writers_left{2};
  std::atomic<int> failed_writes{0};
  auto writer = [&](const std::vector<SkillRegistryEntry>& entries) {
    SkillRegistry registry;
    registry.updated_at = "now";
    registry.skills = entries;
    for (int i = 0; i < kWrites; ++i)
      if (!registry_store::write_registry_atomically(home.paths, registry)) ++failed_writes;
    --writers_left;
  };
  // Both threads only borrow the vectors through std::cref. The vectors stay unchanged and outlive
  // the joins below.
  std::thread first(writer, std::cref(small));
  std::thread second(writer, std::cref(large));
  std::vector<std::string> torn;
  int reads = 0;
  while (writers_left > 0) {
    auto loaded = registry_store::load_registry(home.paths);
    ++reads;
    // A read is good only if it parses and has 1 or 200 entries. Any other count is a mix of both
    // registries, even when it happens to parse.
    if (!loaded)
      torn.push_back(loaded.error());
    else if (loaded->skills.size() != small.size() && loaded->skills.size() != large.size())
      torn.push_back("a registry of " + std::to_string(loaded->skills.size()) + " entries");
  }
  first.join();
  second.join();
  EXPECT_EQ(failed_writes, 0);
  // The text after the check is evaluated only on failure, so front() is never called on an empty
  // list.
  EXPECT_TRUE(torn.empty()) << torn.size() << " of " << reads << " reads, first: " << torn.front();
  EXPECT_TRUE(leftovers(home.paths).empty());
}

TEST(RegistryStore, TransactionLinesAreCompactWithKeysInOrder) {
  SkillsHome home;
  ASSERT_TRUE(home.paths.ensure_base_dirs());
  // The codes are given as b, a to show that the log keeps the order of the entries and does not
  // sort them.
  const std::vector<SkillRegistryEntry> entries{
      make_entry("b", "active", home.home(), home.paths.skills_dir),
      make_entry("a", "active", home.home(), home.paths.skills_dir)};
  ASSERT_TRUE(registry_store::append_transaction_log(home.paths, "refresh_registry", "completed", &entries));
  ASSERT_TRUE(registry_store::append_transaction_log(home.paths, "uninstall_skill", "completed", nullptr));

  const auto lines = read_lines(home.paths.transaction_log_path);
  ASSERT_EQ(lines.size(), 2u);
  // Keys appear in alphabetical order without spaces. The fraction of a second may be absent or
  // have three, six or nine digits. Group 2 holds the skill codes, group 3 the fourteen digits of
  // the transaction id and group 4 the type.
  const std::regex line_form(
      R"re(\{"createdAt":"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d{3}|\.\d{6}|\.\d{9})?\+00:00","skillCodes":(.*),)re"
      R"re("status":"completed","transactionId":"skill-tx-(\d{14})","type":"(\w+)"\})re");
  // The match results point into the strings in lines, so that vector must stay alive while the
  // groups are read.
  std::smatch first;
  std::smatch second;
  ASSERT_TRUE(std::regex_match(lines[0], first, line_form)) << lines[0];
  ASSERT_TRUE(std::regex_match(lines[1], second, line_form)) << lines[1];
  EXPECT_EQ(first[2], R"(["b","a"])");
  EXPECT_EQ(first[4], "refresh_registry");
  // A null entry list is logged as an empty array, so the key is present in both lines.
  EXPECT_EQ(second[2], "[]");
  // Each line ends with a line feed, unlike the registry file, so that the next append starts on a
  // line of its own.
  EXPECT_TRUE(read_text(home.paths.transaction_log_path).ends_with("}\n"));

  // Without the logs folder the append fails and creates nothing.
  fs::remove_all(home.paths.logs_dir);
  auto appended = registry_store::append_transaction_log(home.paths, "bootstrap", "completed", nullptr);
  ASSERT_FALSE(appended);
  EXPECT_EQ(appended.error(),
            "Failed to open " + home.paths.transaction_log_path.string() + ": No such file or directory");
  EXPECT_FALSE(fs::exists(home.paths.logs_dir));
}

}  // namespace
}  // namespace vorendale::skills_registry
