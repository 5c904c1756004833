#pragma once
// Strict JSON: a parse tree that keeps repeated keys and positions, record reading with exact keys
// (the "missing field `{}`" / "duplicate field `{}`" rules), and writing in the two forms we use.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/result.h"

namespace vorendale::json {

using Json = nlohmann::json;                 // free-form values: object keys in ascending byte order
using OrderedJson = nlohmann::ordered_json;  // records: keys in the order they are set

inline constexpr int kMaxDepth = 128;  // arrays and objects nested deeper than this are refused

struct Value;
using Array = std::vector<Value>;
using Member = std::pair<std::string, Value>;
using Object = std::vector<Member>;  // in text order; a repeated key appears once per occurrence

// One parsed JSON value. Integers keep their sign class; any number written with a fraction or an
// exponent is a double, so "12.5" and "1e2" are never integers.
struct Value {
  std::variant<std::nullptr_t, bool, std::int64_t, std::uint64_t, double, std::string, Array, Object> data;
  std::size_t line = 0;    // 1-based line where the value ends
  std::size_t column = 0;  // 1-based column where the value ends

  bool is_null() const { return std::holds_alternative<std::nullptr_t>(data); }
  const Object* object() const { return std::get_if<Object>(&data); }
  const Array* array() const { return std::get_if<Array>(&data); }
  const std::string* string() const { return std::get_if<std::string>(&data); }
};

// Parses one JSON text (surrounding white space allowed). Errors carry " at line L column C".
// Invalid UTF-8 inside strings is an error; nesting deeper than kMaxDepth is an error.
Result<Value> parse(std::string_view text);

// Free-form views of a parsed value. A key repeated in one object keeps its last value.
Json to_json(const Value& value);
OrderedJson to_ordered_json(const Value& value);

// Appends " at line L column C" of `where` to a message.
std::string at(const Value& where, std::string_view message);

// Reads one record: an object with exact, case-sensitive keys, or an array of its values in
// declaration order. `what` names the record as messages show it: "struct SkillRegistryEntry".
// `fields` is the declaration order. Keys not declared are ignored. A declared key given twice fails
// with "duplicate field `k`"; anything but an object or array fails with
// "invalid type: <kind>, expected <what>". The array form may be shorter than `fields` only where the
// caller allows it (`min_array_length`); a shorter one fails with
// "invalid length N, expected <what> with K elements".
class RecordReader {
 public:
  static Result<RecordReader> open(const Value& value, std::string_view what,
                                   std::span<const std::string_view> fields, std::size_t min_array_length);

  // The value of a declared key, or nullptr when the key is absent.
  const Value* find(std::string_view key) const;
  // The value of a required key, or "missing field `k`" (with the record's position).
  Result<const Value*> require(std::string_view key) const;
  // The value of an optional key: nullptr when absent or null.
  const Value* optional(std::string_view key) const;

  const Value& source() const { return *source_; }

 private:
  RecordReader() = default;
  const Value* source_ = nullptr;
  std::vector<std::pair<std::string_view, const Value*>> found_;
};

// "invalid type: <found>, expected <expected>" with the value's position.
std::string invalid_type(const Value& value, std::string_view expected);

// Typed reads of one value. Messages follow "invalid type: <found>, expected <expected>" and
// "invalid value: integer `N`, expected <expected>", with the value's position.
Result<std::string> read_string(const Value& value);
Result<bool> read_bool(const Value& value);
Result<std::int64_t> read_i64(const Value& value);
// An unsigned integer no larger than `max`; 12.5, 1e2 and -1 are refused.
Result<std::uint64_t> read_unsigned(const Value& value, std::uint64_t max);
Result<double> read_number(const Value& value);

// Writing. Text is UTF-8, unescaped except for the quotation mark, the backslash and control
// characters; invalid UTF-8 in a string is written with U+FFFD and never throws.
std::string dump_compact(const OrderedJson& value);
std::string dump_compact(const Json& value);
// Two-space indent, no line feed after the last brace.
std::string dump_pretty(const OrderedJson& value);
std::string dump_pretty(const Json& value);

}  // namespace vorendale::json
