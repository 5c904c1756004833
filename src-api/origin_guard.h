#pragma once
// Who may talk to the server: the Host header must name this loopback server (no DNS rebinding),
// and a request from a browser page must come from one of our own origins.
#include <string>
#include <string_view>
#include <vector>

#include <httplib.h>

namespace vorendale::api {

struct OriginPolicy {
  int port = 0;
  std::vector<std::string> extra_origins;  // VORENDALE_API_ALLOWED_ORIGINS, comma separated
};

// "localhost:<port>", "127.0.0.1:<port>" or "[::1]:<port>" (names compared without case).
bool is_allowed_host(std::string_view host, int port);
// Our scheme, the dev server, this server's own origin and the configured extras.
bool is_allowed_origin(std::string_view origin, const OriginPolicy& policy);
std::vector<std::string> origins_from_env();

// Answers a request that fails either check (421 for the host, 403 for the origin) and gives true;
// gives false when the request may go on. Also answers CORS preflights of allowed origins.
bool refuse_or_preflight(const httplib::Request& req, httplib::Response& res, const OriginPolicy& policy);
// Adds the CORS headers for an allowed Origin to a reply.
void add_cors_headers(const httplib::Request& req, httplib::Response& res, const OriginPolicy& policy);

}  // namespace vorendale::api
