// Initialisation from templates and the choice of the path to open.
#include <sys/stat.h>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "private_config_fixture.h"
#include "skills_registry/private_config_init.h"

namespace vorendale::skills_registry {
namespace {

using namespace testing;
using private_config::init_private_config;
using private_config::resolve_private_config_open_path;

// Each declared pair stands for one outcome: copied, kept because the target exists, kept because
// a folder has the target's name, skipped because the template is missing, and copied from outside
// the storage folder.
TEST(PrivateConfigInit, CopiesMissingTargetsFromTheirTemplatesOnce) {
  // Templates are named relative to the storage folder, so "../templates/b.json" lies in the
  // install folder, which is still inside the skill. Blanks after the commas are ignored.
  ConfigSkill skill(
      Declaration{{"private-config-template-files",
                   "a.json=a.example.json, kept.json=kept.example.json, dir.json=x.example.json, "
                   "lost.json=missing.example.json, b.json=../templates/b.json"}});
  skill.write_config("a.example.json", R"({"a":1})");
  skill.write_config("kept.example.json", R"({"new":true})");
  skill.write_config("kept.json", R"({"mine":true})");
  skill.write_config("x.example.json", "{}");
  fs::create_directories(skill.storage() / "dir.json");
  write_text(skill.install_dir() / "templates/b.json", R"({"b":2})");
  ::chmod((skill.storage() / "a.example.json").c_str(), 0600);

  auto first = init_private_config(skill.entry, skill.home.home());
  ASSERT_TRUE(first) << first.error();
  const std::string storage = "~/.vorendale/skills/demo/.skilldata/";
  EXPECT_EQ(first->skill_code, "demo");
  // Only files that were really copied are listed, in declared order; the skipped pairs cause no
  // error.
  EXPECT_EQ(first->initialized_files, (std::vector<std::string>{storage + "a.json", storage + "b.json"}));
  // No required files are declared, so the first template target that exists is the one to open.
  EXPECT_EQ(first->opened_path, storage + "a.json");
  EXPECT_EQ(first->private_config.status, "invalid") << "no form definition";
  EXPECT_EQ(read_text(skill.storage() / "a.json"), R"({"a":1})");
  EXPECT_EQ(read_text(skill.storage() / "b.json"), R"({"b":2})");
  EXPECT_EQ(read_text(skill.storage() / "kept.json"), R"({"mine":true})");
  EXPECT_TRUE(fs::is_directory(skill.storage() / "dir.json"));
  EXPECT_FALSE(fs::exists(skill.storage() / "lost.json"));
  // The template was set to 0600 above, and the copy has to carry that mode over so that a private
  // file does not become readable to others.
  EXPECT_EQ(fs::status(skill.storage() / "a.json").permissions(), fs::perms(0600));

  // On the second run the targets exist, so nothing is copied, yet the path to open is still
  // given.
  auto second = init_private_config(skill.entry, skill.home.home());
  ASSERT_TRUE(second) << second.error();
  EXPECT_TRUE(second->initialized_files.empty());
  EXPECT_EQ(second->opened_path, first->opened_path);
  const std::string reply = json::dump_compact(to_json(*second));
  EXPECT_TRUE(reply.starts_with(
      R"({"skillCode":"demo","openedPath":"~/.vorendale/skills/demo/.skilldata/a.json","initializedFiles":[],)"))
      << reply;
}

TEST(PrivateConfigInit, ANotRequiredSkillGetsItsStateAndNothingIsCreated) {
  ConfigSkill skill(Declaration{{"private-config-required", "off"}});
  // Even with a relative install path the call succeeds, because the skill needs no private
  // configuration.
  skill.entry.install_path = "relative/demo";
  auto result = init_private_config(skill.entry, skill.home.home());
  ASSERT_TRUE(result) << result.error();
  const std::string reply = json::dump_compact(to_json(*result));
  // The absent path is written as null and the empty list as [], so both keys are present in the
  // reply.
  EXPECT_TRUE(reply.starts_with(
      R"({"skillCode":"demo","openedPath":null,"initializedFiles":[],"privateConfig":{"required":false,)"))
      << reply;
  EXPECT_FALSE(fs::exists(skill.storage()));
}

// The template exists, but the target's folder "sub" does not and is not created, which is the
// reason the message ends with.
TEST(PrivateConfigInit, ACopyThatCannotBeMadeNamesTargetAndTemplate) {
  ConfigSkill skill(Declaration{{"private-config-template-files", "sub/a.json=a.example.json"}});
  skill.write_config("a.example.json", "{}");
  auto result = init_private_config(skill.entry, skill.home.home());
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), fmt::format("Failed to initialize {} from {}: No such file or directory",
                                        (skill.storage() / "sub/a.json").string(),
                                        (skill.storage() / "a.example.json").string()));
}

TEST(PrivateConfigOpenPath, PrefersRequiredFilesThenTemplateTargetsThenTheFolder) {
  struct Case {
    const char* name;
    std::vector<const char*> existing;  // files of the storage folder; "" for the folder alone
    const char* want;                   // relative to the storage folder; "" for the folder
  };
  // Declared order decides within a group, and a required file beats a template target, so r2.json
  // wins over t1.json. Files that are not declared, such as other.json, are ignored. "../up.json"
  // exists inside the skill folder and is therefore not refused, but it lies outside the storage
  // folder and is passed over.
  const Case cases[] = {
      {"required file first", {"r2.json", "t1.json"}, "r2.json"},
      {"first existing required file in declared order", {"r1.json", "r2.json"}, "r1.json"},
      {"template target", {"t2.json", "other.json"}, "t2.json"},
      {"the folder", {""}, ""},
      {"nothing exists: still the folder", {}, ""},
      {"a required file outside the storage folder is never chosen", {"../up.json"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ConfigSkill skill(Declaration{{"private-config-required-files", "../up.json, r1.json, r2.json"},
                                  {"private-config-template-files", "t1.json=x, t2.json=y"}});
    for (const char* name : c.existing) {
      // An empty name stands for the folder alone, which must exist without any file in it.
      if (*name == '\0') {
        fs::create_directories(skill.storage());
      } else {
        skill.write_config(name, "{}");
      }
    }
    auto path = resolve_private_config_open_path(skill.entry, skill.home.home());
    ASSERT_TRUE(path) << path.error();
    // The folder is compared without joining the empty name, since that would add a trailing
    // separator and make the paths unequal.
    EXPECT_EQ(*path, *c.want ? skill.storage() / c.want : skill.storage());
  }
}

TEST(PrivateConfigOpenPath, NotRequiredSkillsOpenTheDefaultFolder) {
  // "/etc" would be refused for a skill that requires configuration; here the declared folder is
  // disregarded and the default one is returned.
  ConfigSkill skill(Declaration{{"private-config-required", "no"}, {"private-config-storage-dir", "/etc"}});
  EXPECT_EQ(resolve_private_config_open_path(skill.entry, skill.home.home()), skill.storage());
}

// Both services must refuse with the same message, and neither may have created the storage folder
// by then.
TEST(PrivateConfigInitAndOpen, RefuseNamesLeavingTheSkillFolderBeforeTouchingAnything) {
  struct Case {
    const char* name;
    Declaration declaration;
    std::string bad;  // the path named, relative to the install folder unless absolute
  };
  // A storage folder is resolved against the install folder, while template and file names are
  // resolved against the storage folder, which is why their expected paths begin with
  // ".skilldata/". One ".." stays inside the skill; "../../y.json" leaves it. An absolute name is
  // taken as it stands.
  const Case cases[] = {
      {"absolute storage folder",
       {{"private-config-storage-dir", "/tmp/vorendale-outside"}},
       "/tmp/vorendale-outside"},
      {"storage folder climbing out", {{"private-config-storage-dir", "data/../../x"}}, "data/../../x"},
      {"template target",
       {{"private-config-template-files", "../../../x.json=t.json"}},
       ".skilldata/../../../x.json"},
      {"template", {{"private-config-template-files", "x.json=/etc/passwd"}}, "/etc/passwd"},
      {"required file", {{"private-config-required-files", "../../y.json"}}, ".skilldata/../../y.json"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ConfigSkill skill(c.declaration);
    // Joined without being normalised, because the message repeats the path with its ".." parts.
    const fs::path bad = c.bad.starts_with("/") ? fs::path(c.bad) : skill.install_dir() / c.bad;
    const std::string want = fmt::format("Private config path {} is outside the skill folder {}",
                                         bad.string(), skill.install_dir().string());
    EXPECT_EQ(init_private_config(skill.entry, skill.home.home()).error(), want);
    EXPECT_EQ(resolve_private_config_open_path(skill.entry, skill.home.home()).error(), want);
    // Holds for the rows with a proper storage folder too: one bad file name is enough to stop its
    // creation.
    EXPECT_FALSE(fs::exists(skill.storage()));
    EXPECT_FALSE(fs::exists("/tmp/vorendale-outside"));
  }
}

}  // namespace
}  // namespace vorendale::skills_registry
