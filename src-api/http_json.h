#pragma once
// JSON in and out of the local API: reading request bodies, writing replies in the envelope the
// interface reads ({success, error, …}).
#include <string>
#include <string_view>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "common/result.h"

namespace vorendale::api {

using Json = nlohmann::json;

// Requests may nest objects and arrays this deep, no deeper.
inline constexpr int kMaxBodyDepth = 128;

// Parses a request body. An empty body gives an empty object. Errors: "Invalid JSON body".
Result<Json> parse_body(const httplib::Request& req);

// Parses JSON text with the nesting limit; no exception escapes.
Result<Json> parse_json_text(std::string_view text);

// Compact JSON text; invalid UTF-8 in strings is written as U+FFFD.
std::string dump_json(const Json& value);

// Replies with JSON ("application/json; charset=utf-8").
void reply_json(httplib::Response& res, int status, const Json& body);
// {success:false, error:<message>} with the given status.
void reply_error(httplib::Response& res, int status, std::string_view message);
// {success:true} plus the fields of `extra` (an object).
void reply_ok(httplib::Response& res, Json extra = Json::object());

// A field of a body object as text, or `fallback` when it is absent or not text.
std::string string_field(const Json& body, std::string_view key, std::string_view fallback = "");
// A field of a body object as a boolean, or `fallback` when it is absent or not a boolean.
bool bool_field(const Json& body, std::string_view key, bool fallback);
// True when the request's media type is application/json (any parameters, any case).
bool is_json_content_type(const httplib::Request& req);

}  // namespace vorendale::api
