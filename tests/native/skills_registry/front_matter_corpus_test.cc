// The fuzz corpus of SKILL.md texts (tests/fuzz/corpus/front_matter) read by the program and by the
// validator script's reader: both find the same top-level keys and the same four named values.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "common/json.h"
#include "common/process.h"
#include "skills_registry/scanner.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using vorendale::json::Json;

// For each corpus file: {"keys": [...], "name": ..., ...} as validate.py reads it.
constexpr const char* kReadAll = R"(
import importlib.util, json, os, sys
sys.dont_write_bytecode = True
module_spec = importlib.util.spec_from_file_location("validate", sys.argv[1])
validate = importlib.util.module_from_spec(module_spec)
module_spec.loader.exec_module(validate)
out = {}
for name in sorted(os.listdir(sys.argv[2])):
    with open(os.path.join(sys.argv[2], name), "rb") as f:
        text = f.read().decode("utf-8", "replace")
    m = validate.read_front_matter(text)
    out[name] = {"keys": sorted(m["raw"]), **{k: m[k] for k in ("name", "description", "version", "category")}}
print(json.dumps(out))
)";

// Python loads validate.py as a module and prints what its reader finds in each corpus file; the
// program then parses the same files and must agree. A difference would let a skill pass the
// validator and be read otherwise once installed.
TEST(FrontMatterCorpus, TheValidatorReadsTheSameKeysAsTheProgram) {
  const fs::path source = vorendale::testing::source_dir();
  const fs::path corpus = source / "tests/fuzz/corpus/front_matter";
  // With -c, the two paths that follow the program text arrive as sys.argv[1] and sys.argv[2]. The
  // -I and -S options keep the user's Python settings and site packages out of the run.
  auto ran = vorendale::process::run(
      {"python3", "-I", "-S", "-c", kReadAll,
       (source / "resources/skills-builtin/skill-validator/scripts/validate.py").string(), corpus.string()});
  ASSERT_TRUE(ran.has_value()) << ran.error();
  ASSERT_TRUE(ran->success()) << ran->stderr_text;
  const Json validator = Json::parse(ran->stdout_text);
  // The loop below runs once per reported file, so without this check an empty corpus would pass
  // unnoticed.
  ASSERT_GT(validator.size(), 5u);

  // Maps null to nullopt, so an absent value stays distinct from an empty string.
  const auto text = [](const Json& value) {
    return value.is_null() ? std::nullopt : std::optional(value.get<std::string>());
  };
  for (const auto& [name, want] : validator.items()) {
    SCOPED_TRACE(name);
    const auto metadata = vorendale::skills_registry::scanner::parse_skill_metadata(
        vorendale::testing::read_text(corpus / name));
    Json keys = Json::array();
    for (const auto& [key, value] : metadata.raw.items()) keys.push_back(key);
    // Arrays compare in order and the script sorts its keys, so raw must yield its keys sorted as
    // well.
    EXPECT_EQ(keys, want["keys"]);
    EXPECT_EQ(metadata.name, text(want["name"]));
    EXPECT_EQ(metadata.description, text(want["description"]));
    EXPECT_EQ(metadata.version, text(want["version"]));
    EXPECT_EQ(metadata.category, text(want["category"]));
  }
}

}  // namespace
