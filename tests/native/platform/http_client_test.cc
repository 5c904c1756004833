/*
 * Drives the HTTP client against a real server on the loopback address, partly through the command
 * table and partly on HttpClient directly. A transfer takes steps that share one request id: fetch
 * checks the arguments and hands out the id, fetch_send sends the request and returns the head,
 * and fetch_read_body is repeated until a chunk says it is done. Cancelling, or destroying the
 * client, ends a transfer early. The address check given to the client admits only the server's
 * own prefix and is applied to followed redirects too.
 */
#include "platform/http_client.h"

#include <httplib.h>

#include <atomic>
#include <thread>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "platform/base64.h"

namespace vorendale::http {
namespace {

using namespace std::chrono_literals;
using Json = json::Json;

// A loopback server on a free port, with the routes the tests talk to.
class TestServer {
 public:
  TestServer() {
    // Counts the requests the server has handled, which lets a test prove that nothing was sent.
    server_.set_logger([this](const httplib::Request&, const httplib::Response&) { ++requests; });
    server_.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
      res.set_header("X-Test", "one");
      res.set_content("hello world", "text/plain");
    });
    server_.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.status = 201;
      // Sends back the method, one header and the body, so a single string shows that all three
      // arrived.
      res.set_content(fmt::format("{} {} {}", req.method, req.get_header_value("X-Token"), req.body),
                      "text/plain");
    });
    // Not a text type, so the server sends each part as it comes instead of compressing the whole.
    server_.Get("/stream", [](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("application/octet-stream",
                                       [](size_t offset, httplib::DataSink& sink) {
                                         // The offset is the number of bytes already sent: parts
                                         // go out at 0, 4 and 8, and at 12 the body ends.
                                         if (offset >= 3 * 4) {
                                           sink.done();
                                           return true;
                                         }
                                         // The pause keeps the parts from arriving as one block,
                                         // which the chunk count in the streaming test relies on.
                                         std::this_thread::sleep_for(20ms);
                                         sink.write("part", 4);
                                         return true;
                                       });
    });
    server_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      // Holds the answer back for up to 500 x 10 ms = 5 s, or until the destructor sets release.
      for (int i = 0; i < 500 && !release; ++i) std::this_thread::sleep_for(10ms);
      res.set_content("late", "text/plain");
    });
    server_.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      // Larger than the limits of 1000 and 10,000 bytes that the last two tests set.
      res.set_content(std::string(100'000, 'x'), "application/octet-stream");
    });
    // Status 303 asks the client to fetch the new address with GET, which is the only method
    // /hello answers.
    server_.Post("/redirect-in",
                 [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello", 303); });
    server_.Get("/redirect-out", [this](const httplib::Request&, httplib::Response& res) {
      res.set_redirect(fmt::format("http://localhost:{}/hello", port_));
    });
    // Binding comes before the thread starts, so the port is known when the constructor returns,
    // and the loop below waits until the server accepts requests.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(1ms);
  }
  ~TestServer() {
    // Set first so that a waiting /slow handler returns; otherwise stopping and joining could take
    // until its 5 s are over.
    release = true;
    server_.stop();
    thread_.join();
  }
  std::string url(std::string_view path) const { return fmt::format("http://127.0.0.1:{}{}", port_, path); }

  // Atomic, like release below, because the server's threads and the test use it at the same time.
  std::atomic<int> requests = 0;
  std::atomic<bool> release = false;

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

// Allows the test server's own addresses only.
UrlCheck allow_prefix(std::string prefix) {
  return [prefix](std::string_view url) -> Result<void> {
    if (url.starts_with(prefix)) return {};
    return fail(fmt::format("address not allowed: {}", url));
  };
}

struct ClientFixture {
  // Declared first because the client's prefix contains the port; members are destroyed in
  // reverse, so the server also outlives the table and the fixture's client.
  TestServer server;
  std::shared_ptr<HttpClient> client = std::make_shared<HttpClient>(allow_prefix(server.url("/")));
  platform::CommandTable table = [this] {
    platform::CommandTable commands;
    register_http_commands(commands, client);
    return commands;
  }();

  Result<Json> run(std::string_view command, const Json& args) { return table.invoke(command, args); }
  // Only prepares a request and returns its id; a refused one makes value() fail, so refusals are
  // tested through run.
  std::int64_t create(const Json& args) { return run("http:fetch", args).value()["rid"].get<std::int64_t>(); }
  // Reads the body to its end.
  std::string body(std::int64_t rid, int* chunks = nullptr) {
    std::string all;
    // n counts the reads, including the last one that carries the done flag.
    for (int n = 1;; ++n) {
      auto chunk = run("http:fetch_read_body", {{"rid", rid}});
      EXPECT_TRUE(chunk) << chunk.error();
      if (!chunk) return all;
      // Data is added before done is looked at, so bytes that come with the final chunk are kept.
      all += base64::decode((*chunk)["data"].get<std::string>()).value();
      if ((*chunk)["done"].get<bool>()) {
        if (chunks) *chunks = n;
        return all;
      }
    }
  }
};

TEST(HttpClient, AnswersHeadThenBody) {
  ClientFixture f;
  const auto rid = f.create({{"url", f.server.url("/hello")}});
  EXPECT_EQ(f.server.requests, 0) << "nothing is sent before fetch_send";
  auto head = f.run("http:fetch_send", {{"rid", rid}});
  ASSERT_TRUE(head) << head.error();
  EXPECT_EQ((*head)["status"], 200);
  EXPECT_EQ((*head)["statusText"], "OK");
  EXPECT_EQ((*head)["url"], f.server.url("/hello"));
  EXPECT_NE(std::find((*head)["headers"].begin(), (*head)["headers"].end(), Json::array({"X-Test", "one"})),
            (*head)["headers"].end());
  EXPECT_EQ(f.body(rid), "hello world");
  // Reading to the end used up the id, so a further read no longer finds the request.
  EXPECT_EQ(f.run("http:fetch_read_body", {{"rid", rid}}).error(),
            fmt::format("Unknown request id: {}", rid));
}

TEST(HttpClient, SendsMethodHeadersAndBody) {
  ClientFixture f;
  const auto rid =
      f.create({{"url", f.server.url("/echo")},
                {"method", "post"},
                {"headers",
                 Json::array({Json::array({"X-Token", "t1"}), Json::array({"Content-Type", "text/plain"})})},
                {"body", base64::encode("payload")}});
  auto head = f.run("http:fetch_send", {{"rid", rid}});
  ASSERT_TRUE(head) << head.error();
  EXPECT_EQ((*head)["status"], 201);
  EXPECT_EQ(f.body(rid), "POST t1 payload");
}

TEST(HttpClient, StreamsTheBodyAsItArrives) {
  ClientFixture f;
  const auto rid = f.create({{"url", f.server.url("/stream")}});
  ASSERT_TRUE(f.run("http:fetch_send", {{"rid", rid}}));
  int chunks = 0;
  EXPECT_EQ(f.body(rid, &chunks), "partpartpart");
  // At least two reads, not exactly three: neighbouring parts may arrive together, but a body held
  // back until complete would come in one.
  EXPECT_GE(chunks, 2);
}

TEST(HttpClient, RefusesAddressesOutsideTheScopeBeforeAnyTraffic) {
  ClientFixture f;
  struct Case {
    const char* name;
    Json args;
    std::string error;
  };
  // All of these are refused by http:fetch itself, so no id is handed out. The line break in the
  // header value would otherwise begin a second header, and the space in the method would alter
  // the request line.
  const Case cases[] = {
      {"other host",
       {{"url", "http://localhost:1/x"}},
       "Request refused: address not allowed: http://localhost:1/x"},
      {"file scheme",
       {{"url", "file:///etc/passwd"}},
       "Request refused: only http and https addresses are allowed: file:///etc/passwd"},
      {"not an address", {{"url", "::"}}, "Request refused: not a valid address: ::"},
      {"header injection",
       {{"url", f.server.url("/hello")}, {"headers", Json::array({Json::array({"X-A", "a\r\nX-B: b"})})}},
       "Request refused: invalid header X-A"},
      {"bad method",
       {{"url", f.server.url("/hello")}, {"method", "GET /"}},
       "Request refused: invalid method GET /"},
      {"bad body",
       {{"url", f.server.url("/echo")}, {"body", "%%"}},
       "Command http:fetch: argument `body` must be base64 text"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto result = f.run("http:fetch", c.args);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), c.error);
  }
  // Counted after all the cases, three of which name the test server itself.
  EXPECT_EQ(f.server.requests, 0);
}

TEST(HttpClient, FollowsRedirectsOnlyWithinTheScope) {
  ClientFixture f;
  const auto in = f.create({{"url", f.server.url("/redirect-in")}, {"method", "POST"}, {"body", "eA=="}});
  auto head = f.run("http:fetch_send", {{"rid", in}});
  ASSERT_TRUE(head) << head.error();
  // The head carries the address that finally answered, not the one asked for.
  EXPECT_EQ((*head)["url"], f.server.url("/hello"));
  EXPECT_EQ(f.body(in), "hello world");

  const auto out = f.create({{"url", f.server.url("/redirect-out")}});
  // Creating the request succeeded, as its own address is in scope; the refusal comes during the
  // send, when the redirect target is checked.
  auto refused = f.run("http:fetch_send", {{"rid", out}});
  ASSERT_FALSE(refused);
  EXPECT_TRUE(refused.error().starts_with("Request refused: address not allowed: http://localhost:"))
      << refused.error();

  // With no redirects allowed the 302 is returned as the answer, and its target is never followed
  // or refused.
  const auto manual = f.create({{"url", f.server.url("/redirect-out")}, {"maxRedirections", 0}});
  EXPECT_EQ(f.run("http:fetch_send", {{"rid", manual}}).value()["status"], 302);
}

TEST(HttpClient, CancelEndsAPendingSendAtOnce) {
  ClientFixture f;
  const auto rid = f.create({{"url", f.server.url("/slow")}});
  std::thread canceller([&] {
    // Gives the send on the main thread time to be waiting for the server when the cancel comes.
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(f.run("http:fetch_cancel", {{"rid", rid}}));
  });
  const auto started = std::chrono::steady_clock::now();
  auto head = f.run("http:fetch_send", {{"rid", rid}});
  // Joined before the fatal check below, which may leave the test; destroying a thread still
  // joinable would end the process.
  canceller.join();
  ASSERT_FALSE(head);
  EXPECT_EQ(head.error(), "Request cancelled");
  // Less than the 5 s the /slow route can take, so the cancel and not the server ended the wait.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);
  EXPECT_TRUE(f.run("http:fetch_cancel_body", {{"rid", rid}})) << "cancelling twice is harmless";
}

TEST(HttpClient, ClosingTheClientEndsEveryTransfer) {
  TestServer server;
  HttpLimits limits;
  limits.max_buffered = 1000;  // the transfer waits for a reader that never comes
  auto client = std::make_unique<HttpClient>(allow_prefix(server.url("/")), limits);
  const auto rid = client->create({.url = server.url("/big")}).value();
  ASSERT_TRUE(client->send(rid));
  // Leaves time for the 1000-byte buffer to fill, so the transfer is stuck when the client is
  // destroyed.
  std::this_thread::sleep_for(50ms);
  const auto started = std::chrono::steady_clock::now();
  // The destructor has to wake the waiting transfer; if it only waited for it, the test would hang
  // here.
  client.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);
}

TEST(HttpClient, CapsTheResponseBody) {
  TestServer server;
  HttpLimits limits;
  limits.max_response_body = 10'000;
  HttpClient client(allow_prefix(server.url("/")), limits);
  const auto rid = client.create({.url = server.url("/big")}).value();
  auto head = client.send(rid);
  // The cap of 10,000 bytes may be noticed during the send or during a later read. Carrying a
  // failed send over into body lets one check cover both.
  auto body = head ? client.read_body(rid) : Result<BodyChunk>(fail(head.error()));
  while (body && !body->done) body = client.read_body(rid);
  ASSERT_FALSE(body);
  EXPECT_TRUE(body.error().starts_with("Request failed:")) << body.error();
}

}  // namespace
}  // namespace vorendale::http
