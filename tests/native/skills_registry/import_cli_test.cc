/*
 * Takes one skill package through the import commands as a command-line caller would, reading JSON
 * from stdout and errors from stderr. Preview returns a token, and rename and install refer to the
 * package by that token alone, so the steps must run in this order. Requests that must be refused
 * follow, and at the end the installs folder has to be empty.
 */
#include <gtest/gtest.h>

#include "import_rig.h"
#include "zip_builder.h"

namespace vorendale::skills_registry::importer {
namespace {

using namespace skills_registry::testing;
using vorendale::testing::build_zip;

// Commands may succeed without printing anything, which is read as JSON null. A failed exit code
// is recorded with its stderr, but the function still goes on to parse the output.
json::Json ok(const process::RunOutput& ran) {
  EXPECT_EQ(ran.exit_code, 0) << ran.stderr_text;
  return json::Json::parse(ran.stdout_text.empty() ? "null" : ran.stdout_text);
}

// The import commands run end to end through the command table, headless.
TEST(ImportCli, PreviewRenameInstallAndUninstall) {
  ImportRig rig;
  TempDir src;
  write_text(src / "pkg.zip",
             build_zip({{.name = "SKILL.md", .data = skill_md("cli", "through the command table")}}));
  const json::Json preview = ok(
      invoke_cli(rig, "preview_skill_import", json::Json{{"sourcePath", (src / "pkg.zip").string()}}.dump()));
  ASSERT_TRUE(preview.is_object());
  EXPECT_EQ(preview.at("skillCode"), "cli");  // SKILL.md at the top: named by its front matter
  EXPECT_EQ(preview.at("sourceKind"), "zip");
  const std::string token = preview.at("importToken");

  const json::Json renamed =
      ok(invoke_cli(rig, "rename_skill_import_preview",
                    json::Json{{"importToken", token}, {"newSkillCode", "cli-skill"}}.dump()));
  EXPECT_EQ(renamed.at("skillCode"), "cli-skill");

  // Only the token is passed, so the installed code shows that the rename was stored with the
  // preview.
  const json::Json installed = ok(invoke_cli(
      rig, "install_skill_import", json::Json{{"importToken", token}, {"replaceExisting", false}}.dump()));
  EXPECT_EQ(installed.at("importedSkill").at("code"), "cli-skill");
  EXPECT_EQ(installed.at("importedSkill").at("sourceType"), "external_imported");
  EXPECT_TRUE(installed.at("installedAt").is_string());
  EXPECT_TRUE(fs::exists(rig.paths().skills_dir / "cli-skill/SKILL.md"));

  const json::Json left = ok(invoke_cli(rig, "uninstall_installed_skill", R"({"skillCode":"cli-skill"})"));
  EXPECT_TRUE(left.is_array());
  EXPECT_FALSE(fs::exists(rig.paths().skills_dir / "cli-skill"));

  struct Case {
    const char* command;
    const char* args;
    std::string error;  // the whole text, or its start
  };
  const Case refusals[] = {
      {"uninstall_installed_skill", R"({"skillCode":"skill-validator"})",
       "Skill skill-validator does not support uninstall and can only be disabled\n"},
      {"uninstall_installed_skill", R"({"skillCode":"../skills"})", "Invalid skill code: ../skills\n"},
      {"install_skill_import", R"({"importToken":"../../x","replaceExisting":true})",
       "Invalid import token: ../../x\n"},
      {"install_remote_skill", R"({"packageUrl":"  ","expectedVersion":null})", "Package URL is required\n"},
      {"install_remote_skill", R"({"packageUrl":"file:///etc/passwd"})",
       "Failed to download remote skill package: "},
  };
  for (const auto& c : refusals) {
    SCOPED_TRACE(c.args);
    const auto ran = invoke_cli(rig, c.command, c.args);
    EXPECT_EQ(ran.exit_code, 1);
    // Four of the expected texts end in a newline and so cover the whole message. The download
    // error is checked only by its start.
    EXPECT_TRUE(ran.stderr_text.starts_with(c.error)) << ran.stderr_text;
    EXPECT_TRUE(ran.stdout_text.empty());
  }
  // Neither the finished install nor the refused ones may leave working files behind.
  EXPECT_EQ(entry_count(rig.paths().installs_dir), 0u);
}

}  // namespace
}  // namespace vorendale::skills_registry::importer
