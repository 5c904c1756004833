/*
 * Checks the step that makes .claude/skills in the home folder a symlink to the skills folder in
 * the data folder. Each test arranges what stands at the link path, runs setup_skills_link with
 * its output captured, and then compares the printed lines and the resulting link. An existing
 * symlink is replaced or kept, whereas a real folder or file is moved aside, since it may hold the
 * user's own work. The step returns no status to the tests, so a failure shows as a line on stderr
 * and a missing link.
 */
#include "lib/skills_link.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "startup_fixtures.h"

namespace vorendale::testing {
namespace {

// What the link step prints after its three opening lines; {skills}, {link}, {other} and {gone} stand
// for the sandbox's paths.
struct LinkCase {
  const char* name;
  std::function<void(const Sandbox&)> arrange;
  std::vector<std::string> want_out;
  std::vector<std::string> want_err;
  bool want_link;
};

// Lets the case table name paths that exist only once a Sandbox is made. For example, "{link} ->
// {skills}" becomes the two absolute paths joined by the arrow.
std::string fill(std::string text, const Sandbox& box) {
  const std::pair<std::string, std::string> names[] = {
      {"{skills}", (box.data_dir() / "skills").string()},
      {"{link}", (box.home / ".claude" / "skills").string()},
      {"{other}", (box.root / "other").string()},
      {"{gone}", (box.root / "gone").string()},
  };
  for (const auto& [name, value] : names) {
    // The search restarts from the beginning after each replacement, so repeated placeholders are
    // filled too. It ends because a sandbox path does not contain the placeholder it replaces.
    for (auto at = text.find(name); at != std::string::npos; at = text.find(name))
      text.replace(at, name.size(), value);
  }
  return text;
}

TEST(SkillsLink, MakesTheAgentFolderPointAtOurSkills) {
  const LinkCase cases[] = {
      {"fresh",
       [](const Sandbox& box) { fs::create_directories(box.home / ".claude"); },
       {"[Skills] Created {skills}", "[Skills] ✅ Created symlink: {link} -> {skills}"},
       {},
       true},
      {"already correct",
       [](const Sandbox& box) {
         fs::create_directories(box.data_dir() / "skills");
         fs::create_directories(box.home / ".claude");
         // The target is written with a trailing slash, so recognizing it as correct takes more
         // than comparing the two path texts.
         fs::create_directory_symlink(box.data_dir() / "skills/", box.home / ".claude" / "skills");
       },
       {"[Skills] Mapping already configured correctly"},
       {},
       true},
      {"old symlink",
       [](const Sandbox& box) {
         fs::create_directories(box.data_dir() / "skills");
         fs::create_directories(box.root / "other");
         fs::create_directories(box.home / ".claude");
         fs::create_directory_symlink(box.root / "other", box.home / ".claude" / "skills");
       },
       {"[Skills] Removing old symlink pointing to {other}",
        "[Skills] ✅ Created symlink: {link} -> {skills}"},
       {},
       true},
      {"dangling symlink",
       [](const Sandbox& box) {
         fs::create_directories(box.data_dir() / "skills");
         fs::create_directories(box.home / ".claude");
         // The target is never created. A plain existence test follows the link and reports
         // nothing there, so the step has to look at the link itself to find and remove it.
         fs::create_directory_symlink(box.root / "gone", box.home / ".claude" / "skills");
       },
       {"[Skills] Removing old symlink pointing to {gone}", "[Skills] ✅ Created symlink: {link} -> {skills}"},
       {},
       true},
      {"no ~/.claude",
       [](const Sandbox& box) { fs::create_directories(box.data_dir() / "skills"); },
       {},
       {"[Skills] Failed to create symlink: No such file or directory"},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox box;
    c.arrange(box);
    CapturedOutput output;
    setup_skills_link();
    output.stop();
    // These three lines are expected in each case, even in the one that fails later.
    std::vector<std::string> want_out = {"[Skills] Setting up directory mapping...",
                                         fill("[Skills]   Vorendale: {skills}", box),
                                         fill("[Skills]   Claude:    {link}", box)};
    for (const auto& line : c.want_out) want_out.push_back(fill(line, box));
    std::vector<std::string> want_err;
    for (const auto& line : c.want_err) want_err.push_back(fill(line, box));
    EXPECT_EQ(output.out_lines(), want_out);
    EXPECT_EQ(output.err_lines(), want_err);
    const auto link = box.home / ".claude" / "skills";
    EXPECT_EQ(fs::is_symlink(link), c.want_link);
    // Checks that the link resolves to the right folder, not just that it exists. Skipped for the
    // failing case, where there is no link to resolve.
    if (c.want_link) {
      EXPECT_TRUE(fs::equivalent(link, box.data_dir() / "skills"));
    }
  }
}

TEST(SkillsLink, RealFolderOrFileAtTheLinkPathIsBackedUp) {
  // Both kinds of real entry must be kept under a new name; the folder case also shows that nested
  // content moves along.
  for (bool folder : {true, false}) {
    SCOPED_TRACE(folder ? "folder" : "plain file");
    Sandbox box;
    const auto claude = box.home / ".claude";
    if (folder) {
      write_text(claude / "skills" / "mine" / "SKILL.md", "my skill");
    } else {
      write_text(claude / "skills", "a file");
    }
    CapturedOutput output;
    setup_skills_link();
    output.stop();
    std::vector<fs::path> backups;
    for (const auto& entry : fs::directory_iterator(claude)) {
      if (entry.path().filename().string().starts_with("skills.backup.")) backups.push_back(entry.path());
    }
    ASSERT_EQ(backups.size(), 1u);
    // The time in the name varies, so the length is compared: 8 digits, an underscore and 6 digits
    // after "skills.backup.".
    EXPECT_EQ(backups[0].filename().string().size(), std::string("skills.backup.20250314_093005").size());
    EXPECT_EQ(read_text(folder ? backups[0] / "mine" / "SKILL.md" : backups[0]),
              folder ? "my skill" : "a file");
    const auto out = output.out_lines();
    // Three opening lines, then the created skills folder, the backup and the new symlink make
    // six, which puts the backup at index 4.
    ASSERT_EQ(out.size(), 6u);
    EXPECT_EQ(out[4], "[Skills] Backing up existing directory to " + backups[0].string());
    EXPECT_TRUE(fs::is_symlink(claude / "skills"));
  }
}

}  // namespace
}  // namespace vorendale::testing
