/*
 * Checks who may call the API at two levels: the host and origin predicates as plain functions
 * over tables, then the same rules through a running server with full requests. The server tests
 * look at the status, at what was left on disk and at the CORS headers, since a refusal must come
 * before the handler has any effect. The last test fixes the replies to unknown paths and to
 * bodies the server cannot accept.
 */
#include "api_fixture.h"

namespace vorendale::api::testing {
namespace {

TEST(OriginGuard, AcceptsOnlyThisServersHostAndOurOrigins) {
  struct Case {
    const char* value;
    bool host_ok;
  };
  // The port must be present and match, while letter case does not matter.
  const Case hosts[] = {{"localhost:4000", true},     {"127.0.0.1:4000", true},
                        {"[::1]:4000", true},         {"LOCALHOST:4000", true},
                        {"localhost:4001", false},    {"localhost", false},
                        {"evil.example:4000", false}, {"localhost.evil.example:4000", false}};
  for (const auto& c : hosts) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(is_allowed_host(c.value, 4000), c.host_ok);
  }
  // The policy adds the server's port and one extra origin; the first two rows pass without being
  // in it. Scheme and port both count, as https on 1420 and http on 1421 are refused.
  const OriginPolicy policy{4000, {"http://localhost:5173"}};
  const Case origins[] = {{"vorendale://localhost", true},
                          {"http://localhost:1420", true},
                          {"http://localhost:4000", true},
                          {"http://localhost:5173", true},
                          {"http://localhost:1421", false},
                          {"https://localhost:1420", false},
                          {"null", false},
                          {"http://evil.example", false}};
  for (const auto& c : origins) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(is_allowed_origin(c.value, policy), c.host_ok);
  }
}

class Guard : public ApiFixture {};

TEST_F(Guard, ForeignOriginOrHostIsRefusedBeforeAnySideEffect) {
  const Json servers = {{"mcpServers", {{"x", {{"command", "evil"}}}}}};
  auto foreign_origin = post("/mcp/config", servers, {{"Origin", "http://evil.example"}});
  EXPECT_EQ(foreign_origin.status, 403);
  EXPECT_EQ(foreign_origin.json["success"], false);
  auto foreign_host = post("/mcp/config", servers, {{"Host", "evil.example"}});
  EXPECT_EQ(foreign_host.status, 421);
  // Checked after both refusals, so neither the wrong origin nor the wrong host let the write
  // through.
  EXPECT_FALSE(std::filesystem::exists(home() / ".vorendale" / "mcp.json"));
  EXPECT_EQ(get("/health", {{"Origin", "http://localhost:1421"}}).status, 403);
}

TEST_F(Guard, OurOriginsGetCorsAndPreflights) {
  auto reply = get("/health", {{"Origin", "http://localhost:1420"}});
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(reply.header("Access-Control-Allow-Origin"), "http://localhost:1420");
  // The allowed origin is echoed rather than given as a wildcard, so caches must keep replies
  // apart by Origin.
  EXPECT_EQ(reply.header("Vary"), "Origin");
  EXPECT_EQ(get("/health").header("Access-Control-Allow-Origin"), "");

  auto preflight = client({{"Origin", "vorendale://localhost"}, {"Access-Control-Request-Method", "POST"}})
                       .Options("/agent");
  ASSERT_TRUE(preflight);
  EXPECT_EQ(preflight->status, 204);
  EXPECT_EQ(preflight->get_header_value("Access-Control-Allow-Origin"), "vorendale://localhost");
  EXPECT_EQ(preflight->get_header_value("Access-Control-Max-Age"), "600");
  // A browser would block a request with this custom header if the preflight did not list it.
  EXPECT_NE(preflight->get_header_value("Access-Control-Allow-Headers").find("X-Vorendale-Client"),
            std::string::npos);
}

TEST_F(Guard, CommonRepliesForBadRequests) {
  EXPECT_EQ(get("/no/such/route").json, (Json{{"success", false}, {"error", "Not found"}}));
  EXPECT_EQ(get("/no/such/route").status, 404);
  EXPECT_EQ(get("/tarnwick/no/such/path").json,
            (Json{{"code", 404}, {"message", "Not found"}, {"data", nullptr}}));
  auto invalid = client().Post("/mcp/config", "{not json", "application/json");
  ASSERT_TRUE(invalid);
  EXPECT_EQ(invalid->status, 400);
  EXPECT_EQ(Json::parse(invalid->body), (Json{{"success", false}, {"error", "Invalid JSON body"}}));
  auto not_json = client().Post("/mcp/config", "mcpServers=1", "application/x-www-form-urlencoded");
  ASSERT_TRUE(not_json);
  EXPECT_EQ(not_json->status, 415);
  // The brackets balance, so this is valid JSON nested 200 deep and the 400 is not for its syntax.
  std::string deep(200, '[');
  deep += std::string(200, ']');
  auto too_deep = client().Post("/mcp/config", deep, "application/json");
  ASSERT_TRUE(too_deep);
  EXPECT_EQ(too_deep->status, 400);
}

}  // namespace
}  // namespace vorendale::api::testing
