/*
 * Decides from the Host and Origin headers whether a request may go on. refuse_or_preflight
 * answers refused requests and every OPTIONS request itself, and its true result means the reply
 * is already filled in and no route should run. Requests it lets through get their CORS headers
 * from add_cors_headers, which applies the same origin test.
 */
#include "origin_guard.h"

#include <cstdlib>

#include <fmt/format.h>

#include "common/ascii.h"
#include "http_json.h"

namespace vorendale::api {

bool is_allowed_host(std::string_view host, int port) {
  const std::string h = ascii_lower(host);
  for (const char* name : {"localhost", "127.0.0.1", "[::1]"}) {
    // The port is part of the match: with port 2620, "localhost:2620" passes and plain "localhost"
    // does not.
    if (h == fmt::format("{}:{}", name, port)) return true;
  }
  return false;
}

bool is_allowed_origin(std::string_view origin, const OriginPolicy& policy) {
  const std::string o = ascii_lower(origin);
  if (o == "vorendale://localhost" || o == "http://localhost:1420") return true;
  for (const char* name : {"localhost", "127.0.0.1", "[::1]"}) {
    if (o == fmt::format("http://{}:{}", name, policy.port)) return true;
  }
  for (const auto& extra : policy.extra_origins) {
    if (o == ascii_lower(extra)) return true;
  }
  return false;
}

std::vector<std::string> origins_from_env() {
  std::vector<std::string> out;
  const char* value = std::getenv("VORENDALE_API_ALLOWED_ORIGINS");
  if (value == nullptr) return out;
  std::string_view rest(value);
  while (!rest.empty()) {
    const auto comma = rest.find(',');
    std::string_view item = rest.substr(0, comma);
    while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
    while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
    // Blank items are dropped, so " a, ,b" gives "a" and "b".
    if (!item.empty()) out.emplace_back(item);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return out;
}

void add_cors_headers(const httplib::Request& req, httplib::Response& res, const OriginPolicy& policy) {
  if (!req.has_header("Origin")) return;
  const std::string origin = req.get_header_value("Origin");
  if (!is_allowed_origin(origin, policy)) return;
  // Echoes the one origin that asked, so Vary tells caches that the reply differs by origin.
  res.set_header("Access-Control-Allow-Origin", origin);
  res.set_header("Vary", "Origin");
}

bool refuse_or_preflight(const httplib::Request& req, httplib::Response& res, const OriginPolicy& policy) {
  // The host is checked first and for every method, so a preflight with a wrong host gets 421 too.
  // A missing Host header reads as empty text and is refused.
  if (!is_allowed_host(req.get_header_value("Host"), policy.port)) {
    reply_error(res, 421, "Host not allowed");
    return true;
  }
  // A request without an Origin header passes this check.
  if (req.has_header("Origin") && !is_allowed_origin(req.get_header_value("Origin"), policy)) {
    reply_error(res, 403, "Origin not allowed");
    return true;
  }
  if (req.method == "OPTIONS") {
    res.status = 204;
    add_cors_headers(req, res, policy);
    res.set_header("Access-Control-Allow-Methods", "GET, POST, PUT, DELETE, OPTIONS");
    res.set_header("Access-Control-Allow-Headers",
                   "Content-Type, Authorization, X-Vorendale-Client, x-client-app, X-Vorendale-Version");
    res.set_header("Access-Control-Max-Age", "600");
    return true;
  }
  return false;
}

}  // namespace vorendale::api
