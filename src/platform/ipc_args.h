#pragma once
// Taking a command's arguments from the page's JSON object, with the bridge's own error texts. Every
// command (the program's and the shell families') takes its arguments through these, before any work.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/json.h"
#include "common/result.h"

namespace vorendale::ipc {

// "Unknown command: {name}"
std::string unknown_command_error(std::string_view command);
// "Command {command}: missing argument `{key}`"
std::string missing_argument_error(std::string_view command, std::string_view key);
// "Command {command}: argument `{key}` must be {expected}"
std::string invalid_argument_error(std::string_view command, std::string_view key, std::string_view expected);

// Required arguments: absent or of another JSON type fails. (`null` is not a string.)
Result<std::string> string_arg(std::string_view command, const json::Json& args, std::string_view key);
Result<bool> bool_arg(std::string_view command, const json::Json& args, std::string_view key);
Result<std::int64_t> int_arg(std::string_view command, const json::Json& args, std::string_view key);
Result<json::Json> object_arg(std::string_view command, const json::Json& args, std::string_view key);
Result<json::Json> array_arg(std::string_view command, const json::Json& args, std::string_view key);
// Optional arguments: absent or null gives nullopt; another type fails.
Result<std::optional<std::string>> optional_string_arg(std::string_view command, const json::Json& args,
                                                       std::string_view key);
Result<std::optional<bool>> optional_bool_arg(std::string_view command, const json::Json& args,
                                              std::string_view key);

}  // namespace vorendale::ipc
