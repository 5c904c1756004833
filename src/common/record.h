#pragma once
// Records declared once. A record lists its fields in one table beside its members:
//
//   struct Thing {
//     std::string name;
//     std::optional<std::string> note;
//     static constexpr std::string_view kWhat = "struct Thing";
//     static constexpr auto kFields = std::tuple{record::required("name", &Thing::name),
//                                                record::optional("note", &Thing::note)};
//   };
//
// and record::read<Thing> and record::write walk that table, so a key's name, its place in the
// array form and its place in the written object cannot drift apart.
//
// Reading follows json::RecordReader (exact keys; an object, or an array of the values in table
// order; "missing field", "duplicate field", "invalid type" with the position) and stops at the
// first fault. A record may also say:
//   kMinArrayLength  how many leading values the array form must give (default: every field);
//   kArrayForm       false when only the object form is accepted.
// How a value is read and written follows from the member's type: text, booleans, unsigned
// integers (range-checked by width), free-form JSON, a parsed value kept as is, other declared
// records, lists of these and maps from text to these.
#include <array>
#include <cstddef>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "common/json.h"
#include "common/result.h"

namespace vorendale::record {

enum class Presence {
  kRequired,   // must be given; always written
  kOptional,   // a std::optional member: absent or null reads as empty; written as null when empty
  kOmittable,  // as kOptional, but an empty value is left out of the written record
  kDefaulted,  // absent keeps the member's default; null is read like any other value
};

namespace detail {
template <class T>
struct is_optional : std::false_type {};
template <class T>
struct is_optional<std::optional<T>> : std::true_type {};
}  // namespace detail

template <class Record, class Member>
struct Field {
  std::string_view key;
  Member Record::*member;
  Presence presence;
};

template <class R, class M>
constexpr Field<R, M> required(std::string_view key, M R::*member) {
  static_assert(!detail::is_optional<M>::value, "an optional member is declared optional or omittable");
  return {key, member, Presence::kRequired};
}
template <class R, class M>
constexpr Field<R, std::optional<M>> optional(std::string_view key, std::optional<M> R::*member) {
  return {key, member, Presence::kOptional};
}
template <class R, class M>
constexpr Field<R, std::optional<M>> omittable(std::string_view key, std::optional<M> R::*member) {
  return {key, member, Presence::kOmittable};
}
template <class R, class M>
constexpr Field<R, M> defaulted(std::string_view key, M R::*member) {
  static_assert(!detail::is_optional<M>::value, "an optional member is declared optional or omittable");
  return {key, member, Presence::kDefaulted};
}

// A record with a field table.
template <class R>
concept Declared = requires {
  std::tuple_size<std::remove_const_t<decltype(R::kFields)>>::value;
};

namespace detail {

template <class T>
struct is_vector : std::false_type {};
template <class T>
struct is_vector<std::vector<T>> : std::true_type {};
template <class T>
struct is_record_list : std::false_type {};
template <Declared T>
struct is_record_list<std::vector<T>> : std::true_type {};
template <class T>
struct is_text_map : std::false_type {};
template <class T>
struct is_text_map<std::map<std::string, T>> : std::true_type {};

template <class>
inline constexpr bool kUnsupported = false;

template <class R>
constexpr auto keys_of() {
  return std::apply(
      [](const auto&... field) { return std::array<std::string_view, sizeof...(field)>{field.key...}; },
      R::kFields);
}

template <class R>
constexpr std::size_t min_array_length() {
  if constexpr (requires { R::kMinArrayLength; }) {
    return R::kMinArrayLength;
  } else {
    return std::tuple_size_v<std::remove_const_t<decltype(R::kFields)>>;
  }
}

template <class R>
constexpr bool array_form() {
  if constexpr (requires { R::kArrayForm; }) {
    return R::kArrayForm;
  } else {
    return true;
  }
}

}  // namespace detail

template <Declared R>
Result<R> read(const json::Value& value);
template <Declared R>
json::OrderedJson write(const R& record);

// Reads one value as a T, by T's kind.
template <class T>
Result<T> read_value(const json::Value& value) {
  if constexpr (std::is_same_v<T, std::string>) {
    return json::read_string(value);
  } else if constexpr (std::is_same_v<T, bool>) {
    return json::read_bool(value);
  } else if constexpr (std::is_integral_v<T> && std::is_unsigned_v<T>) {
    auto number = json::read_unsigned(value, std::numeric_limits<T>::max());
    if (!number) return fail(number.error());
    return static_cast<T>(*number);
  } else if constexpr (std::is_same_v<T, json::Json>) {
    return json::to_json(value);
  } else if constexpr (std::is_same_v<T, json::Value>) {
    return value;
  } else if constexpr (Declared<T>) {
    return read<T>(value);
  } else if constexpr (detail::is_vector<T>::value) {
    const json::Array* items = value.array();
    if (items == nullptr) return fail(json::invalid_type(value, "a sequence"));
    T out;
    out.reserve(items->size());
    for (const json::Value& item : *items) {
      auto read_item = read_value<typename T::value_type>(item);
      if (!read_item) return fail(std::move(read_item.error()));
      out.push_back(std::move(*read_item));
    }
    return out;
  } else if constexpr (detail::is_text_map<T>::value) {
    const json::Object* members = value.object();
    if (members == nullptr) return fail(json::invalid_type(value, "a map"));
    T out;
    for (const auto& [key, member] : *members) {
      auto read_member = read_value<typename T::mapped_type>(member);
      if (!read_member) return fail(std::move(read_member.error()));
      out.insert_or_assign(key, std::move(*read_member));  // a repeated key keeps its last value
    }
    return out;
  } else {
    static_assert(detail::kUnsupported<T>, "no JSON reading for this member type");
  }
}

// Writes one value of any kind read_value reads (a parsed json::Value excepted).
template <class T>
json::OrderedJson write_value(const T& value) {
  if constexpr (Declared<T>) {
    return write(value);
  } else if constexpr (detail::is_optional<T>::value) {
    return value ? write_value(*value) : json::OrderedJson(nullptr);
  } else if constexpr (detail::is_vector<T>::value) {
    json::OrderedJson out = json::OrderedJson::array();
    for (const auto& item : value) out.push_back(write_value(item));
    return out;
  } else if constexpr (detail::is_text_map<T>::value) {
    json::OrderedJson out = json::OrderedJson::object();
    for (const auto& [key, member] : value) out[key] = write_value(member);
    return out;
  } else if constexpr (std::is_same_v<T, json::Json> || std::is_same_v<T, std::string> ||
                       std::is_arithmetic_v<T>) {
    return json::OrderedJson(value);
  } else {
    static_assert(detail::kUnsupported<T>, "no JSON writing for this member type");
  }
}

template <Declared R>
Result<R> read(const json::Value& value) {
  static constexpr auto keys = detail::keys_of<R>();
  if (!detail::array_form<R>() && value.array() != nullptr) return fail(json::invalid_type(value, R::kWhat));
  auto reader = json::RecordReader::open(value, R::kWhat, keys, detail::min_array_length<R>());
  if (!reader) return fail(std::move(reader.error()));

  R out;
  std::optional<std::string> error;
  // Reads `given` into `member`; false (with `error` set) on a fault.
  auto store = [&](const json::Value& given, auto& member) {
    auto read_member = read_value<std::remove_cvref_t<decltype(member)>>(given);
    if (!read_member) {
      error = std::move(read_member.error());
      return false;
    }
    member = std::move(*read_member);
    return true;
  };
  // Reads one field into `out`; false at the first fault.
  auto read_field = [&](const auto& field) {
    auto& member = out.*field.member;
    if constexpr (detail::is_optional<std::remove_cvref_t<decltype(member)>>::value) {
      const json::Value* given = reader->optional(field.key);
      return given == nullptr || store(*given, member.emplace());
    } else if (field.presence == Presence::kDefaulted) {
      const json::Value* given = reader->find(field.key);
      return given == nullptr || store(*given, member);
    } else {
      auto given = reader->require(field.key);
      if (!given) {
        error = std::move(given.error());
        return false;
      }
      return store(**given, member);
    }
  };
  std::apply([&](const auto&... field) { (read_field(field) && ...); }, R::kFields);
  if (error) return fail(std::move(*error));
  return out;
}

// The object form of a record: keys in table order; an empty omittable field is left out.
template <Declared R>
json::OrderedJson write(const R& record) {
  json::OrderedJson out = json::OrderedJson::object();
  auto write_field = [&](const auto& field) {
    const auto& member = record.*field.member;
    if constexpr (detail::is_optional<std::remove_cvref_t<decltype(member)>>::value) {
      if (field.presence == Presence::kOmittable && !member) return;
    }
    out[std::string(field.key)] = write_value(member);
  };
  std::apply([&](const auto&... field) { (write_field(field), ...); }, R::kFields);
  return out;
}

// A declared record or a list of them.
template <class T>
concept RecordOrList = Declared<T> || detail::is_record_list<T>::value;

// The JSON form of a record or a list of records, under the name the callers use for every record.
template <RecordOrList T>
json::OrderedJson to_json(const T& value) {
  return write_value(value);
}

}  // namespace vorendale::record
