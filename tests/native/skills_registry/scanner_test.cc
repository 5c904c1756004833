/*
 * Checks how SKILL.md front matter is read and how the skill folders are scanned. The first tests
 * feed text or a single folder to the parser and compare the named values with the raw object; the
 * later ones lay out active and inactive folders in a fresh HOME and run scan_skill_dirs. A scan
 * succeeds even when some skills are broken: their problems come back in metadata_errors beside
 * the records, and codes found in both roots come back in duplicates.
 */
#include "skills_registry/scanner.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "skills_fixture.h"

namespace vorendale::skills_registry {
namespace {

using namespace testing;
using scanner::parse_skill_metadata;

TEST(FrontMatter, ReadsNamedValuesFromTheFirstAndRawFromTheLastOccurrence) {
  struct Case {
    const char* name;
    std::string text;
    std::optional<std::string> name_value;
    std::optional<std::string> version;
    // Scalars stay text here, so `version: 2` is expected as the string "2", not as a number.
    json::Json raw;
  };
  // With `name: a` before `name: b`, the named value is "a" but raw keeps "b". The opening line
  // may have blanks around it, yet a byte-order mark or a title before it means there is no block
  // at all. A missing closing line is accepted, and the block then runs to the end of the text. An
  // empty value gives "" rather than nullopt, so present and absent stay distinct.
  const Case cases[] = {
      {"first and last occurrence",
       "---\nname: a\nname: b\ndescription: d\n---\nbody: x\n",
       "a",
       std::nullopt,
       {{"description", "d"}, {"name", "b"}}},
      {"a nested value counts for a named value absent at the top",
       "---\nmetadata:\n  version: 2\n---\n",
       std::nullopt,
       "2",
       {{"metadata", {{"version", "2"}}}}},
      {"quotes are YAML's: a closing single quote inside double quotes stays",
       "---\nname: \"it's'\"\n---\n",
       "it's'",
       std::nullopt,
       {{"name", "it's'"}}},
      {"single-quoted value", "---\nname: 'a: b'\n---\n", "a: b", std::nullopt, {{"name", "a: b"}}},
      {"no closing line", "---\nname: a\nversion: 3\n", "a", "3", {{"name", "a"}, {"version", "3"}}},
      {"carriage returns",
       "---\r\nname: a\r\nversion: 1\r\n---\r\n",
       "a",
       "1",
       {{"name", "a"}, {"version", "1"}}},
      {"title instead of a block", "# Title\nname: a\n", std::nullopt, std::nullopt, json::Json::object()},
      {"byte-order mark", "\xEF\xBB\xBF---\nname: a\n---\n", std::nullopt, std::nullopt,
       json::Json::object()},
      {"empty file", "", std::nullopt, std::nullopt, json::Json::object()},
      {"empty value is present", "---\nname:\n---\n", "", std::nullopt, {{"name", ""}}},
      {"blank key", "---\n: v\n\n---\n", std::nullopt, std::nullopt, {{"", "v"}}},
      {"opening line with blanks", "  ---  \nname: a\n---\n", "a", std::nullopt, {{"name", "a"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto metadata = parse_skill_metadata(c.text);
    EXPECT_EQ(metadata.name, c.name_value);
    EXPECT_EQ(metadata.version, c.version);
    EXPECT_EQ(metadata.raw, c.raw);
  }
}

// The same table drives the validator script's reader (front_matter_test.py), so the program and
// the validator read one SKILL.md alike.
TEST(FrontMatter, ReadsTheBlockAsYamlLikeTheValidator) {
  const auto cases = json::Json::parse(read_text(
      vorendale::testing::source_dir() / "tests/native/skills_registry/fixtures/front_matter_cases.json"));
  // Null in the table stands for an absent value, which must not compare equal to an empty string.
  const auto text = [](const json::Json& value) {
    return value.is_null() ? std::nullopt : std::optional(value.get<std::string>());
  };
  // An empty table would let the loop pass without checking anything.
  ASSERT_FALSE(cases.empty());
  for (const auto& c : cases) {
    SCOPED_TRACE(c["case"].get<std::string>());
    const auto metadata = parse_skill_metadata(c["text"].get<std::string>());
    EXPECT_EQ(metadata.name, text(c["name"]));
    EXPECT_EQ(metadata.description, text(c["description"]));
    EXPECT_EQ(metadata.version, text(c["version"]));
    EXPECT_EQ(metadata.category, text(c["category"]));
    EXPECT_EQ(metadata.raw, c["raw"]);
  }
}

TEST(FrontMatter, ABlockYamlCannotReadMakesTheSkillBroken) {
  SkillsHome home;
  ASSERT_TRUE(home.paths.ensure_base_dirs());
  // The second ": " in `Use when: asked` is not allowed in an unquoted YAML value, so the whole
  // block fails to parse. The folded description of the next skill is valid and must not be
  // reported.
  write_skill(home.paths.skills_dir, "colon", "---\nname: colon\ndescription: Use when: asked\n---\n");
  write_skill(home.paths.skills_dir, "block", "---\nname: block\ndescription: >-\n  Folded\n  text\n---\n");
  auto scan = scanner::scan_skill_dirs(home.paths);
  ASSERT_TRUE(scan) << scan.error();
  ASSERT_EQ(scan->metadata_errors.size(), 1u);
  EXPECT_EQ(scan->metadata_errors[0].code, "colon");
  EXPECT_EQ(scan->metadata_errors[0].message, "SKILL.md frontmatter is missing or invalid");
}

TEST(FrontMatter, ReadingAFolderFailsOnlyWhenSkillMdCannotBeRead) {
  TempDir dir;
  auto missing = scanner::read_skill_metadata(dir.path());
  ASSERT_FALSE(missing);
  EXPECT_TRUE(missing.error().starts_with("Failed to read " + (dir.path() / "SKILL.md").string() + ": "));

  // The byte 0xFF cannot occur in UTF-8, so this file exists but still counts as unreadable, with
  // the same error prefix as a missing one.
  write_text(dir / "SKILL.md", "---\nname: \xff\n---\n");
  auto invalid = scanner::read_skill_metadata(dir.path());
  ASSERT_FALSE(invalid);
  EXPECT_TRUE(invalid.error().starts_with("Failed to read ")) << invalid.error();
}

TEST(Scanner, ListsEveryFolderAndRecordsMetadataErrorsAndDuplicates) {
  SkillsHome home;
  ASSERT_TRUE(home.paths.ensure_base_dirs());
  const auto& active = home.paths.skills_dir;
  const auto& inactive = home.paths.inactive_skills_dir;
  write_skill(active, "good", skill_md("Good", "works"));
  write_skill(active, "titled", "# Title only\n");
  write_skill(active, "no-name", skill_md("", "d"));
  // The quotes keep the two blanks as the value, and a blank description is reported as missing,
  // just like the empty name above.
  write_skill(active, "no-description", "---\nname: n\ndescription: \"  \"\n---\n");
  // Without a SKILL.md the folder still gets a record; the failed read appears among the errors.
  fs::create_directories(active / "empty");
  write_skill(active, ".hidden", skill_md("Hidden", "d"));
  // Neither this file nor the link below may become a record, even though the link leads to a
  // valid skill folder.
  write_text(active / "plain-file", "x");
  fs::create_directory_symlink(active / "good", active / "link");
  write_skill(active, "twice", skill_md("Twice", "d"));
  write_skill(inactive, "twice", skill_md("Twice", "d"));
  write_skill(inactive, "off", skill_md("Off", "d"));

  auto scan = scanner::scan_skill_dirs(home.paths);
  ASSERT_TRUE(scan) << scan.error();
  std::vector<std::string> records;
  for (const auto& r : scan->records) records.push_back(r.status + ":" + r.code);
  // Directory iteration has no fixed order, so the records are sorted before they are compared.
  std::sort(records.begin(), records.end());
  EXPECT_EQ(records, (std::vector<std::string>{"active:.hidden", "active:empty", "active:good",
                                               "active:no-description", "active:no-name", "active:titled",
                                               "active:twice", "inactive:off", "inactive:twice"}));
  // The active folder is listed first.
  EXPECT_EQ(scan->records.front().status, "active");
  // The two checks use the scan's own order, which the sorted copy above no longer shows.
  EXPECT_EQ(scan->records.back().status, "inactive");

  std::vector<std::string> errors;
  for (const auto& e : scan->metadata_errors) errors.push_back(e.code + " " + e.message);
  std::sort(errors.begin(), errors.end());
  ASSERT_EQ(errors.size(), 4u);
  // Compared as a prefix because the reason for the failed read follows the path.
  EXPECT_TRUE(errors[0].starts_with("empty Failed to read " + (active / "empty" / "SKILL.md").string()));
  EXPECT_EQ(errors[1], "no-description SKILL.md frontmatter is missing required field: description");
  EXPECT_EQ(errors[2], "no-name SKILL.md frontmatter is missing required field: name");
  EXPECT_EQ(errors[3], "titled SKILL.md frontmatter is missing or invalid");

  // Being a duplicate removes nothing: both "twice" folders are also among the nine records above.
  ASSERT_EQ(scan->duplicates.size(), 1u);
  EXPECT_EQ(scan->duplicates[0].code, "twice");
  EXPECT_EQ(scan->duplicates[0].active_path, active / "twice");
  EXPECT_EQ(scan->duplicates[0].inactive_path, inactive / "twice");
}

TEST(Scanner, MissingRootsGiveAnEmptyScan) {
  SkillsHome home;
  // ensure_base_dirs() has not been called, so the skill folders do not exist; that must count as
  // nothing to list, not as an error.
  auto scan = scanner::scan_skill_dirs(home.paths);
  ASSERT_TRUE(scan) << scan.error();
  EXPECT_TRUE(scan->records.empty());
  EXPECT_TRUE(scan->duplicates.empty());
  EXPECT_TRUE(scan->metadata_errors.empty());
}

}  // namespace
}  // namespace vorendale::skills_registry
