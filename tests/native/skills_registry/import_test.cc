/*
 * Exercises importing, renaming, installing and uninstalling skills against real folders. A
 * preview copies or unpacks a source below installs_dir and returns a token; a rename or an
 * install finds the staged files again by that token, and an install puts the skill into
 * skills_dir, updates the registry and adds to the transaction log. The tests build their own
 * ImportRig, so run counts, registry and folders start fresh. Rollback checks compare a
 * tree_snapshot from before the failing call with one from after it, so folders a call may create
 * by right have to exist beforehand.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>

#include "import_rig.h"
#include "skills_registry/consistency.h"
#include "skills_registry/import_staging.h"
#include "skills_registry/installer.h"
#include "skills_registry/registry_store.h"
#include "skills_registry/skills_registry.h"
#include "zip_builder.h"

namespace vorendale::skills_registry::importer {
namespace {

using namespace skills_registry::testing;
using vorendale::testing::build_zip;
using vorendale::testing::ZipItem;

// Three refusals share this text: a zip with two top-level skills, a folder whose skill lies one
// level down, and such a folder named like an archive.
const std::string kMessyCodeMessage =
    "Unable to locate a valid skill root. Expected SKILL.md at the selected directory "
    "root or exactly one top-level skill directory inside the zip";

// A package folder <dir>/<code> with SKILL.md and the extra files given.
fs::path write_package(const fs::path& dir, const std::string& code,
                       const std::vector<std::pair<std::string, std::string>>& files = {}) {
  // The front matter's name equals the folder's name, so both ways of naming the skill agree. The
  // extra file names are relative to the skill and may hold sub-folders, as in scripts/run.sh.
  const fs::path root = write_skill(dir, code, skill_md(code, "package " + code));
  for (const auto& [name, text] : files) write_text(root / name, text);
  return root;
}

std::string last_transaction_type(const SkillRuntimePaths& paths) {
  // The log holds one JSON object per line, newest last. An empty log gives an empty string, so a
  // comparison fails instead of calling back() on an empty vector.
  const auto lines = read_lines(paths.transaction_log_path);
  if (lines.empty()) return "";
  return json::Json::parse(lines.back()).at("type").get<std::string>();
}

// Whichever way a source arrives, the staged skill must end in the same place: installs_dir, then
// the token, then source, then the skill's code.
TEST(ImportPreview, StagesFoldersAndZipsUnderAFreshToken) {
  ImportRig rig;
  TempDir src;
  write_package(src.path(), "alpha");
  // top.zip has SKILL.md at its root, so no folder in the archive gives the code. Nested.ZIP
  // checks that the ending is matched without regard to case and that a loose file beside the one
  // skill folder is no obstacle.
  write_text(src / "top.zip", build_zip({{.name = "SKILL.md", .data = skill_md("top", "at the top")}}));
  write_text(src / "Nested.ZIP", build_zip({{.name = "beta/SKILL.md", .data = skill_md("beta", "b")},
                                            {.name = "README.txt", .data = "loose files do not matter"}}));
  write_package(src / "pkg.zip", "gamma");  // a folder named like an archive
  struct Case {
    fs::path source;
    std::string kind, code, staged_tail;
  };
  // The second case ends in a slash, for which filename() of a standard path is empty; the code
  // must be alpha all the same.
  const Case cases[] = {
      {src / "alpha", "directory", "alpha", "source/alpha"},
      {src / "alpha/", "directory", "alpha", "source/alpha"},
      {src / "top.zip", "zip", "top", "source/top"},
      {src / "Nested.ZIP", "zip", "beta", "source/beta"},
  };
  // Counts along with the previews: the validator runs exactly once per accepted source, so the
  // log holds 1, 2, 3 and then 4 lines.
  int runs = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source.string());
    auto preview = preview_skill_import(rig.resource_dir, rig.paths(), c.source.string());
    ASSERT_TRUE(preview) << preview.error();
    EXPECT_TRUE(is_valid_import_token(preview->import_token)) << preview->import_token;
    EXPECT_EQ(preview->source_kind, c.kind);
    EXPECT_EQ(preview->source_path, c.source.string());
    EXPECT_EQ(preview->skill_code, c.code);
    // The whole path is compared, which ties the token to its folder: for top.zip it is
    // installs_dir, the token and source/top.
    EXPECT_EQ(preview->staged_path,
              (rig.paths().installs_dir / preview->import_token / c.staged_tail).string());
    EXPECT_TRUE(preview->can_install);
    EXPECT_EQ(rig.validator_runs(), ++runs);
  }
  // The folder named pkg.zip holds a skill folder, not a skill: refused as a folder, not as a zip.
  EXPECT_EQ(error_of(preview_skill_import(rig.resource_dir, rig.paths(), (src / "pkg.zip").string())),
            kMessyCodeMessage);
}

// The sources here are refused before the validator is reached, and no staging folder may outlive
// the refusal.
TEST(ImportPreview, RefusalsLeaveNoStagingBehind) {
  ImportRig rig;
  TempDir src;
  write_text(src / "file.tar.gz", "x");
  write_text(src / "noext", "x");
  write_text(src / "junk.zip", "this is not a zip archive at all");
  write_text(src / "two.zip",
             build_zip({{.name = "a/SKILL.md", .data = "a"}, {.name = "b/SKILL.md", .data = "b"}}));
  // The harmless entry comes first, so a check made only while unpacking would already have
  // written s/SKILL.md by the time ../evil.txt is met.
  write_text(src / "evil.zip",
             build_zip({{.name = "s/SKILL.md", .data = "a"}, {.name = "../evil.txt", .data = "x"}}));
  // The explicit length 5 keeps the NUL: s, slash, a, NUL, b. Built from the literal alone, the
  // string would stop at s/a, which is a valid path.
  write_text(src / "nul.zip", build_zip({{.name = std::string("s/a\0b", 5), .data = "x"}}));
  write_package(src / "outer", "inner");
  write_package(src.path(), "linked");
  // linked and piped hold entries that are neither plain files nor folders. Following the link
  // would bring a file from outside into the skill, and reading the FIFO would wait for a writer.
  fs::create_symlink("/etc/passwd", src / "linked/passwd");
  write_package(src.path(), "piped");
  ASSERT_EQ(::mkfifo((src / "piped/fifo").c_str(), 0600), 0);
  const std::string zip_path = (src / "junk.zip").string();
  struct Case {
    std::string source;
    std::string error;
  };
  // The messages repeat the source as given, so the empty source leaves nothing after the colon.
  // The last case imports HOME itself: installs_dir lies inside it, so the copy would be written
  // into the very folder being copied.
  const Case cases[] = {
      {"", "Import source does not exist: "},
      {(src / "missing").string(), "Import source does not exist: " + (src / "missing").string()},
      {(src / "file.tar.gz").string(), "Unsupported import source " + (src / "file.tar.gz").string() +
                                           ". Only directories and .zip files are supported"},
      {(src / "noext").string(), "Unsupported import source " + (src / "noext").string() +
                                     ". Only directories and .zip files are supported"},
      {zip_path,
       "Failed to read zip archive " + zip_path + ": not a zip archive (no end of central directory record)"},
      {(src / "two.zip").string(), kMessyCodeMessage},
      {(src / "evil.zip").string(), "Zip entry contains an invalid path: ../evil.txt"},
      {(src / "nul.zip").string(), "Zip entry contains an invalid path: " + std::string("s/a\0b", 5)},
      {(src / "outer").string(), kMessyCodeMessage},
      {(src / "linked").string(), "Failed to copy import directory: " + (src / "linked/passwd").string() +
                                      " is not a regular file or folder"},
      {(src / "piped").string(), "Failed to copy import directory: " + (src / "piped/fifo").string() +
                                     " is not a regular file or folder"},
      {rig.home.home().string(), "Failed to copy import directory: " + rig.home.home().string() +
                                     " contains the import staging folder " +
                                     rig.paths().installs_dir.string()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(error_of(preview_skill_import(rig.resource_dir, rig.paths(), c.source)), c.error);
    // entry_count gives 0 for a missing folder as well, so this holds whether or not installs_dir
    // had been made before the refusal. Checking after each case ties a leftover to the source
    // that caused it.
    EXPECT_EQ(entry_count(rig.paths().installs_dir), 0u);
  }
  // The path in the archive climbs upwards, so the folder holding the archive is checked too.
  EXPECT_FALSE(fs::exists(src / "evil.txt"));
  EXPECT_EQ(rig.validator_runs(), 0);
}

// Every file below a folder, relative, sorted.
std::vector<std::string> files_below(const fs::path& root) {
  // Folders are skipped, so an empty one goes unnoticed. A missing root throws, as the iterator is
  // built without an error code. Sorting is needed because the order of a folder walk is
  // unspecified.
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (!entry.is_directory()) files.push_back(fs::relative(entry.path(), root).string());
  std::sort(files.begin(), files.end());
  return files;
}

// The three sources differ in where SKILL.md and the Finder files lie, yet must give the same two
// files. In the first archive __MACOSX is a second top-level folder, and counting it would break
// the rule of exactly one skill folder.
TEST(ImportPreview, LeavesOutWhatFinderAddsToZipsAndFolders) {
  ImportRig rig;
  TempDir src;
  // Finder's "Compress" of a skill folder: the folder on top beside the __MACOSX tree.
  write_text(src / "folder-on-top.zip",
             build_zip({{.name = "finder-skill/", .data = ""},
                        {.name = "finder-skill/SKILL.md", .data = skill_md("finder-skill", "d")},
                        {.name = "finder-skill/.DS_Store", .data = "ds"},
                        {.name = "finder-skill/scripts/run.sh", .data = "echo"},
                        {.name = "__MACOSX/", .data = ""},
                        {.name = "__MACOSX/finder-skill/._SKILL.md", .data = "ad"},
                        {.name = "__MACOSX/finder-skill/scripts/._run.sh", .data = "ad"}}));
  // Finder's "Compress" of the skill's files themselves: SKILL.md on top.
  write_text(src / "files-on-top.zip", build_zip({{.name = "SKILL.md", .data = skill_md("loose-skill", "d")},
                                                  {.name = ".DS_Store", .data = "ds"},
                                                  {.name = "scripts/run.sh", .data = "echo"},
                                                  {.name = "__MACOSX/._SKILL.md", .data = "ad"},
                                                  {.name = "__MACOSX/scripts/._run.sh", .data = "ad"}}));
  // A folder browsed in Finder and copied from a Mac volume.
  write_package(src.path(), "mac-folder",
                {{"scripts/run.sh", "echo"},
                 {".DS_Store", "ds"},
                 {"scripts/._run.sh", "ad"},
                 {"__MACOSX/._SKILL.md", "ad"}});
  struct Case {
    fs::path source;
    std::string code;
  };
  const Case cases[] = {
      {src / "folder-on-top.zip", "finder-skill"},
      {src / "files-on-top.zip", "loose-skill"},
      {src / "mac-folder", "mac-folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source.filename().string());
    auto preview = preview_skill_import(rig.resource_dir, rig.paths(), c.source.string());
    ASSERT_TRUE(preview) << preview.error();
    EXPECT_EQ(preview->skill_code, c.code);
    EXPECT_EQ(files_below(preview->staged_path), (std::vector<std::string>{"SKILL.md", "scripts/run.sh"}));
    // This looks at all of source rather than inside the skill: a __MACOSX tree left beside the
    // skill's folder would show only here.
    EXPECT_EQ(files_below(rig.paths().installs_dir / preview->import_token / "source"),
              (std::vector<std::string>{c.code + "/SKILL.md", c.code + "/scripts/run.sh"}));
  }
}

TEST(ImportPreview, NamesASkillAtTheTopOfAZipByItsFrontMatterOrFileName) {
  // In these names letters become lower case, a run of unusable characters becomes one hyphen, and
  // separators at the ends go. In My Skill (2) the space and opening bracket together give one
  // hyphen and the closing bracket none, hence my-skill-2. A single underscore stays while a
  // double one becomes a hyphen, and a name with nothing usable gives no code. The dot in v1.2 is
  // not taken for the start of a file ending.
  const std::pair<std::string, std::optional<std::string>> file_names[] = {
      {"my-skill", "my-skill"},
      {"My Skill (2)", "my-skill-2"},
      {"pdf_tools", "pdf_tools"},
      {"--Report--Writer--", "report-writer"},
      {"a__b", "a-b"},
      {"技能", std::nullopt},
      {"___", std::nullopt},
      {"v1.2", "v1-2"},
  };
  for (const auto& [name, code] : file_names) {
    SCOPED_TRACE(name);
    EXPECT_EQ(code_from_file_name(name), code);
  }

  ImportRig rig;
  TempDir src;
  struct Case {
    std::string file;
    std::string front_matter_name;
    std::string code;
  };
  const Case cases[] = {
      {"download.zip", "pdf-tools", "pdf-tools"},               // the front matter's name
      {"Report Writer.zip", "Report Writer", "report-writer"},  // not a code: the file name
      {"技能.zip", "技能", "source"},                           // neither: the staging folder's name
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    write_text(src / c.file, build_zip({{.name = "SKILL.md", .data = skill_md(c.front_matter_name, "d")},
                                        {.name = "scripts/run.sh", .data = "echo"}}));
    auto preview = preview_skill_import(rig.resource_dir, rig.paths(), (src / c.file).string());
    ASSERT_TRUE(preview) << preview.error();
    EXPECT_EQ(preview->skill_code, c.code);
    const fs::path source = rig.paths().installs_dir / preview->import_token / "source";
    // A skill that got a code has a folder of its own below source, such as source/pdf-tools.
    // Without one the files stay directly in source, which is why that folder's name serves as the
    // code.
    EXPECT_EQ(preview->staged_path, (c.code == "source" ? source : source / c.code).string());
    EXPECT_EQ(files_below(preview->staged_path), (std::vector<std::string>{"SKILL.md", "scripts/run.sh"}));
  }

  // Two such archives are two skills: installing the second neither conflicts with nor replaces
  // the first.
  write_text(src / "first.zip", build_zip({{.name = "SKILL.md", .data = skill_md("first-skill", "1")}}));
  write_text(src / "second.zip", build_zip({{.name = "SKILL.md", .data = skill_md("second-skill", "2")}}));
  for (const char* file : {"first.zip", "second.zip"}) {
    SCOPED_TRACE(file);
    auto preview = preview_skill_import(rig.resource_dir, rig.paths(), (src / file).string());
    ASSERT_TRUE(preview) << preview.error();
    // If both archives fell back to one shared code, the second would meet the first here as a
    // conflict. The replace flag is false as well, so a clash would fail the install rather than
    // overwrite the first skill.
    EXPECT_FALSE(preview->conflict.has_value());
    auto installed = install_skill_import(rig.resource_dir, rig.paths(), preview->import_token, false);
    ASSERT_TRUE(installed) << installed.error();
  }
  EXPECT_EQ(read_text(rig.paths().skills_dir / "first-skill/SKILL.md"), skill_md("first-skill", "1"));
  EXPECT_EQ(read_text(rig.paths().skills_dir / "second-skill/SKILL.md"), skill_md("second-skill", "2"));
}

TEST(ImportPreview, ReadsFolderNamesOfEveryEncodingAndKeepsPermissions) {
  ImportRig rig;
  TempDir src;
  // The mask belongs to the whole process and decides the mode of a new file: 0666 under 022 gives
  // 0644, the value expected below for entries without Unix bits. Fixing it makes the result
  // independent of the shell that starts the test.
  const mode_t old_mask = ::umask(022);
  struct Case {
    const char* name;
    std::string stored_folder;
    uint16_t made_by;
    std::string code;
  };
  // The stored names are raw bytes. BC BC, C4 DC and B0 FC are the three characters in GBK, and 82
  // is é in CP437. The first two cases share one made_by value, so it cannot tell the encodings
  // apart; the bytes themselves have to.
  const Case cases[] = {
      {"GBK from Windows' own zip tool", "\xBC\xBC\xC4\xDC\xB0\xFC", 0x0014, "技能包"},
      {"CP437", "caf\x82-skill", 0x0014, "café-skill"},
      {"UTF-8 from Info-ZIP", "café-skill", 0x031E, "café-skill"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path archive = src / (std::string(c.name) + ".zip");
    // The upper 16 bits of external_attributes hold the Unix mode: 0100644 is a plain file,
    // 0104755 an executable with the set-user-id bit. The front matter says x, which would be a
    // valid code, so the case also shows that the folder's name comes first.
    write_text(archive, build_zip({{.name = c.stored_folder + "/SKILL.md",
                                    .data = skill_md("x", "d"),
                                    .external_attributes = 0100644u << 16,
                                    .made_by = c.made_by},
                                   {.name = c.stored_folder + "/scripts/run.sh",
                                    .data = "#!/bin/sh\n",
                                    .external_attributes = 0104755u << 16,
                                    .made_by = c.made_by}}));
    auto preview = preview_skill_import(rig.resource_dir, rig.paths(), archive.string());
    ASSERT_TRUE(preview) << preview.error();
    EXPECT_EQ(preview->skill_code, c.code);
    // For example, 0x031E shifted right by 8 gives 3, so run.sh keeps 0755 without the set-user-id
    // bit. 0x0014 gives 0, so the stored mode is ignored and the file is a plain 0644.
    struct stat st {};
    ASSERT_EQ(::stat((fs::path(preview->staged_path) / "scripts/run.sh").c_str(), &st), 0);
    // Only a Unix-made entry keeps its bits, and never the set-id bit.
    EXPECT_EQ(st.st_mode & 07777, (c.made_by >> 8) == 3 ? 0755u : 0644u);
  }
  // A folder import keeps the executable bits too, without set-id bits.
  write_package(src.path(), "folder-skill", {{"scripts/run.sh", "#!/bin/sh\n"}});
  // The set-user-id bit goes on after the file is written, since writing to a file can clear it.
  fs::permissions(src / "folder-skill/scripts/run.sh", static_cast<fs::perms>(04755));
  auto preview = preview_skill_import(rig.resource_dir, rig.paths(), (src / "folder-skill").string());
  ::umask(old_mask);
  ASSERT_TRUE(preview) << preview.error();
  struct stat st {};
  ASSERT_EQ(::stat((fs::path(preview->staged_path) / "scripts/run.sh").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0755u);
}

TEST(ImportPreview, AFifoNamedLikeAnArchiveIsRefusedNotWaitedOn) {
  ImportRig rig;
  TempDir src;
  const fs::path fifo = src / "skill.zip";
  const auto release = vorendale::testing::make_fifo(fifo);
  std::string error;
  // Opening a FIFO for reading normally waits until a writer comes, so the preview has to learn
  // what skill.zip is without such an open. The call goes through finishes_within so that a wait
  // shows up as a failed expectation.
  EXPECT_TRUE(vorendale::testing::finishes_within(
      [&] { error = error_of(preview_skill_import(rig.resource_dir, rig.paths(), fifo.string())); }, 10,
      release));
  EXPECT_EQ(error, "Failed to open zip " + fifo.string() + ": not a regular file");
  EXPECT_EQ(entry_count(rig.paths().installs_dir), 0u);
}

TEST(ImportTokens, OnlyTheFormThePreviewIssuesIsAccepted) {
  ImportRig rig;
  // The stamped folders are made inside installs_dir, so the base folders come first.
  ASSERT_TRUE(rig.paths().ensure_base_dirs());
  std::set<std::string> made;
  // Folders made in quick succession can get the same time stamp. Their names must differ even so,
  // which the set shows by still holding five of them.
  for (int i = 0; i < 5; ++i) {
    auto dir = create_stamped_dir(rig.paths().installs_dir, kImportTokenPrefix);
    ASSERT_TRUE(dir) << dir.error();
    EXPECT_EQ(dir->parent_path(), rig.paths().installs_dir);
    EXPECT_TRUE(is_valid_import_token(dir->filename().string())) << *dir;
    made.insert(dir->filename().string());
  }
  EXPECT_EQ(made.size(), 5u);
  // An accepted token is the prefix, 17 digits and optionally a hyphen with more digits. Several
  // refused ones miss this narrowly: 16 digits, 16 digits and a letter, a hyphen with nothing
  // after it, a suffix of 1a. Those with slashes matter because the token becomes part of a path
  // below installs_dir and would lead out of it.
  for (const std::string token : {"", "../x", "skill-import-", "skill-import-2026121315000000",
                                  "skill-import-20261213150000000/../../x", "skill-import-20261213150000000-",
                                  "skill-import-20261213150000000-1a", "skill-import-2026121315000000x"}) {
    SCOPED_TRACE(token);
    EXPECT_FALSE(is_valid_import_token(token));
    // The form is checked before the disk is consulted: the message speaks of the token, whereas a
    // well-formed token without a folder gets the message about the staged source further down.
    EXPECT_EQ(error_of(load_prepared_import(rig.paths(), token)), "Invalid import token: " + token);
  }
  EXPECT_TRUE(is_valid_import_token("skill-import-20261213150000123-12"));
  // A token whose folder is gone reports the missing folder.
  EXPECT_TRUE(error_of(load_prepared_import(rig.paths(), "skill-import-20261213150000123"))
                  .starts_with("Failed to read staged import source: "));
}

TEST(ImportTokens, StaleStagingIsRemovedAfterADay) {
  ImportRig rig;
  const fs::path installs = rig.paths().installs_dir;
  // The folders separate the two conditions for removal, name and age: two old staging folders, a
  // recent one, and an old folder with an unrelated name. Only the first two meet both conditions.
  for (const char* name : {"skill-import-20200101000000000", "skill-remote-download-20200101000000000",
                           "skill-import-20261213150000123", "unrelated-folder"})
    write_text(installs / name / "f", "x");
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(25);
  // The times are set after the files are written, since adding an entry renews a folder's
  // modification time. At 25 hours against a limit of 24 these folders are past it by an hour,
  // while the one not listed keeps its present time.
  for (const char* name :
       {"skill-import-20200101000000000", "skill-remote-download-20200101000000000", "unrelated-folder"})
    fs::last_write_time(installs / name, old);
  remove_stale_staging(rig.paths(), std::chrono::hours(24));
  EXPECT_FALSE(fs::exists(installs / "skill-import-20200101000000000"));
  EXPECT_FALSE(fs::exists(installs / "skill-remote-download-20200101000000000"));
  EXPECT_TRUE(fs::exists(installs / "skill-import-20261213150000123"));  // recent
  EXPECT_TRUE(fs::exists(installs / "unrelated-folder"));                // not ours
}

// A code chosen in a rename follows a stricter rule than one taken from a package folder: a
// preview accepts café-skill as it stands, while the same accented letter is refused here.
TEST(ImportRename, AcceptsOnlyKebabAndSnakeCodes) {
  // a-_b passes although two separators meet, because they are of different kinds; a--b and a__b
  // in the refused list repeat the same one.
  for (const std::string code : {"my-skill", "my_skill", "a1", "a-_b", "x"})
    EXPECT_TRUE(is_valid_new_skill_code(code));
  ImportRig rig;
  for (const std::string code :
       {"", "My-Skill", "-a", "a_", "a--b", "a__b", "a b", "caf\xc3\xa9", "../a", "a/b"}) {
    SCOPED_TRACE(code);
    EXPECT_FALSE(is_valid_new_skill_code(code));
    // Nothing is staged under this token, yet the message is about the code, so the code is
    // checked before the staged files are looked for. That keeps ../a and a/b from ever becoming
    // part of a path.
    EXPECT_EQ(error_of(rename_skill_import_preview(rig.resource_dir, rig.paths(),
                                                   "skill-import-20261213150000123", code)),
              "Invalid skill code " + code + ". Expected lowercase kebab-case");
  }
}

TEST(ImportRename, RenamesAndTheTopLevelSkillStaysInstallable) {
  ImportRig rig;
  TempDir src;
  // Neither the front matter's name nor the file name gives a code: the skill stays "source".
  write_text(src / "技能.zip", build_zip({{.name = "SKILL.md", .data = skill_md("Top", "at the top")}}));
  auto preview = preview_skill_import(rig.resource_dir, rig.paths(), (src / "技能.zip").string());
  ASSERT_TRUE(preview) << preview.error();
  const fs::path import_dir = rig.paths().installs_dir / preview->import_token;
  // The skill already occupies import_dir/source, so its present code is refused as a new one,
  // just like the name of any other folder in the way.
  EXPECT_EQ(
      error_of(rename_skill_import_preview(rig.resource_dir, rig.paths(), preview->import_token, "source")),
      "Target staged skill directory already exists: " + (import_dir / "source").string());

  auto renamed =
      rename_skill_import_preview(rig.resource_dir, rig.paths(), preview->import_token, "my-skill");
  ASSERT_TRUE(renamed) << renamed.error();
  EXPECT_EQ(renamed->skill_code, "my-skill");
  // The result describes the staged copy and no longer the zip: the kind is prepared and the
  // source path is the staging folder.
  EXPECT_EQ(renamed->source_kind, "prepared");
  EXPECT_EQ(renamed->source_path, (import_dir / "source").string());
  // The path in this message shows where the files went: down into source/my-skill, the layout a
  // preview makes for a skill that has a code. The token has not changed, so the install below
  // finds the renamed skill by it.
  EXPECT_EQ(
      error_of(rename_skill_import_preview(rig.resource_dir, rig.paths(), preview->import_token, "my-skill")),
      "Target staged skill directory already exists: " + (import_dir / "source/my-skill").string());

  auto installed = install_skill_import(rig.resource_dir, rig.paths(), preview->import_token, false);
  ASSERT_TRUE(installed) << installed.error();
  EXPECT_EQ(installed->imported_skill.code, "my-skill");
  // SKILL.md is compared with its first text: the rename changes the folder's name, and the front
  // matter still says Top.
  EXPECT_EQ(read_text(rig.paths().skills_dir / "my-skill/SKILL.md"), skill_md("Top", "at the top"));
}

TEST(ImportInstall, InstallsStampsJournalsAndCleansUp) {
  ImportRig rig;
  TempDir src;
  // The package brings private data of its own. With no earlier copy of the skill there is nothing
  // to keep in its place, so the data is installed as it came.
  write_package(src.path(), "alpha", {{".skilldata/own.json", "{}"}});
  auto preview = preview_skill_import(rig.resource_dir, rig.paths(), (src / "alpha").string());
  ASSERT_TRUE(preview) << preview.error();
  auto installed = install_skill_import(rig.resource_dir, rig.paths(), preview->import_token, false);
  ASSERT_TRUE(installed) << installed.error();
  const SkillRegistryEntry& entry = installed->imported_skill;
  EXPECT_EQ(entry.code, "alpha");
  EXPECT_EQ(entry.source_type, "external_imported");
  EXPECT_EQ(entry.validation.level, "low");
  // Both times must be the same value: the install records the validation and the update as one
  // event.
  EXPECT_EQ(entry.last_validated_at, entry.updated_at);
  EXPECT_EQ(codes_of(installed->skills), std::vector<std::string>{"alpha"});
  EXPECT_EQ(read_text(rig.paths().skills_dir / "alpha/.skilldata/own.json"), "{}");
  // A finished install leaves nothing to tidy up later, neither the staging folder nor a backup.
  EXPECT_EQ(entry_count(rig.paths().installs_dir), 0u);
  EXPECT_EQ(entry_count(rig.paths().backups_dir), 0u);
  // The preview's report serves the install's evaluation and the refresh's validation of the new
  // skill: the staged files did not change.
  EXPECT_EQ(rig.validator_runs(), 1);
  const auto lines = read_lines(rig.paths().transaction_log_path);
  // The last two lines are checked in order, the refresh before the install, so an install is
  // journalled only after the registry has taken it in. The size check guards lines.size() - 2,
  // which would wrap around for a shorter log.
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(json::Json::parse(lines[lines.size() - 2]).at("type"), "refresh_registry");
  const auto last = json::Json::parse(lines.back());
  EXPECT_EQ(last.at("type"), "install_import");
  EXPECT_EQ(last.at("skillCodes"), json::Json::array({"alpha"}));
  // The token is used up.
  EXPECT_TRUE(error_of(install_skill_import(rig.resource_dir, rig.paths(), preview->import_token, true))
                  .starts_with("Failed to read staged import source: "));
}

// The install judges the staged files as they are when it runs: the preview's report is taken only
// while they are unchanged, and a change of any kind has the validator run again.
TEST(ImportInstall, RunsTheValidatorAgainOnlyWhenTheStagedFilesChanged) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& staged)> change;
    int runs;  // preview and install together
    std::string error;
  };
  // notes and NOTES are both five bytes long and the old modification time is put back, so size
  // and time match the previewed file. A comparison of those two alone would take the preview's
  // report for a file it never judged.
  const auto same_size_same_mtime = [](const fs::path& staged) {
    const auto mtime = fs::last_write_time(staged / "notes.txt");
    write_text(staged / "notes.txt", "NOTES");
    fs::last_write_time(staged / "notes.txt", mtime);
  };
  const std::string blocked =
      "Skill alpha is blocked from installation: Skill completeness validation failed";
  // runs is 1 when the preview's report still counts and 2 when the install has to judge again.
  // Reading a file may move its access time, which must not count as a change. A new file in lib
  // adds nothing to the top folder itself, so the comparison has to go down the tree.
  const Case cases[] = {
      {"unchanged", [](const fs::path&) {}, 1, ""},
      {"read only", [](const fs::path& staged) { (void)read_text(staged / "notes.txt"); }, 1, ""},
      {"same size, modification time put back", same_size_same_mtime, 2, ""},
      {"file added", [](const fs::path& staged) { write_text(staged / "more.txt", "x"); }, 2, ""},
      {"file added in a sub-folder", [](const fs::path& staged) { write_text(staged / "lib/more.txt", "x"); },
       2, ""},
      {"file removed", [](const fs::path& staged) { fs::remove(staged / "notes.txt"); }, 2, ""},
      {"permissions changed",
       [](const fs::path& staged) {
         fs::permissions(staged / "notes.txt", fs::perms::owner_exec, fs::perm_options::add);
       },
       2, ""},
      {"now blocked", [](const fs::path& staged) { write_text(staged / "BLOCKED", ""); }, 2, blocked},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new rig per case starts the run log at zero. It also leaves no alpha installed from the
    // case before, which would be a conflict as the replace flag is false.
    ImportRig rig;
    TempDir src;
    write_package(src.path(), "alpha", {{"notes.txt", "notes"}, {"lib/code.py", "print(1)"}});
    auto preview = preview_skill_import(rig.resource_dir, rig.paths(), (src / "alpha").string());
    ASSERT_TRUE(preview) << preview.error();
    EXPECT_EQ(rig.validator_runs(), 1);
    // The change falls between preview and install and touches the staged copy; the package in src
    // stays as it was.
    c.change(preview->staged_path);
    auto installed = install_skill_import(rig.resource_dir, rig.paths(), preview->import_token, false);
    EXPECT_EQ(rig.validator_runs(), c.runs);
    // In the blocked case the preview passed and BLOCKED appeared afterwards, so the refusal comes
    // from the second report and not from the one already stored.
    if (c.error.empty())
      EXPECT_TRUE(installed) << installed.error();
    else
      EXPECT_EQ(error_of(installed), c.error);
  }
}

// A rename changes what the validator judges (it compares the skill's name with its folder's):
// the renamed skill is judged afresh, and that report serves the install.
TEST(ImportRename, JudgesTheRenamedSkillOnceMore) {
  ImportRig rig;
  TempDir src;
  write_package(src.path(), "alpha");
  auto preview = preview_skill_import(rig.resource_dir, rig.paths(), (src / "alpha").string());
  ASSERT_TRUE(preview) << preview.error();
  auto renamed = rename_skill_import_preview(rig.resource_dir, rig.paths(), preview->import_token, "beta");
  ASSERT_TRUE(renamed) << renamed.error();
  // One run was for alpha and one for beta. The count is still 2 after the install, which goes by
  // the preview's token because a rename keeps it.
  EXPECT_EQ(rig.validator_runs(), 2);
  auto installed = install_skill_import(rig.resource_dir, rig.paths(), preview->import_token, false);
  ASSERT_TRUE(installed) << installed.error();
  EXPECT_EQ(installed->imported_skill.code, "beta");
  EXPECT_EQ(rig.validator_runs(), 2);
}

// There are three grounds for refusal: a validator that says no, a code in use without leave to
// replace it, and a pinned skill. The first and the last pass true for replace, so a missing flag
// cannot be what stops them.
TEST(ImportInstall, RefusalsChangeNothing) {
  ImportRig rig;
  TempDir src;
  write_package(src.path(), "blocked", {{"BLOCKED", ""}});
  write_package(src.path(), "taken");
  write_package(src.path(), "skill-creator");
  write_package(rig.paths().skills_dir, "taken");
  // The pin lives in the registry entry of the installed skill; the package in src carries no sign
  // of it. The install therefore has to consult the registry before it replaces anything.
  auto pinned = make_entry("skill-creator", "active", rig.home.home(), rig.paths().skills_dir);
  pinned.is_pinned = true;
  write_registry(rig.paths(),
                 {pinned, make_entry("taken", "active", rig.home.home(), rig.paths().skills_dir)});
  write_package(rig.paths().skills_dir, "skill-creator");
  struct Case {
    const char* code;
    bool replace;
    std::string error;
  };
  const Case cases[] = {
      {"blocked", true, "Skill blocked is blocked from installation: Skill completeness validation failed"},
      {"taken", false, "Skill taken 已存在，可选择替换安装"},
      {"skill-creator", true,
       "Skill skill-creator is blocked from installation: Skill skill-creator "
       "已存在且已锁定，不支持直接替换"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    auto preview = preview_skill_import(rig.resource_dir, rig.paths(), (src / c.code).string());
    // The preview succeeds even for a skill that cannot be installed, and the refusal comes from
    // the install.
    ASSERT_TRUE(preview) << preview.error();
    // The preview changes folders itself by staging files, so the snapshot is taken after it and
    // holds only the install to account.
    const std::string before = tree_snapshot(rig.paths().root_dir);
    EXPECT_EQ(error_of(install_skill_import(rig.resource_dir, rig.paths(), preview->import_token, c.replace)),
              c.error);
    EXPECT_EQ(tree_snapshot(rig.paths().root_dir), before);
  }
}

TEST(ImportInstall, ReplacingADisabledSkillKeepsItsPrivateData) {
  ImportRig rig;
  TempDir src;
  // The installed copy and the new package both have .skilldata/secret.json with different text,
  // so the test shows which of them wins. The installed copy lies in the inactive folder, which
  // makes the replacement cross from one folder to the other.
  write_package(rig.paths().inactive_skills_dir, "alpha", {{".skilldata/secret.json", "old secret"}});
  write_registry(rig.paths(),
                 {make_entry("alpha", "inactive", rig.home.home(), rig.paths().inactive_skills_dir)});
  write_package(src.path(), "alpha", {{"v2.txt", "new"}, {".skilldata/secret.json", "package default"}});
  auto preview = preview_skill_import(rig.resource_dir, rig.paths(), (src / "alpha").string());
  ASSERT_TRUE(preview) << preview.error();
  ASSERT_TRUE(preview->conflict);
  auto installed = install_skill_import(rig.resource_dir, rig.paths(), preview->import_token, true);
  ASSERT_TRUE(installed) << installed.error();
  EXPECT_EQ(read_text(rig.paths().skills_dir / "alpha/v2.txt"), "new");
  // The package's files are new while the private data comes from the old copy. What a package
  // ships under .skilldata counts only when there is nothing older to keep.
  EXPECT_EQ(read_text(rig.paths().skills_dir / "alpha/.skilldata/secret.json"), "old secret");
  // The skill was disabled and is active after the replacement, so the inactive copy must not stay
  // behind as a second one.
  EXPECT_FALSE(fs::exists(rig.paths().inactive_skills_dir / "alpha"));
  EXPECT_EQ(entry_count(rig.paths().backups_dir), 0u);
  EXPECT_EQ(last_transaction_type(rig.paths()), "install_import");
}

TEST(ImportInstall, AFailedRefreshPutsTheReplacedSkillAndRegistryBack) {
  ImportRig rig;
  TempDir src;
  write_package(rig.paths().skills_dir, "alpha", {{".skilldata/secret.json", "old secret"}});
  write_registry(rig.paths(), {make_entry("alpha", "active", rig.home.home(), rig.paths().skills_dir)});
  write_package(src.path(), "alpha", {{"v2.txt", "new"}});
  auto preview = preview_skill_import(rig.resource_dir, rig.paths(), (src / "alpha").string());
  ASSERT_TRUE(preview) << preview.error();
  const std::string skills_before = tree_snapshot(rig.paths().skills_dir);
  const std::string registry_before = read_text(rig.paths().registry_path);
  // Broken only after the preview, so the install gets as far as placing the new files and fails
  // in the refresh that follows.
  rig.break_manifest();
  const std::string error =
      error_of(install_skill_import(rig.resource_dir, rig.paths(), preview->import_token, true));
  // Only the start of the message is fixed, since the rest tells why the refresh failed. This
  // start shows that the install had passed the moves, so there was something to undo.
  EXPECT_TRUE(error.starts_with("Failed to refresh skill registry after install: ")) << error;
  // The new v2.txt must be gone and the old private data back; one comparison covers both.
  EXPECT_EQ(tree_snapshot(rig.paths().skills_dir), skills_before);
  EXPECT_EQ(read_text(rig.paths().registry_path), registry_before);
  EXPECT_EQ(entry_count(rig.paths().backups_dir), 0u);
}

// A code so long that the backup folder's name fits but the private-data folder's name does not
// (the file system's 255-byte limit) makes the second move fail: the first is undone.
TEST(ImportInstall, AFailedPrivateDataMovePutsTheReplacedSkillBack) {
  ImportRig rig;
  TempDir src;
  const std::string code = "linked";
  // The replaced skill is a link to a folder whose private data holds the backups folder: the
  // skill (the link) moves aside, its private data cannot move into itself.
  const fs::path real = write_package(src / "real", code, {{".skilldata/secret.json", "old secret"}});
  fs::create_directories(real / ".skilldata/aside");
  fs::create_directories(rig.paths().skills_dir);
  fs::create_directory_symlink(real, rig.paths().skills_dir / code);
  // The link has to be in place before the first call that makes the base folders, or a real
  // folder would already have this name and creating the link would throw.
  fs::create_directory_symlink(real / ".skilldata/aside", rig.paths().backups_dir);
  write_package(src.path(), code, {{"v2.txt", "new"}});
  auto preview = preview_skill_import(rig.resource_dir, rig.paths(), (src / code).string());
  ASSERT_TRUE(preview) << preview.error();
  // tree_snapshot lists a link without going into it, so the first part shows that the link is
  // back but not what it leads to. The second part walks the real folder, where the private data
  // lies.
  const std::string before = tree_snapshot(rig.paths().root_dir) + tree_snapshot(real);
  const std::string error =
      error_of(install_skill_import(rig.resource_dir, rig.paths(), preview->import_token, true));
  EXPECT_TRUE(error.starts_with("Failed to preserve skill data ")) << error;
  // Invalid argument is the system's text for EINVAL, which a rename gives when a folder would
  // move into its own sub-folder. Checking it shows that the failure is the one arranged above.
  EXPECT_TRUE(error.ends_with(": Invalid argument")) << error;
  EXPECT_EQ(tree_snapshot(rig.paths().root_dir) + tree_snapshot(real), before);
}

TEST(ImportUninstall, AFailedSecondMoveMovesTheFirstBack) {
  ImportRig rig;
  const std::string code = "both";
  write_package(rig.paths().skills_dir, code);
  // The extra file brings the folder aside into being, which the backups link needs as its target.
  write_package(rig.paths().inactive_skills_dir, code, {{"aside/keep", "x"}});
  // The backups folder lies inside the inactive copy: the active copy moves aside, the inactive
  // copy cannot move into itself.
  fs::create_directories(rig.paths().root_dir);
  fs::create_directory_symlink(rig.paths().inactive_skills_dir / code / "aside", rig.paths().backups_dir);
  // The remaining base folders are made now, so that a folder created during the uninstall does
  // not show up as a difference in the snapshots.
  ASSERT_TRUE(rig.paths().ensure_base_dirs());
  const std::string before = tree_snapshot(rig.paths().root_dir);
  const std::string error = error_of(uninstall_skill(rig.resource_dir, rig.paths(), code));
  // The message names the inactive copy as the one that failed. The equal snapshot then shows that
  // the active copy, moved first, is back in its place.
  EXPECT_EQ(error, "Failed to stage skill " + code + " for uninstall from " +
                       (rig.paths().inactive_skills_dir / code).string() + ": Invalid argument");
  EXPECT_EQ(tree_snapshot(rig.paths().root_dir), before);
}

TEST(ImportUninstall, RemovesLongCodesAndFoldersWhoseNamesAreNotUtf8) {
  ImportRig rig;
  // At 255 characters there is no room for a prefix or a time stamp, so a backup cannot be named
  // by adding something to the full code.
  const std::string long_code(255, 'b');  // the longest folder name there is
  write_package(rig.paths().skills_dir, long_code, {{".skilldata/a", "1"}});
  write_package(rig.paths().inactive_skills_dir, long_code);
  // Replacing it backs it up under a name that fits as well.
  TempDir src;
  write_package(src.path(), long_code);
  auto preview = preview_skill_import(rig.resource_dir, rig.paths(), (src / long_code).string());
  ASSERT_TRUE(preview) << preview.error();
  auto replaced = install_skill_import(rig.resource_dir, rig.paths(), preview->import_token, true);
  ASSERT_TRUE(replaced) << replaced.error();
  // The old private data is still there, so keeping it through a replacement also works with a
  // name of this length.
  EXPECT_EQ(read_text(rig.paths().skills_dir / long_code / ".skilldata/a"), "1");

  write_package(rig.paths().skills_dir, "caf\xE9");  // Latin-1, as an old archive tool wrote it
  write_package(rig.paths().skills_dir, "twin\xE8");
  write_package(rig.paths().skills_dir, "twin\xE9");  // both read as "twin\uFFFD"
  auto listed = refresh_registry(rig.resource_dir, rig.paths(), std::nullopt);
  ASSERT_TRUE(listed) << listed.error();
  // Codes are text in UTF-8, so a byte that is not valid there becomes U+FFFD, the three bytes EF
  // BF BD. The listed code therefore differs from the folder's real name, which ends in the single
  // byte E9.
  const std::string cafe = "caf\xEF\xBF\xBD", twin = "twin\xEF\xBF\xBD";
  const auto listed_codes = codes_of(*listed);
  ASSERT_EQ(std::count(listed_codes.begin(), listed_codes.end(), cafe), 1);

  // The uninstall is given the code as listed, not the folder's bytes. Joining that code to
  // skills_dir would name a folder that does not exist, so the real one has to be found by
  // comparing the names as they read.
  for (const std::string& code : {long_code, cafe}) {
    // The length stands in for the name in a failure message: 255 for the long code and 6 for the
    // other.
    SCOPED_TRACE(code.size());
    auto left = uninstall_skill(rig.resource_dir, rig.paths(), code);
    ASSERT_TRUE(left) << left.error();
    const auto left_codes = codes_of(*left);
    EXPECT_EQ(std::count(left_codes.begin(), left_codes.end(), code), 0);
  }
  EXPECT_FALSE(fs::exists(rig.paths().skills_dir / long_code));
  EXPECT_FALSE(fs::exists(rig.paths().inactive_skills_dir / long_code));
  EXPECT_FALSE(fs::exists(rig.paths().skills_dir / "caf\xE9"));
  EXPECT_EQ(entry_count(rig.paths().backups_dir), 0u);

  // Two folders that read alike: the command fails and names why; nothing is removed.
  const std::string before = tree_snapshot(rig.paths().root_dir);
  // Both twin folders give the same code, so nothing tells which one is meant, and picking one
  // could remove the wrong skill.
  EXPECT_EQ(error_of(uninstall_skill(rig.resource_dir, rig.paths(), twin)),
            "Skill " + twin + " matches more than one folder in " + rig.paths().skills_dir.string() +
                "; rename them to tell them apart");
  EXPECT_EQ(tree_snapshot(rig.paths().root_dir), before);
}

TEST(ImportUninstall, RemovesEveryFolderOfTheSkillAndJournals) {
  ImportRig rig;
  write_package(rig.paths().skills_dir, "alpha");
  write_package(rig.paths().inactive_skills_dir, "alpha");
  write_package(rig.paths().skills_dir, "beta");
  // The registry lists alpha only as active. The inactive copy has no entry of its own and must go
  // all the same, or the skill would turn up again later.
  write_registry(rig.paths(), {make_entry("alpha", "active", rig.home.home(), rig.paths().skills_dir),
                               make_entry("beta", "active", rig.home.home(), rig.paths().skills_dir)});
  auto left = uninstall_skill(rig.resource_dir, rig.paths(), "alpha");
  ASSERT_TRUE(left) << left.error();
  // The uninstalled skill leaves the list; it is not kept as "missing".
  ASSERT_EQ(codes_of(*left), (std::vector<std::string>{"beta"}));
  // The stored registry is read back, because the returned list alone would not show that the
  // change was saved.
  ASSERT_EQ(codes_of(registry_store::load_registry(rig.paths())->skills), (std::vector<std::string>{"beta"}));
  EXPECT_FALSE(fs::exists(rig.paths().skills_dir / "alpha"));
  EXPECT_FALSE(fs::exists(rig.paths().inactive_skills_dir / "alpha"));
  EXPECT_EQ(entry_count(rig.paths().backups_dir), 0u);
  const auto last = json::Json::parse(read_lines(rig.paths().transaction_log_path).back());
  EXPECT_EQ(last.at("type"), "uninstall_skill");
  EXPECT_EQ(last.at("skillCodes"), json::Json::array({"alpha"}));

  // A folder the registry does not list is removed too, journalled with no codes.
  write_package(rig.paths().skills_dir, "stray");
  ASSERT_TRUE(uninstall_skill(rig.resource_dir, rig.paths(), "stray"));
  EXPECT_FALSE(fs::exists(rig.paths().skills_dir / "stray"));
  EXPECT_EQ(json::Json::parse(read_lines(rig.paths().transaction_log_path).back()).at("skillCodes"),
            json::Json::array());

  // A skill whose folder went some other way keeps the "missing" rule until it is uninstalled.
  fs::remove_all(rig.paths().skills_dir / "beta");
  auto refreshed = refresh_registry(rig.resource_dir, rig.paths(), std::nullopt);
  ASSERT_TRUE(refreshed) << refreshed.error();
  ASSERT_EQ(codes_of(*refreshed), (std::vector<std::string>{"beta"}));
  EXPECT_EQ(refreshed->front().status, "missing");
  // There is no folder left to move, but the registry entry is enough for the uninstall to
  // succeed. beta was the last skill, so the list is empty. A code with neither entry nor folder
  // is refused, as the ghost case in RefusalsChangeNothing shows.
  auto none = uninstall_skill(rig.resource_dir, rig.paths(), "beta");
  ASSERT_TRUE(none) << none.error();
  EXPECT_TRUE(none->empty());
}

TEST(ImportUninstall, AnUninstalledSkillImportsAgainWithoutConflict) {
  ImportRig rig;
  TempDir src;
  write_package(src.path(), "alpha");
  // The second round is the one that matters: an entry, a folder or a missing status left over
  // from the first would turn up as a conflict or an inconsistency.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    auto preview = preview_skill_import(rig.resource_dir, rig.paths(), (src / "alpha").string());
    ASSERT_TRUE(preview) << preview.error();
    EXPECT_FALSE(preview->conflict.has_value());
    auto installed = install_skill_import(rig.resource_dir, rig.paths(), preview->import_token, false);
    ASSERT_TRUE(installed) << installed.error();
    // Registry and folders are compared twice per round, once with alpha installed and once with
    // it gone, since either operation could leave the two in disagreement.
    auto report = consistency::inspect_registry_consistency(rig.paths());
    ASSERT_TRUE(report) << report.error();
    EXPECT_TRUE(report->is_consistent);
    ASSERT_TRUE(uninstall_skill(rig.resource_dir, rig.paths(), "alpha"));
    report = consistency::inspect_registry_consistency(rig.paths());
    ASSERT_TRUE(report) << report.error();
    EXPECT_TRUE(report->is_consistent) << report->issues.size();
  }
}

TEST(ImportUninstall, RefusalsChangeNothing) {
  ImportRig rig;
  // skill-validator has a folder here and skill-creator has none, yet both get the same refusal,
  // so these codes are refused whether or not they are installed.
  write_package(rig.paths().skills_dir, "skill-validator");
  write_package(rig.paths().skills_dir, "alpha");
  write_text(rig.paths().registry_path, "{ unreadable");  // the pinned codes are refused all the same
  ASSERT_TRUE(rig.paths().ensure_base_dirs());
  // All of HOME is compared rather than root_dir alone, since codes such as .. or ../skills point
  // outside the folder they are joined to. alpha is a bystander that has to survive each attempt.
  const std::string before = tree_snapshot(rig.home.home());
  struct Case {
    std::string code;
    std::string error;
  };
  // Joined to skills_dir, the empty code and the single dot would mean that folder itself and the
  // double dot its parent. /tmp would replace the path altogether, as an absolute path does in a
  // join. The explicit length 3 keeps the NUL in the last code, which would otherwise be a plain
  // a.
  const Case cases[] = {
      {"skill-validator", "Skill skill-validator does not support uninstall and can only be disabled"},
      {"skill-creator", "Skill skill-creator does not support uninstall and can only be disabled"},
      {"ghost", "Skill ghost is not installed"},
      {"", "Invalid skill code: "},
      {".", "Invalid skill code: ."},
      {"..", "Invalid skill code: .."},
      {"../skills", "Invalid skill code: ../skills"},
      {"/tmp", "Invalid skill code: /tmp"},
      {std::string("a\0b", 3), "Invalid skill code: " + std::string("a\0b", 3)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(error_of(uninstall_skill(rig.resource_dir, rig.paths(), c.code)), c.error);
    EXPECT_EQ(tree_snapshot(rig.home.home()), before);
  }
}

TEST(ImportUninstall, AFailedRefreshMovesTheFoldersBack) {
  ImportRig rig;
  // The two copies hold different files, so a copy put back into the wrong folder would change the
  // snapshot as surely as a lost one.
  write_package(rig.paths().skills_dir, "alpha", {{".skilldata/a", "1"}});
  write_package(rig.paths().inactive_skills_dir, "alpha", {{"old", "2"}});
  write_registry(rig.paths(), {make_entry("alpha", "active", rig.home.home(), rig.paths().skills_dir)});
  ASSERT_TRUE(rig.paths().ensure_base_dirs());
  const std::string before = tree_snapshot(rig.paths().root_dir);
  // The manifest belongs to the resource folder, so breaking it leaves the snapshot valid. The
  // uninstall then fails in its refresh, when both folders have already been moved aside.
  rig.break_manifest();
  const std::string error = error_of(uninstall_skill(rig.resource_dir, rig.paths(), "alpha"));
  EXPECT_TRUE(error.starts_with("Failed to refresh skill registry after uninstall: ")) << error;
  EXPECT_EQ(tree_snapshot(rig.paths().root_dir), before);
}

}  // namespace
}  // namespace vorendale::skills_registry::importer
