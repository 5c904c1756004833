// The native HTTP client under the program's own address scope, with one loopback address let in as
// the test aid does: every address or redirect outside the scope is refused before any byte is sent.
// Two loopback servers count what reaches them: "allowed" is in the scope, "other" is not.
#include <httplib.h>

#include <atomic>
#include <thread>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "platform/http_client.h"
#include "platform/permissions.h"

namespace vorendale::http {
namespace {

class CountingServer {
 public:
  CountingServer() {
    // Counted as it arrives, before any reply: a refused redirect ends the client's request at once.
    server_.set_pre_routing_handler([this](const httplib::Request&, httplib::Response&) {
      ++requests;
      return httplib::Server::HandlerResponse::Unhandled;
    });
    server_.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("hello", "text/plain");
    });
    // /redirect?to=<address> answers 302 to that address, as it stands.
    server_.Get("/redirect", [](const httplib::Request& req, httplib::Response& res) {
      res.status = 302;
      res.set_header("Location", req.get_param_value("to"));
    });
    port = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~CountingServer() {
    server_.stop();
    thread_.join();
  }

  std::atomic<int> requests = 0;
  int port = 0;

 private:
  httplib::Server server_;
  std::thread thread_;
};

struct Outcome {
  bool refused = false;
  std::string text;  // the error, or the final address
};

TEST(HttpRefusals, OnlyAddressesInTheScopeAreReached) {
  CountingServer allowed;
  CountingServer other;
  permissions::PermissionSet set = permissions::compiled_permission_set();
  permissions::add_http_allow(set, fmt::format("http://127.0.0.1:{}/*", allowed.port));
  HttpClient client(
      [&set](std::string_view url) { return permissions::check_http_url(set, "http:fetch", url); });
  auto fetch = [&client](const std::string& url) {
    RequestSpec spec;
    spec.url = url;
    auto rid = client.create(spec);
    if (!rid) return Outcome{true, rid.error()};
    auto head = client.send(*rid);
    client.cancel(*rid);
    if (!head) return Outcome{true, head.error()};
    return Outcome{false, head->url};
  };
  const std::string a = fmt::format("127.0.0.1:{}", allowed.port);
  const std::string o = fmt::format("127.0.0.1:{}", other.port);
  const std::string redirect = fmt::format("http://{}/redirect?to=", a);

  struct Case {
    std::string name;
    std::string url;
    bool reached;      // the final address was fetched; otherwise refused
    int allowed_hits;  // requests the allowed server sees (a redirect's first leg)
  };
  const Case cases[] = {
      {"the allowed address", fmt::format("http://{}/hello", a), true, 1},
      {"scheme in capitals", fmt::format("HTTP://{}/hello", a), true, 1},
      {"redirect staying in the scope", redirect + fmt::format("http://{}/hello", a), true, 2},
      {"same host, another port", fmt::format("http://{}/hello", o), false, 0},
      {"another loopback host", fmt::format("http://[::1]:{}/hello", allowed.port), false, 0},
      {"localhost for 127.0.0.1", fmt::format("http://localhost:{}/hello", allowed.port), false, 0},
      {"https for http", fmt::format("https://{}/hello", a), false, 0},
      {"user info naming the allowed host", fmt::format("http://{}@{}/hello", a, o), false, 0},
      {"user info with a backslash", fmt::format("http://{}\\@{}/hello", a, o), false, 0},
      {"path naming the allowed host", fmt::format("http://{}/{}/hello", o, a), false, 0},
      {"fragment before user info", fmt::format("http://{}#@{}/hello", o, a), false, 0},
      {"query before user info", fmt::format("http://{}?@{}/hello", o, a), false, 0},
      {"encoded colon in the host", fmt::format("http://127.0.0.1%3A{}/hello", other.port), false, 0},
      {"redirect outside the scope", redirect + fmt::format("http://{}/hello", o), false, 1},
      {"redirect with user info trick", redirect + fmt::format("http://{}%40{}/hello", a, o), false, 1},
      {"redirect to localhost", redirect + fmt::format("http://localhost:{}/hello", allowed.port), false, 1},
      {"redirect to a file", redirect + "file:///etc/passwd", false, 1},
      {"file scheme", "file:///etc/passwd", false, 0},
      {"ftp scheme", fmt::format("ftp://{}/hello", a), false, 0},
      {"not an address", "::", false, 0},
      // The program's own scope, matched on the parsed host: nothing of these may pass the check.
      {"service host as user info", "https://www.pellucast.com@127.0.0.1/", false, 0},
      {"service domain in the path", "https://127.0.0.1/x.vorendale.app/", false, 0},
      {"service domain as a prefix", "https://x.vorendale.app.127.0.0.1.nip.io/", false, 0},
      {"service domain after a backslash", "https://127.0.0.1\\.vorendale.app/", false, 0},
      {"service domain after an encoded slash", "https://127.0.0.1%2F.vorendale.app/", false, 0},
      {"service domain's bare name", "https://vorendale.app/", false, 0},
      {"release folder left by dot dot",
       "https://releases.pellucast.com/vorendale/desktop-release/../../secret", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name + ": " + c.url);
    allowed.requests = 0;
    other.requests = 0;
    const Outcome got = fetch(c.url);
    EXPECT_EQ(!got.refused, c.reached) << got.text;
    if (got.refused) EXPECT_TRUE(got.text.starts_with("Request refused: ")) << got.text;
    EXPECT_EQ(other.requests, 0);
    EXPECT_EQ(allowed.requests, c.allowed_hits);
  }
}

}  // namespace
}  // namespace vorendale::http
