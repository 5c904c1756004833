/*
 * Checks how the bundled Python is located, verified and used to install the skills' requirements,
 * with small shell scripts in place of the real programs. Each test builds its own resource
 * folder, creates a manager from it and compares both the result and the captured console lines.
 * The install tests share the fake runtime, whose log shows which pip calls succeeded.
 */
#include "python_env/python_env_manager.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "fake_runtime.h"
#include "test_support.h"

namespace vorendale::testing {
namespace {

TEST(PythonEnvManager, PathsAreJoinsOfTheResourceFolder) {
  // This folder need not exist: the paths are joined without looking at the disk.
  const auto manager = PythonEnvManager::from_resource_dir("/app/resources");
  EXPECT_EQ(manager.get_python_path(), "/app/resources/python/bin/python3");
  EXPECT_EQ(manager.pip_path(), "/app/resources/python/bin/pip3");
  EXPECT_EQ(manager.python_home(), "/app/resources/python");
}

TEST(PythonEnvManager, VerifyNamesWhatIsMissingOrBroken) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& bin)> arrange;
    std::string want;  // {bin} is the runtime's bin folder
  };
  // Each case breaks one thing and leaves what is checked before it in order. With no files at
  // all, it is the missing Python that gets reported, not the missing pip.
  const Case cases[] = {
      {"no python", [](const fs::path&) {}, "Python executable not found at \"{bin}/python3\""},
      {"no pip", [](const fs::path& bin) { write_script(bin / "python3", "echo Python 3\n"); },
       "pip executable not found at \"{bin}/pip3\""},
      {"python fails",
       [](const fs::path& bin) {
         write_script(bin / "python3", "exit 1\n");
         write_script(bin / "pip3", "echo pip\n");
       },
       "Failed to execute Python"},
      {"python cannot start",
       [](const fs::path& bin) {
         // Plain text cannot be started at all, which gives a different message from a script that
         // starts and exits with 1.
         write_text(bin / "python3", "not a program");
         write_script(bin / "pip3", "echo pip\n");
       },
       "Failed to get Python version"},
      {"pip fails",
       [](const fs::path& bin) {
         write_script(bin / "python3", "echo Python 3\n");
         write_script(bin / "pip3", "exit 2\n");
       },
       "Failed to execute pip"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir resources;
    const auto bin = resources / "python" / "bin";
    fs::create_directories(bin);
    c.arrange(bin);
    CapturedOutput output;
    auto verified = PythonEnvManager::from_resource_dir(resources.path()).verify();
    // Capturing ends before the checks, so that gtest's own failure output is not swallowed.
    output.stop();
    ASSERT_FALSE(verified);
    std::string want = c.want;
    // The temporary folder's name is known only at run time, so the five characters of "{bin}" are
    // replaced here.
    if (auto at = want.find("{bin}"); at != std::string::npos) want.replace(at, 5, bin.string());
    EXPECT_EQ(verified.error(), want);
  }
}

TEST(PythonEnvManager, InstallsEachSkillAndLeavesOutTheOnesThatFail) {
  TempDir root;
  write_fake_runtime(root / "resources");
  const auto skills = root / "skills";
  // Four entries cover the outcomes: "alpha" installs, "broken-one" makes the fake pip fail,
  // "plain" has no requirements and still counts as installed, and the loose file is not a folder
  // and is passed over.
  write_text(skills / "alpha" / "requirements.txt", "requests\n");
  write_text(skills / "broken-one" / "requirements.txt", "broken\n");
  write_text(skills / "plain" / "SKILL.md", "no requirements");
  write_text(skills / "loose-file.txt", "ignored");
  const auto manager = PythonEnvManager::from_resource_dir(root / "resources");

  CapturedOutput output;
  auto installed = manager.install_all_skills(skills);
  output.stop();
  ASSERT_TRUE(installed);
  // Folders are listed in no fixed order, so the names are sorted before comparing. For the same
  // reason the middle output lines are searched for, and just the first and last are checked by
  // position.
  std::sort(installed->begin(), installed->end());
  EXPECT_EQ(*installed, (std::vector<std::string>{"alpha", "plain"}));

  const auto out = output.out_lines();
  EXPECT_EQ(out.front(), fmt::format("Scanning Skills directory: \"{}\"", skills.string()));
  EXPECT_EQ(out.back(), "✓ Installed dependencies for 2 Skills");
  for (const char* line : {"Installing requirements for alpha...", "  ✓ Dependencies installed for alpha",
                           "Installing requirements for broken-one..."}) {
    EXPECT_NE(std::find(out.begin(), out.end(), line), out.end()) << line;
  }
  // One failing skill gives one warning with pip's own error text, and the call as a whole still
  // succeeds.
  EXPECT_EQ(output.err_lines(),
            (std::vector<std::string>{
                "⚠️  Failed to install \"broken-one\": pip install failed for broken-one: "
                "ERROR: No matching distribution found for broken"}));
  // The fake pip logs PYTHONHOME and its arguments after a successful install. The single line
  // proves that PYTHONHOME was set and that "plain" caused no install.
  EXPECT_EQ(read_text(root / "resources" / "python" / "installs.log"),
            fmt::format("{} install --quiet --no-warn-script-location -r {}\n",
                        (root / "resources" / "python").string(),
                        (skills / "alpha" / "requirements.txt").string()));
}

TEST(PythonEnvManager, EmptyOrMissingSkillsFolder) {
  TempDir root;
  write_fake_runtime(root / "resources");
  const auto manager = PythonEnvManager::from_resource_dir(root / "resources");
  fs::create_directories(root / "empty");
  {
    CapturedOutput output;
    auto installed = manager.install_all_skills(root / "empty");
    output.stop();
    ASSERT_TRUE(installed);
    EXPECT_TRUE(installed->empty());
    // An empty folder prints the scanning line but no closing count.
    EXPECT_EQ(output.out_lines(), (std::vector<std::string>{fmt::format("Scanning Skills directory: \"{}\"",
                                                                        (root / "empty").string())}));
  }
  {
    CapturedOutput output;
    auto installed = manager.install_all_skills(root / "missing");
    output.stop();
    ASSERT_TRUE(installed);
    // A missing folder is no error either: the call succeeds, and its warning goes to standard
    // output in place of the scanning line.
    EXPECT_EQ(output.out_lines(),
              (std::vector<std::string>{fmt::format("⚠️  Skills directory does not exist: \"{}\"",
                                                    (root / "missing").string())}));
  }
}

}  // namespace
}  // namespace vorendale::testing
