#pragma once
// Reading and writing the fields of one JSON record from its single key declaration: the reader
// keeps the first error and skips the rest, the writer puts keys in declaration order.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "common/json.h"
#include "common/result.h"

namespace vorendale::skills_registry::record_fields {

class Reader {
 public:
  static Result<Reader> open(const json::Value& value, std::string_view what,
                             std::span<const std::string_view> fields) {
    return open(value, what, fields, fields.size());
  }
  // `min_array_length`: how many leading values the array form must give.
  static Result<Reader> open(const json::Value& value, std::string_view what,
                             std::span<const std::string_view> fields, std::size_t min_array_length) {
    auto reader = json::RecordReader::open(value, what, fields, min_array_length);
    if (!reader) return fail(reader.error());
    return Reader(std::move(*reader));
  }

  // A required key read with `read` (a function of a json::Value returning a Result).
  template <class T, class Read>
  Reader& required(std::string_view key, T& out, Read read) {
    if (error_) return *this;
    auto value = reader_.require(key);
    if (!value) {
      error_ = value.error();
      return *this;
    }
    store(read(**value), out);
    return *this;
  }

  // An optional key: absent or null leaves `out` empty.
  template <class T, class Read>
  Reader& optional(std::string_view key, std::optional<T>& out, Read read) {
    if (error_) return *this;
    out.reset();
    if (const json::Value* value = reader_.optional(key)) {
      T item{};
      store(read(*value), item);
      if (!error_) out = std::move(item);
    }
    return *this;
  }

  // An optional key with a default: absent leaves `out` as it is; null is read like any value.
  template <class T, class Read>
  Reader& defaulted(std::string_view key, T& out, Read read) {
    if (error_) return *this;
    if (const json::Value* value = reader_.find(key)) store(read(*value), out);
    return *this;
  }

  Result<void> done() const {
    if (error_) return fail(*error_);
    return {};
  }

 private:
  explicit Reader(json::RecordReader reader) : reader_(std::move(reader)) {}

  template <class R, class T>
  void store(R&& result, T& out) {
    if (result) {
      out = std::move(*result);
    } else {
      error_ = std::move(result.error());
    }
  }

  json::RecordReader reader_;
  std::optional<std::string> error_;
};

// A JSON array whose items are read with `read`.
template <class Read>
auto read_list(const json::Value& value, Read read)
    -> Result<std::vector<typename std::invoke_result_t<Read, const json::Value&>::value_type>> {
  using Item = typename std::invoke_result_t<Read, const json::Value&>::value_type;
  const json::Array* items = value.array();
  // Not an array: the toolkit's sequence reader words the error ("invalid type: ..., expected a sequence").
  if (items == nullptr) return fail(json::read_string_array(value).error());
  std::vector<Item> out;
  out.reserve(items->size());
  for (const json::Value& item : *items) {
    auto read_item = read(item);
    if (!read_item) return fail(read_item.error());
    out.push_back(std::move(*read_item));
  }
  return out;
}

// Typed readers for the widths the records use.
inline Result<std::uint8_t> read_u8(const json::Value& value) {
  auto number = json::read_unsigned(value, 255);
  if (!number) return fail(number.error());
  return static_cast<std::uint8_t>(*number);
}
inline Result<std::uint32_t> read_u32(const json::Value& value) {
  auto number = json::read_unsigned(value, 4294967295u);
  if (!number) return fail(number.error());
  return static_cast<std::uint32_t>(*number);
}
inline Result<json::Json> read_any(const json::Value& value) { return json::to_json(value); }

// Writing: the key as declared, the value as given; an empty optional is written as null.
template <class T>
void put(json::OrderedJson& out, std::string_view key, const T& value) {
  out[std::string(key)] = value;
}
template <class T>
void put(json::OrderedJson& out, std::string_view key, const std::optional<T>& value) {
  if (value) {
    out[std::string(key)] = *value;
  } else {
    out[std::string(key)] = nullptr;
  }
}

}  // namespace vorendale::skills_registry::record_fields
