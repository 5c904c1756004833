/*
 * Declares small records through tables of fields and checks that they survive writing and
 * reading, and that faults are worded exactly. A table ties each key to a member and to a rule for
 * its absence, and its order serves both as the key order when writing and as the positions of the
 * array form. Reading goes from text to a parsed tree to the record, so errors can name a line and
 * column.
 */
#include "common/record.h"

#include <gtest/gtest.h>

namespace vorendale {
namespace {

struct Part {
  std::uint8_t level = 0;
  std::string name;

  // This name appears in messages such as "expected struct Part".
  static constexpr std::string_view kWhat = "struct Part";
  // The member types set the ranges: level is 8 bits wide, so 256 is refused with a message about
  // u8.
  static constexpr auto kFields =
      std::tuple{record::required("level", &Part::level), record::required("name", &Part::name)};
  bool operator==(const Part&) const = default;
};

// One field of each presence and each kind of value.
struct Thing {
  std::string id;
  std::optional<std::string> note;
  std::optional<Part> extra;
  // Not empty, so that a list left at its default can be told from one that was read as empty.
  std::vector<std::string> tags{"default"};
  std::map<std::string, std::vector<std::uint32_t>> counts;
  json::Json raw;
  std::vector<Part> parts;
  bool done = false;

  static constexpr std::string_view kWhat = "struct Thing";
  // Arrays with at least 2 values are accepted, although messages still speak of all 8 elements.
  static constexpr std::size_t kMinArrayLength = 2;
  // An empty optional is written as null, while an empty omittable is left out; both read null or
  // absence as empty. A defaulted field keeps its initial value when absent, but null is a fault
  // unless the type itself can hold it, as raw can.
  static constexpr auto kFields =
      std::tuple{record::required("id", &Thing::id),          record::optional("note", &Thing::note),
                 record::omittable("extra", &Thing::extra),   record::defaulted("tags", &Thing::tags),
                 record::defaulted("counts", &Thing::counts), record::defaulted("raw", &Thing::raw),
                 record::defaulted("parts", &Thing::parts),   record::defaulted("done", &Thing::done)};
  bool operator==(const Thing&) const = default;
};

// A record that takes the object form only.
struct Plain {
  std::string id;

  static constexpr std::string_view kWhat = "struct Plain";
  static constexpr bool kArrayForm = false;
  static constexpr auto kFields = std::tuple{record::required("id", &Plain::id)};
};

// Gives the parse error, the read error or "ok", so a table can name the record type through the
// function it points to.
template <class R>
std::string read_error(const std::string& text) {
  auto value = json::parse(text);
  if (!value) return value.error();
  auto read = record::read<R>(*value);
  return read ? "ok" : read.error();
}

Thing full_thing() {
  Thing thing;
  thing.id = "a\"b";
  thing.note = "zoë";
  thing.extra = Part{255, "x"};
  // An explicit empty list must come back empty; were it dropped when writing, reading would bring
  // back "default".
  thing.tags = {};
  // 4294967295 is the largest 32-bit value, and "b" is put before "a" to show that the map sorts
  // its keys.
  thing.counts = {{"b", {4294967295u}}, {"a", {}}};
  thing.raw = json::Json{{"z", 1}, {"a", {nullptr, 2.5}}};
  thing.parts = {{0, ""}, {7, "seven"}};
  thing.done = true;
  return thing;
}

TEST(Record, WrittenRecordsReadBackEqualInBothForms) {
  Thing minimal;
  minimal.id = "only";
  Thing nulls = full_thing();
  nulls.note.reset();
  nulls.extra.reset();
  nulls.raw = nullptr;
  const std::pair<const char*, Thing> cases[] = {
      {"minimal", minimal}, {"full", full_thing()}, {"nulls", nulls}};
  for (const auto& [name, thing] : cases) {
    SCOPED_TRACE(name);
    const json::OrderedJson written = record::to_json(thing);
    auto object = json::parse(json::dump_pretty(written));
    ASSERT_TRUE(object) << object.error();
    auto read = record::read<Thing>(*object);
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(*read, thing);

    // The array form gives the values in table order.
    json::OrderedJson values = json::OrderedJson::array();
    for (const auto& [key, value] : written.items()) values.push_back(value);
    // An empty extra is missing from the written object, so without a null at index 2, after id
    // and note, the later values would all move up one place.
    if (!thing.extra) values.insert(values.begin() + 2, nullptr);
    auto array = json::parse(json::dump_compact(values));
    ASSERT_TRUE(array) << array.error();
    read = record::read<Thing>(*array);
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(*read, thing);
  }
}

TEST(Record, WritesKeysInTableOrder) {
  // Record keys follow the table, whereas the keys inside counts and raw are sorted.
  EXPECT_EQ(json::dump_compact(record::to_json(full_thing())),
            R"({"id":"a\"b","note":"zoë","extra":{"level":255,"name":"x"},"tags":[],)"
            R"("counts":{"a":[],"b":[4294967295]},"raw":{"a":[null,2.5],"z":1},)"
            R"("parts":[{"level":0,"name":""},{"level":7,"name":"seven"}],"done":true})");
  // An empty optional is null, an empty omittable is left out; a list of records is an array.
  Thing minimal;
  minimal.id = "m";
  EXPECT_EQ(json::dump_compact(record::to_json(std::vector<Thing>{minimal})),
            R"([{"id":"m","note":null,"tags":["default"],"counts":{},"raw":null,"parts":[],"done":false}])");
}

TEST(Record, ReadsByPresence) {
  // The unknown key holds nested values and is skipped as a whole.
  auto value = json::parse(R"({"id":"i","note":null,"extra":null,"unknown":[1,{"x":2}]})");
  ASSERT_TRUE(value);
  auto thing = record::read<Thing>(*value);
  ASSERT_TRUE(thing) << thing.error();
  EXPECT_EQ(thing->note, std::nullopt);
  EXPECT_EQ(thing->extra, std::nullopt);
  EXPECT_EQ(thing->tags, std::vector<std::string>{"default"});  // absent: the default stays

  // A repeated map key keeps its last value.
  value = json::parse(R"({"id":"i","counts":{"k":[1],"k":[2]}})");
  ASSERT_TRUE(value);
  thing = record::read<Thing>(*value);
  ASSERT_TRUE(thing) << thing.error();
  // The values are replaced, not joined: [1] and then [2] leave just 2. A repeated record field,
  // by contrast, is an error.
  EXPECT_EQ(thing->counts.at("k"), std::vector<std::uint32_t>{2});
}

TEST(Record, WordsEachFaultWithItsFieldAndPosition) {
  struct Case {
    const char* name;
    // A pointer to one instance of read_error, which lets rows for Thing and Plain share the
    // table.
    std::string (*read)(const std::string&);
    const char* text;
    const char* want;
  };
  // The position is the last byte of the innermost value at fault: for -1 inside counts that is
  // column 27, the digit. Faults of a whole record point at its end, so the array with nine values
  // is reported at its closing bracket, column 37, and not at the ninth value.
  const Case cases[] = {
      {"missing", read_error<Thing>, R"({"note":"n"})", "missing field `id` at line 1 column 12"},
      {"duplicate", read_error<Thing>, R"({"id":"a","tags":[],"id":"b"})",
       "duplicate field `id` at line 1 column 28"},
      {"wrong type", read_error<Thing>, R"({"id":1})",
       "invalid type: integer `1`, expected a string at line 1 column 7"},
      {"defaulted null", read_error<Thing>, R"({"id":"a","tags":null})",
       "invalid type: null, expected a sequence at line 1 column 21"},
      {"map not an object", read_error<Thing>, R"({"id":"a","counts":[]})",
       "invalid type: sequence, expected a map at line 1 column 21"},
      {"map value out of range", read_error<Thing>, R"({"id":"a","counts":{"k":[-1]}})",
       "invalid value: integer `-1`, expected u32 at line 1 column 27"},
      {"nested out of range", read_error<Thing>, R"({"id":"a","extra":{"level":256,"name":"x"}})",
       "invalid value: integer `256`, expected u8 at line 1 column 30"},
      {"nested not a record", read_error<Thing>, R"({"id":"a","parts":["x"]})",
       "invalid type: string \"x\", expected struct Part at line 1 column 22"},
      {"short array", read_error<Thing>, R"(["a"])",
       "invalid length 1, expected struct Thing with 8 elements at line 1 column 5"},
      {"long array", read_error<Thing>, R"(["a",null,null,[],{},null,[],false,0])",
       "trailing characters at line 1 column 37"},
      {"not a record", read_error<Thing>, "true",
       "invalid type: boolean `true`, expected struct Thing at line 1 column 4"},
      {"object form only", read_error<Plain>, R"(["a"])",
       "invalid type: sequence, expected struct Plain at line 1 column 5"},
      {"object form", read_error<Plain>, R"({"id":"a"})", "ok"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.read(c.text), c.want);
  }
}

}  // namespace
}  // namespace vorendale
