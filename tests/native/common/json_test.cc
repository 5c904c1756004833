/*
 * Follows JSON text from parsing through typed reads to the written form. Parsing yields a tree
 * whose values remember their line and column, and the readers turn it into records, numbers or
 * strings, wording their errors with those positions. Many expectations are whole messages, so a
 * changed word or a column off by one fails a case. The last test covers the writers, which build
 * their output from separate JSON types, one keeping insertion order and one sorting its keys.
 */
#include "common/json.h"

#include <array>
#include <string>

#include <gtest/gtest.h>

#include "common/record.h"

namespace vorendale::json {
namespace {

std::string parse_error(std::string_view text) {
  auto value = parse(text);
  // The placeholder equals none of the expected messages, so text that parses by mistake fails its
  // case.
  return value ? std::string("<parsed>") : value.error();
}

TEST(Json, ParseErrors) {
  struct Case {
    const char* name;
    std::string text;
    const char* want;
  };
  // Columns count bytes from 1, and an unexpected end is reported at the last byte read: "nul"
  // gives column 3 and empty text column 0. In the line count case the second line has 10 bytes,
  // so the line break found in place of the "e" of true is column 11. Of 129 open brackets the
  // last is one level too deep.
  const Case cases[] = {
      {"empty", "", "EOF while parsing a value at line 1 column 0"},
      {"trailing garbage", "{} x", "trailing characters at line 1 column 4"},
      {"second value", "1 2", "trailing characters at line 1 column 3"},
      {"trailing comma", "[1,]", "trailing comma at line 1 column 4"},
      {"unquoted key", "{a:1}", "key must be a string at line 1 column 2"},
      {"missing colon", "{\"a\" 1}", "expected `:` at line 1 column 6"},
      {"bad literal", "nul", "EOF while parsing a value at line 1 column 3"},
      {"leading zero", "01", "invalid number at line 1 column 2"},
      {"line count", "{\n  \"a\": tru\n}", "expected ident at line 2 column 11"},
      {"unclosed string", "\"abc", "EOF while parsing a string at line 1 column 4"},
      {"control character", "\"a\tb\"",
       "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
      {"invalid utf-8", "\"a\xff\"", "invalid UTF-8 in string at line 1 column 3"},
      {"overlong utf-8", "\"\xc0\xaf\"", "invalid UTF-8 in string at line 1 column 2"},
      {"utf-16 surrogate as utf-8", "\"\xed\xa0\x80\"", "invalid UTF-8 in string at line 1 column 2"},
      {"lone low surrogate", "\"\\udc00\"", "lone leading surrogate in hex escape at line 1 column 7"},
      {"unpaired high surrogate", "\"\\ud800x\"", "unexpected end of hex escape at line 1 column 7"},
      {"bad escape", "\"\\x\"", "invalid escape at line 1 column 3"},
      {"huge number", "1e400", "number out of range at line 1 column 5"},
      {"too deep", std::string(129, '[') + std::string(129, ']'),
       "recursion limit exceeded at line 1 column 129"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(parse_error(c.text), c.want);
  }
}

TEST(Json, ParsesValuesWithPositionsAndRepeatedKeys) {
  // 128 levels are the deepest nesting accepted; one more is an error in the test above.
  EXPECT_TRUE(parse(std::string(128, '[') + std::string(128, ']')).has_value());
  const std::string text =
      " {\"a\": 1, \"b\": [true, null, -2, 12.5, 1e2, \"\\u00e9\\ud83d\\ude00\"], \"a\": "
      "18446744073709551615}\n";
  auto value = parse(text);
  ASSERT_TRUE(value) << value.error();
  const Object* object = value->object();
  ASSERT_NE(object, nullptr);
  // Both members called "a" are kept in the order of the text, which lets a later reader notice
  // the duplicate.
  ASSERT_EQ(object->size(), 3u);
  EXPECT_EQ((*object)[0].first, "a");
  EXPECT_EQ((*object)[2].first, "a");
  // The largest 64-bit unsigned value doesn't fit a signed integer, and a double would round it.
  EXPECT_EQ(std::get<std::uint64_t>((*object)[2].second.data), 18446744073709551615ull);
  const Array& b = *(*object)[1].second.array();
  EXPECT_EQ(std::get<std::int64_t>(b[2].data), -2);
  EXPECT_EQ(std::get<double>(b[3].data), 12.5);
  // An exponent makes the number a double even though its value is whole.
  EXPECT_EQ(std::get<double>(b[4].data), 100.0);
  EXPECT_EQ(*b[5].string(), "é😀");
  EXPECT_EQ(value->line, 1u);
  // A value's position is its last byte, here the closing brace. rfind counts from 0 and columns
  // from 1, hence the added one.
  EXPECT_EQ(value->column, text.rfind('}') + 1);
  // Converting to the writer's tree merges the repeated key: "a" stays in its first place and
  // takes the last value. 1e2 comes out as 100.0 and so remains recognisable as a double.
  EXPECT_EQ(to_json(*value).dump(), R"({"a":18446744073709551615,"b":[true,null,-2,12.5,100.0,"é😀"]})");
}

TEST(Json, RecordReader) {
  static constexpr std::array<std::string_view, 3> kFields = {"name", "score", "tags"};
  struct Case {
    const char* name;
    const char* text;
    std::size_t min;
    const char* want;
  };
  // Here min is the shortest array that is accepted. With 2, the array ["a", 1] opens and the
  // fault shows up later, when "tags" is required. A missing field is placed at the end of the
  // whole record (column 25 is its brace), a duplicate at the end of the second value. Keys
  // outside the field list may repeat freely.
  const Case cases[] = {
      {"object", R"({"name": "a", "score": 1, "tags": [], "extra": 1})", 3, "ok"},
      {"missing", R"({"name": "a", "tags": []})", 3, "missing field `score` at line 1 column 25"},
      {"duplicate", R"({"name": "a", "name": "b"})", 3, "duplicate field `name` at line 1 column 25"},
      {"extra key twice is fine", R"({"x": 1, "x": 2, "name": "a", "score": 1, "tags": []})", 3, "ok"},
      {"case sensitive", R"({"Name": "a", "score": 1, "tags": []})", 3,
       "missing field `name` at line 1 column 37"},
      {"array", R"(["a", 1, []])", 3, "ok"},
      {"short array", R"(["a", 1])", 3,
       "invalid length 2, expected struct Thing with 3 elements at line 1 column 8"},
      {"short array allowed", R"(["a", 1])", 2, "missing field `tags` at line 1 column 8"},
      {"string", R"("a")", 3, "invalid type: string \"a\", expected struct Thing at line 1 column 3"},
      {"null", "null", 3, "invalid type: null, expected struct Thing at line 1 column 4"},
      {"number", "12.5", 3, "invalid type: floating point `12.5`, expected struct Thing at line 1 column 4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto value = parse(c.text);
    ASSERT_TRUE(value) << value.error();
    std::string got = "ok";
    auto reader = RecordReader::open(*value, "struct Thing", kFields, c.min);
    if (!reader) {
      got = reader.error();
    } else {
      // Fields are required in list order and the first fault ends the loop, so a case expects one
      // message.
      for (auto field : kFields) {
        if (auto r = reader->require(field); !r) {
          got = r.error();
          break;
        }
      }
    }
    EXPECT_EQ(got, c.want);
  }
}

TEST(Json, OptionalIsAbsentWhenNull) {
  static constexpr std::array<std::string_view, 2> kFields = {"a", "b"};
  auto value = parse(R"({"a": null})");
  ASSERT_TRUE(value);
  auto reader = RecordReader::open(*value, "struct T", kFields, kFields.size());
  ASSERT_TRUE(reader);
  // A null member is still found by find, and require accepts it too, since it asks for presence
  // alone. optional treats null and absent alike.
  EXPECT_NE(reader->find("a"), nullptr);
  EXPECT_EQ(reader->optional("a"), nullptr);
  EXPECT_EQ(reader->optional("b"), nullptr);
  EXPECT_TRUE(reader->require("a").has_value());
}

TEST(Json, TypedReads) {
  struct Case {
    const char* text;
    std::uint64_t max;
    const char* want;
  };
  // The maximum also selects the type named in the message: 255 gives u8 and 4294967295 gives u32.
  // A double is refused even when whole, so 1e2 is reported as `100.0`.
  const Case cases[] = {
      {"255", 255, "255"},
      {"0", 255, "0"},
      {"256", 255, "invalid value: integer `256`, expected u8 at line 1 column 3"},
      {"-1", 255, "invalid value: integer `-1`, expected u8 at line 1 column 2"},
      {"12.5", 255, "invalid type: floating point `12.5`, expected u8 at line 1 column 4"},
      {"1e2", 255, "invalid type: floating point `100.0`, expected u8 at line 1 column 3"},
      {"\"5\"", 255, "invalid type: string \"5\", expected u8 at line 1 column 3"},
      {"4294967295", 4294967295ull, "4294967295"},
      {"4294967296", 4294967295ull, "invalid value: integer `4294967296`, expected u32 at line 1 column 10"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto value = parse(c.text);
    ASSERT_TRUE(value);
    auto got = read_unsigned(*value, c.max);
    EXPECT_EQ(got ? std::to_string(*got) : got.error(), c.want);
  }
  auto strings = parse(R"(["a", 1])");
  ASSERT_TRUE(strings);
  // The position is that of the faulty element, column 7, not that of the array around it.
  EXPECT_EQ(record::read_value<std::vector<std::string>>(*strings).error(),
            "invalid type: integer `1`, expected a string at line 1 column 7");
  EXPECT_EQ(read_bool(*parse("null")).error(), "invalid type: null, expected a boolean at line 1 column 4");
  EXPECT_EQ(*read_i64(*parse("-7")), -7);
  // An integer is accepted where a number is wanted.
  EXPECT_EQ(*read_number(*parse("3")), 3.0);
}

TEST(Json, WriterForms) {
  OrderedJson record;
  record["name"] = "café \"q\" \\ /";
  record["ctrl"] = "\n\x01";
  // The byte FF can't occur in UTF-8 and is written as U+FFFD, the bytes EF BF BD, instead of
  // making the writer fail.
  record["bad"] = std::string(
      "a\xff"
      "b");
  record["empty"] = OrderedJson::object();
  record["list"] = OrderedJson::array({1, 2});
  EXPECT_EQ(dump_compact(record),
            "{\"name\":\"café \\\"q\\\" \\\\ /\",\"ctrl\":\"\\n\\u0001\",\"bad\":\"a\xEF\xBF\xBD"
            "b\",\"empty\":{},"
            "\"list\":[1,2]}");
  EXPECT_EQ(
      dump_pretty(record),
      "{\n  \"name\": \"café \\\"q\\\" \\\\ /\",\n  \"ctrl\": \"\\n\\u0001\",\n  \"bad\": \"a\xEF\xBF\xBD"
      "b\",\n"
      "  \"empty\": {},\n  \"list\": [\n    1,\n    2\n  ]\n}");
  // This type sorts its keys: "b" is set first but written second, unlike the record above.
  Json free_form;
  free_form["b"] = 1;
  free_form["a"] = nullptr;
  EXPECT_EQ(dump_compact(free_form), R"({"a":null,"b":1})");
  EXPECT_EQ(dump_pretty(Json::object()), "{}");
}

}  // namespace
}  // namespace vorendale::json
