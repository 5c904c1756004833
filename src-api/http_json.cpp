/*
 * Reads JSON out of requests and writes JSON replies in one common shape, with a "success" flag
 * and, on failure, an "error" text. Parsing reports failure through Result instead of letting the
 * library's exceptions escape, and the field helpers fall back to a default instead of failing.
 */
#include "http_json.h"

#include "common/ascii.h"

namespace vorendale::api {

Result<Json> parse_json_text(std::string_view text) {
  // The callback sees the depth of every value as it is parsed; refusing here keeps a hostile
  // body from recursing the parser down the stack.
  bool too_deep = false;
  // Returning false only makes the parser discard values, so the flag is checked after parsing as
  // well; otherwise a body could be accepted with its deep parts missing.
  Json::parser_callback_t limit = [&too_deep](int depth, Json::parse_event_t, Json&) {
    if (depth > kMaxBodyDepth) too_deep = true;
    return !too_deep;
  };
  try {
    Json value = Json::parse(text.begin(), text.end(), limit, true);
    if (too_deep) return fail("Invalid JSON body");
    return value;
  } catch (const Json::exception&) {
    return fail("Invalid JSON body");
  }
}

Result<Json> parse_body(const httplib::Request& req) {
  // An empty body counts as an empty object, so requests without one still parse.
  if (req.body.empty()) return Json::object();
  return parse_json_text(req.body);
}

std::string dump_json(const Json& value) {
  // Invalid UTF-8, such as in a file name or file content, is replaced instead of making dump
  // throw.
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void reply_json(httplib::Response& res, int status, const Json& body) {
  res.status = status;
  res.set_content(dump_json(body), "application/json; charset=utf-8");
}

void reply_error(httplib::Response& res, int status, std::string_view message) {
  reply_json(res, status, Json{{"success", false}, {"error", std::string(message)}});
}

void reply_ok(httplib::Response& res, Json extra) {
  Json body = {{"success", true}};
  // Keys in extra win over those already set, so a "success" in it would replace the true.
  if (extra.is_object()) body.update(extra);
  reply_json(res, 200, body);
}

std::string string_field(const Json& body, std::string_view key, std::string_view fallback) {
  if (!body.is_object()) return std::string(fallback);
  auto it = body.find(key);
  // A value of the wrong type is treated like a missing one.
  if (it == body.end() || !it->is_string()) return std::string(fallback);
  return it->get<std::string>();
}

bool bool_field(const Json& body, std::string_view key, bool fallback) {
  if (!body.is_object()) return fallback;
  auto it = body.find(key);
  return it != body.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

bool is_json_content_type(const httplib::Request& req) {
  // The media type alone, without its parameters ("; charset=utf-8"), compared without case.
  const std::string header = req.get_header_value("Content-Type");
  // The view points into header, which must stay alive as long as it is used. "Application/JSON ;
  // charset=utf-8" is cut to "Application/JSON" and matches.
  std::string_view type = header;
  type = type.substr(0, type.find(';'));
  while (!type.empty() && (type.back() == ' ' || type.back() == '\t')) type.remove_suffix(1);
  return ascii_lower(type) == "application/json";
}

}  // namespace vorendale::api
