/*
 * Turns one JSON argument of a command into a typed C++ value, or into an error text that names
 * the command and the key. The required getters share one template that looks the key up, tests
 * its JSON type and only then converts it. The optional getters do the same steps themselves,
 * because for them an absent key is a valid answer. No state is kept between calls, and the first
 * failing step decides which error is returned.
 */
#include "platform/ipc_args.h"

#include <fmt/format.h>

namespace vorendale::ipc {

std::string unknown_command_error(std::string_view command) {
  return fmt::format("Unknown command: {}", command);
}

std::string missing_argument_error(std::string_view command, std::string_view key) {
  return fmt::format("Command {}: missing argument `{}`", command, key);
}

std::string invalid_argument_error(std::string_view command, std::string_view key,
                                   std::string_view expected) {
  return fmt::format("Command {}: argument `{}` must be {}", command, key, expected);
}

namespace {

// The argument's value, or nullptr when the key is absent (or the arguments are not an object).
const json::Json* find_arg(const json::Json& args, std::string_view key) {
  if (!args.is_object()) return nullptr;
  auto it = args.find(key);
  // The pointer refers into `args`, so it holds only while `args` lives unchanged.
  return it == args.end() ? nullptr : &*it;
}

// `check` must accept only values that `get` can convert, since `get` runs without a further test.
// A null that is present counts as a wrong type, not as missing: for an integer `n`, {} gives
// "missing argument `n`", while {"n": null} gives "argument `n` must be an integer".
template <class T, class Check, class Get>
Result<T> take(std::string_view command, const json::Json& args, std::string_view key,
               std::string_view expected, Check check, Get get) {
  const json::Json* value = find_arg(args, key);
  if (value == nullptr) return fail(missing_argument_error(command, key));
  if (!check(*value)) return fail(invalid_argument_error(command, key, expected));
  return get(*value);
}

}  // namespace

Result<std::string> string_arg(std::string_view command, const json::Json& args, std::string_view key) {
  return take<std::string>(
      command, args, key, "a string", [](const json::Json& v) { return v.is_string(); },
      [](const json::Json& v) { return v.get<std::string>(); });
}

Result<bool> bool_arg(std::string_view command, const json::Json& args, std::string_view key) {
  return take<bool>(
      command, args, key, "a boolean", [](const json::Json& v) { return v.is_boolean(); },
      [](const json::Json& v) { return v.get<bool>(); });
}

Result<std::int64_t> int_arg(std::string_view command, const json::Json& args, std::string_view key) {
  return take<std::int64_t>(
      command, args, key, "an integer",
      [](const json::Json& v) {
        // The JSON library counts unsigned values as integers too, so the upper bound needs its
        // own test: 9223372036854775807 passes, but 9223372036854775808 would turn negative in the
        // conversion to int64 and is refused. A number stored as floating point, such as 1.0, is
        // refused as well.
        return v.is_number_integer() && !(v.is_number_unsigned() && v.get<std::uint64_t>() > INT64_MAX);
      },
      [](const json::Json& v) { return v.get<std::int64_t>(); });
}

Result<json::Json> object_arg(std::string_view command, const json::Json& args, std::string_view key) {
  return take<json::Json>(
      command, args, key, "an object", [](const json::Json& v) { return v.is_object(); },
      [](const json::Json& v) { return v; });
}

// Only the outer type is checked; the elements may be of any type, and an empty array passes. The
// result is a copy, independent of `args`.
Result<json::Json> array_arg(std::string_view command, const json::Json& args, std::string_view key) {
  return take<json::Json>(
      command, args, key, "an array", [](const json::Json& v) { return v.is_array(); },
      [](const json::Json& v) { return v; });
}

Result<std::optional<std::string>> optional_string_arg(std::string_view command, const json::Json& args,
                                                       std::string_view key) {
  const json::Json* value = find_arg(args, key);
  // Must come before the type test, which a null would fail. An empty string is still a value, not
  // nullopt.
  if (value == nullptr || value->is_null()) return std::optional<std::string>();
  if (!value->is_string()) return fail(invalid_argument_error(command, key, "a string or null"));
  return std::optional<std::string>(value->get<std::string>());
}

Result<std::optional<bool>> optional_bool_arg(std::string_view command, const json::Json& args,
                                              std::string_view key) {
  const json::Json* value = find_arg(args, key);
  if (value == nullptr || value->is_null()) return std::optional<bool>();
  // Nothing is coerced: 0 or "true" fails here.
  if (!value->is_boolean()) return fail(invalid_argument_error(command, key, "a boolean or null"));
  return std::optional<bool>(value->get<bool>());
}

}  // namespace vorendale::ipc
