/*
 * Checks the JSON codecs of the skill records: registry, manifest, validator report and private
 * configuration form. sample_registry supplies typed records that are written, compared with fixed
 * text and read back; valid_entry turns the first of them into free-form JSON, which the rule
 * tests damage one key at a time. The last test sends raw text through several readers by way of
 * small adapters that reduce each result to "ok" or its error. The expected strings fix the file
 * format and the wording of errors, so a change to either shows up here.
 */
#include "skills_registry/types.h"

#include <gtest/gtest.h>

#include "skills_fixture.h"
#include "skills_registry/bootstrap.h"
#include "skills_registry/private_config.h"
#include "skills_registry/validator.h"

namespace vorendale::skills_registry {
namespace {

using testing::read_text;
using testing::TempDir;
using testing::write_text;

// Two entries covering every field: one without private configuration (key left out), one with.
SkillRegistry sample_registry() {
  SkillRegistryEntry plain;
  plain.id = plain.code = "paper-summary";
  plain.name = "Paper \"summary\"";
  // The tab, the control character and the backslash, with the quotes in the name, each need an
  // escape in JSON, so the golden file covers the escaping too.
  plain.description = "tab\there, control \x01 and a back\\slash";
  plain.version = "1.2.0";
  plain.status = "active";
  plain.source_type = "external_imported";
  plain.tags = {"自建"};
  plain.install_path = "~/.vorendale/skills/paper-summary";
  // last_validated_at, category and backup_path stay unset in this entry, while the second one
  // sets them all.
  plain.created_at = plain.installed_at = plain.updated_at = "2026-12-13T14:40:00.123+00:00";
  plain.validation = {20, "medium", "Initialized from local skill directory"};
  // Given with "value" first, but the written text is expected to have "type" first.
  plain.dependency_info = {true, {json::Json{{"value", "pandas"}, {"type", "requires-python-packages"}}}};
  plain.metadata_raw = json::Json::object();
  // Added as name, description, category; the writer's output is expected in alphabetical order,
  // which the IPC test checks.
  plain.metadata_raw["name"] = "Paper \"summary\"";
  plain.metadata_raw["description"] = "d";
  plain.metadata_raw["category"] = "写作";

  SkillRegistryEntry configured;
  configured.id = configured.code = "skill-creator";
  configured.name = "skill-creator";
  configured.version = "1.0.0";
  configured.status = "inactive";
  configured.source_type = "builtin";
  configured.is_base_skill = configured.is_pinned = true;
  configured.category = "基础工具";
  configured.tags = {"基础"};
  configured.install_path = "~/.vorendale/inactive-skills/skill-creator";
  configured.backup_path = "/tmp/backup";
  configured.created_at = configured.installed_at = configured.updated_at = "2026-12-13T14:40:00+00:00";
  configured.last_validated_at = "2026-12-13T14:40:00+00:00";
  configured.validation = {5, "low", "builtin skill"};
  // The values follow the order of the fields: required, status, summary, missing fields, invalid
  // fields, entry type, storage folder, last check.
  configured.private_config = SkillPrivateConfigState{true, "missing", std::nullopt, {"a.json"},
                                                      {},   "form",    std::nullopt, std::nullopt};
  // JSON null is a value of its own here: the key is still written, unlike an absent private
  // configuration.
  configured.metadata_raw = nullptr;

  SkillRegistry registry;
  registry.version = 1;
  registry.updated_at = "2026-12-13T14:40:00.123+00:00";
  registry.skills = {plain, configured};
  return registry;
}

TEST(RegistryCodec, FileFormMatchesTheGoldenFileByteForByte) {
  const std::string golden =
      read_text(vorendale::testing::source_dir() / "tests/native/skills_registry/golden/registry.json");
  // An exact comparison, so key order, indentation, escapes and the end of the file all count.
  EXPECT_EQ(registry_file_text(sample_registry()), golden);

  // Reading the golden file and writing it again gives the same bytes.
  auto parsed = parse_registry_text(golden);
  ASSERT_TRUE(parsed) << parsed.error();
  EXPECT_EQ(registry_file_text(*parsed), golden);
}

TEST(RegistryCodec, IpcFormIsCompactAndLeavesOutAnAbsentPrivateConfig) {
  const auto registry = sample_registry();
  const std::string plain = json::dump_compact(to_json(registry.skills[0]));
  // Absent values are treated in two ways: this key disappears, while an unset category is written
  // as null.
  EXPECT_EQ(plain.find("privateConfig"), std::string::npos);
  EXPECT_NE(plain.find(R"("category":null,"tags":["自建"],)"), std::string::npos);
  EXPECT_NE(plain.find(R"("metadataRaw":{"category":"写作","description":"d","name":"Paper \"summary\""})"),
            std::string::npos);
  EXPECT_NE(plain.find(R"("items":[{"type":"requires-python-packages","value":"pandas"}])"),
            std::string::npos);
  // Inside the state, unset optional values do appear as null; leaving out applies to the state as
  // a whole.
  const std::string state = json::dump_compact(to_json(*registry.skills[1].private_config));
  EXPECT_EQ(
      state,
      R"({"required":true,"status":"missing","summary":null,"missingFields":["a.json"],"invalidFields":[],)"
      R"("entryType":"form","storageDir":null,"lastCheckedAt":null})");
}

// One valid entry as a free-form object the cases below change.
json::Json valid_entry() {
  // Passing through text gives a separate object whose keys can be erased or replaced freely. It
  // comes from the entry without private configuration, so that key is absent at the start.
  json::Json entry = json::Json::parse(json::dump_compact(to_json(sample_registry().skills[0])));
  return entry;
}

std::string registry_text(const json::Json& entry) {
  return json::dump_compact(json::Json{{"version", 1}, {"updatedAt", "t"}, {"skills", {entry}}});
}

TEST(RegistryCodec, ReaderAppliesTheRecordRules) {
  struct Case {
    const char* name;
    std::string text;
    std::optional<std::string> error;  // a part of the error, or nullopt for success
  };
  // Both helpers begin with a fresh valid entry, so a case differs from a valid registry in one
  // key and its error can be traced to that key.
  auto without = [](const char* key) {
    json::Json e = valid_entry();
    e.erase(key);
    return registry_text(e);
  };
  auto with = [](const char* key, json::Json value) {
    json::Json e = valid_entry();
    e[key] = std::move(value);
    return registry_text(e);
  };
  // Used for the duplicate case: substr(1) drops the opening brace, so the text can follow
  // `{"code":"x",` and the entry's own "code" becomes the second. A Json object could not hold the
  // key twice.
  const std::string entry_text = json::dump_compact(valid_entry());
  // Required, nullable and optional are separate rules: metadataRaw may be null but not missing,
  // category may be missing, and tags may not be null. A score must fit in 0 to 255, so 256, -1
  // and 12.5 fail. Version 2 is accepted because the reader does not compare the number with a
  // known version, but 4294967296 is one more than a u32 can hold. Unknown keys are ignored.
  const Case cases[] = {
      {"valid", registry_text(valid_entry()), std::nullopt},
      {"no isPinned", without("isPinned"), "missing field `isPinned`"},
      {"no metadataRaw", without("metadataRaw"), "missing field `metadataRaw`"},
      {"no category", without("category"), std::nullopt},
      {"null metadataRaw", with("metadataRaw", nullptr), std::nullopt},
      {"null privateConfig", with("privateConfig", nullptr), std::nullopt},
      {"unknown key", with("colour", json::Json{{"deep", {1, 2}}}), std::nullopt},
      {"null tags", with("tags", nullptr), "invalid type: null, expected a sequence"},
      {"null validation", with("validation", nullptr), "expected struct SkillValidationSummary"},
      {"score 256", with("validation", {{"score", 256}, {"level", "x"}, {"summary", "s"}}), "256"},
      {"score -1", with("validation", {{"score", -1}, {"level", "x"}, {"summary", "s"}}), "-1"},
      {"score 12.5", with("validation", {{"score", 12.5}, {"level", "x"}, {"summary", "s"}}), "12.5"},
      {"duplicate code",
       R"({"version":1,"updatedAt":"t","skills":[{"code":"x",)" + entry_text.substr(1) + "]}",
       "duplicate field `code`"},
      {"short array entry", R"({"version":1,"updatedAt":"t","skills":[["a","b"]]})",
       "invalid length 2, expected struct SkillRegistryEntry with 21 elements"},
      {"registry as text", R"("x")", "expected struct SkillRegistry"},
      {"version 2", R"({"version":2,"updatedAt":"t","skills":[]})", std::nullopt},
      {"version too large", R"({"version":4294967296,"updatedAt":"t","skills":[]})", "4294967296"},
      {"trailing text", R"({"version":1,"updatedAt":"t","skills":[]} x)", "line 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto registry = parse_registry_text(c.text);
    if (!c.error) {
      // The message is evaluated only if the check fails, so error() is not called on a successful
      // result.
      EXPECT_TRUE(registry) << registry.error();
    } else {
      // Must be an ASSERT: the next line calls error(), which needs a failed result.
      ASSERT_FALSE(registry);
      EXPECT_NE(registry.error().find(*c.error), std::string::npos) << registry.error();
    }
  }
}

TEST(RegistryCodec, AbsentOptionalsReadBackAsNullOrLeftOut) {
  json::Json entry = valid_entry();
  // One optional key is missing and the others are null; after reading, both forms are the same
  // unset value and are written alike.
  entry.erase("category");
  entry["backupPath"] = nullptr;
  entry["privateConfig"] = nullptr;
  entry["metadataRaw"] = nullptr;
  auto registry = parse_registry_text(registry_text(entry));
  ASSERT_TRUE(registry) << registry.error();
  const std::string written = json::dump_compact(to_json(registry->skills[0]));
  EXPECT_NE(written.find(R"("category":null)"), std::string::npos);
  EXPECT_NE(written.find(R"("backupPath":null)"), std::string::npos);
  EXPECT_NE(written.find(R"("metadataRaw":null)"), std::string::npos);
  // A null that was read is not written back as null for this key; it is left out.
  EXPECT_EQ(written.find("privateConfig"), std::string::npos);

  // A private-configuration state with its four optional keys missing shows them as null.
  entry["privateConfig"] = {{"required", false},
                            {"status", "ready"},
                            {"missingFields", json::Json::array()},
                            {"invalidFields", json::Json::array()}};
  // The entry still has the changes made above, so the state is read next to the other null
  // values.
  registry = parse_registry_text(registry_text(entry));
  ASSERT_TRUE(registry) << registry.error();
  EXPECT_EQ(json::dump_compact(to_json(*registry->skills[0].private_config)),
            R"({"required":false,"status":"ready","summary":null,"missingFields":[],"invalidFields":[],)"
            R"("entryType":null,"storageDir":null,"lastCheckedAt":null})");
}

// Writes `record`, parses the text and reads it again.
template <class R>
void expect_read_back_equal(const char* name, const R& record) {
  SCOPED_TRACE(name);
  // The parameter has the same name as the scope before `::`, which works because lookup in that
  // position ignores variables. Going through pretty-printed text tests the writer, the parser and
  // the reader together.
  auto value = json::parse(json::dump_pretty(record::to_json(record)));
  // A failed ASSERT leaves just this helper, so the records after it in the test are still
  // checked.
  ASSERT_TRUE(value) << value.error();
  auto read = record::read<R>(*value);
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(*read, record);
}

TEST(RecordCodec, WrittenRecordsReadBackEqual) {
  const SkillRegistry registry = sample_registry();
  expect_read_back_equal("registry", registry);
  expect_read_back_equal("entry without private configuration", registry.skills[0]);
  expect_read_back_equal("entry with private configuration", registry.skills[1]);
  // The reverse of the state in sample_registry: summary, storage folder and last check are set
  // and the entry type is not, so each optional field is read back both with and without a value.
  expect_read_back_equal(
      "private configuration state",
      SkillPrivateConfigState{false, "ready", "s", {}, {"b.json"}, std::nullopt, "d", "t"});
  expect_read_back_equal(
      "manifest skill",
      ManifestSkill{"a", true, false, ManifestSkillMetadata{"n", std::nullopt, "1.0", "c"}});
  expect_read_back_equal("manifest skill without metadata", ManifestSkill{"a", false, true, std::nullopt});
  // 4294967295 is the largest line number a u32 can hold and must survive the trip; the issue
  // before it has no line at all.
  expect_read_back_equal(
      "validator report",
      validator::ValidatorOutput{{false, {{"SKILL.md", std::nullopt, "m"}, {"a.py", 4294967295u, "n"}}},
                                 {"warn", "LOW", {{"HIGH", "Network", "a.py", 3, "net", "requests.get"}}}});
}

// The error of one record reader given `text`, or "ok".
using ReadError = std::string (*)(const std::string& text);

// A template over the result type, because each reader returns a different record. What was read
// is dropped and the error text kept.
std::string error_or_ok(const auto& result) { return result ? std::string("ok") : result.error(); }
std::string registry_error(const std::string& text) { return error_or_ok(parse_registry_text(text)); }
std::string validator_error(const std::string& text) {
  return error_or_ok(validator::parse_validator_output(text));
}
std::string form_error(const std::string& text) {
  return error_or_ok(private_config::parse_form_definition(text));
}
// This reader takes a path, so the text goes through a file in a temporary folder of its own.
std::string manifest_error(const std::string& text) {
  TempDir dir;
  write_text(dir / "m.json", text);
  auto index = bootstrap::load_manifest_index(dir / "m.json");
  if (index) return "ok";
  // The folder's path changes between runs, so the part that contains it is cut off before the
  // comparison. An error without this prefix, such as a failed read, is returned whole and then
  // does not match the expected text.
  const std::string prefix = "Failed to parse manifest " + (dir / "m.json").string() + ": ";
  return index.error().starts_with(prefix) ? index.error().substr(prefix.size()) : index.error();
}

TEST(RecordCodec, ReadersWordEachFaultWithItsFieldAndPosition) {
  struct Case {
    const char* name;
    ReadError read;
    std::string text;
    std::string want;
  };
  // These 39 characters put the first entry at column 40, so `7` is reported there, and the
  // one-element array `["a"]`, which covers columns 40 to 44, at 44.
  const std::string registry = R"({"version":1,"updatedAt":"t","skills":[)";
  // Completes a report whose completeness part is already closed: it starts with the separating
  // comma, and its last brace closes the outer object.
  const std::string security = R"(,"security":{"status":"pass"}})";
  // A wrong value is reported at its last character: in `{"version":"1"` the string ends at column
  // 14. A missing key is reported at the brace that closes its record, and a duplicate where its
  // second value ends. Records may also be arrays in field order. An entry needs all 21 values, 17
  // in the shared first string and 4 in the second, but the security record accepts two of its
  // three and a form field two of its five.
  const Case cases[] = {
      {"registry: unknown key", registry_error, R"({"version":1,"updatedAt":"t","skills":[],"x":[1]})", "ok"},
      {"registry: missing key", registry_error, R"({"version":1,"skills":[]})",
       R"(missing field `updatedAt` at line 1 column 25)"},
      {"registry: duplicate key", registry_error, R"({"version":1,"version":1,"updatedAt":"t","skills":[]})",
       R"(duplicate field `version` at line 1 column 24)"},
      {"registry: wrong type", registry_error, R"({"version":"1","updatedAt":"t","skills":[]})",
       R"(invalid type: string "1", expected u32 at line 1 column 14)"},
      {"registry: out of range", registry_error, R"({"version":-1,"updatedAt":"t","skills":[]})",
       R"(invalid value: integer `-1`, expected u32 at line 1 column 13)"},
      {"registry: skills not a list", registry_error, R"({"version":1,"updatedAt":"t","skills":{}})",
       R"(invalid type: map, expected a sequence at line 1 column 40)"},
      {"registry: array form", registry_error, R"([1,"t",[]])", "ok"},
      {"registry: long array", registry_error, R"([1,"t",[],4])",
       R"(trailing characters at line 1 column 12)"},
      {"entry: not a record", registry_error, registry + "7]}",
       R"(invalid type: integer `7`, expected struct SkillRegistryEntry at line 1 column 40)"},
      {"entry: short array", registry_error, registry + R"(["a"]]})",
       R"(invalid length 1, expected struct SkillRegistryEntry with 21 elements at line 1 column 44)"},
      {"entry: score too large", registry_error,
       registry + R"(["i","c","n","d","v","s","t",false,false,null,[],"p",null,"a","b","u",null,)" +
           R"({"score":300,"level":"l","summary":"s"},{"requiresConfirmation":false,"items":[]},null,null]]})",
       R"(invalid value: integer `300`, expected u8 at line 1 column 126)"},
      {"entry: full array form", registry_error,
       registry + R"(["i","c","n","d","v","s","t",false,false,null,[],"p",null,"a","b","u",null,)" +
           R"([5,"l","s"],[false,[]],[false,"ready",null,[],[],null,null,null],null]]})",
       "ok"},
      {"entry: private config wrong", registry_error,
       registry + R"(["i","c","n","d","v","s","t",false,false,null,[],"p",null,"a","b","u",null,)" +
           R"([5,"l","s"],[false,[]],{"required":false,"status":"x","missingFields":[]},null]]})",
       R"(missing field `invalidFields` at line 1 column 187)"},
      {"validator: missing security", validator_error, R"({"completeness":{"passed":true,"issues":[]}})",
       R"(missing field `security` at line 1 column 44)"},
      {"validator: findings null", validator_error,
       R"({"completeness":{"passed":true,"issues":[]},"security":{"status":"pass","findings":null}})",
       R"(invalid type: null, expected a sequence at line 1 column 87)"},
      {"validator: security short array", validator_error,
       R"({"completeness":{"passed":true,"issues":[]},"security":["pass"]})",
       R"(invalid length 1, expected struct ValidatorSecurity with 3 elements at line 1 column 63)"},
      {"validator: security two values", validator_error,
       R"({"completeness":{"passed":true,"issues":[]},"security":["pass",null]})", "ok"},
      {"validator: negative line", validator_error,
       R"({"completeness":{"passed":false,"issues":[{"file":"f","line":-1,"message":"m"}]})" + security,
       R"(invalid value: integer `-1`, expected u32 at line 1 column 63)"},
      {"validator: duplicate message", validator_error,
       R"({"completeness":{"passed":false,"issues":[{"file":"f","message":"m","message":"n"}]})" + security,
       R"(duplicate field `message` at line 1 column 81)"},
      {"form: field short array", form_error,
       R"({"title":"t","files":[{"file":"a","label":"A","fields":[["p"]]}]})",
       R"(invalid length 1, expected struct FormDefinitionField with 5 elements at line 1 column 61)"},
      {"form: field two values", form_error,
       R"({"title":"t","files":[{"file":"a","label":"A","fields":[["p","P"]]}]})", "ok"},
      {"form: required null", form_error,
       R"({"title":"t","files":[{"file":"a","label":"A","required":null}]})",
       R"(invalid type: null, expected a boolean at line 1 column 61)"},
      {"form: file as array", form_error, R"({"title":"t","files":[["a","A"]]})", "ok"},
      {"form: files missing", form_error, R"({"title":"t","description":"d"})",
       R"(missing field `files` at line 1 column 31)"},
      {"manifest: missing flag", manifest_error, R"({"skills":[{"id":"a","enabled":true}]})",
       R"(missing field `isBaseSkill` at line 1 column 36)"},
      {"manifest: metadata wrong", manifest_error,
       R"({"skills":[{"id":"a","enabled":true,"isBaseSkill":false,"metadata":{"name":1}}]})",
       R"(invalid type: integer `1`, expected a string at line 1 column 76)"},
      {"manifest: metadata null", manifest_error,
       R"({"skills":[{"id":"a","enabled":true,"isBaseSkill":false,"metadata":null}]})", "ok"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Compared in full, unlike the rule table above, so the wording, line and column must all
    // match.
    EXPECT_EQ(c.read(c.text), c.want);
  }
}

}  // namespace
}  // namespace vorendale::skills_registry
