/*
 * Runs the server under test and turns its HTTP answers into values that tests can compare.
 * SetUp() points the environment at a temporary HOME and then starts the server; get(), post() and
 * stream() each build a fresh client for its port and flatten the outcome into a Reply. LiveStream
 * reads one response on its own thread into a buffer guarded by a mutex, and the waiting methods
 * parse that buffer again whenever they are woken.
 */
#include "api_fixture.h"

#include <fmt/format.h>

namespace vorendale::api::testing {

std::vector<Json> parse_events(const std::string& body) {
  std::vector<Json> events;
  std::size_t start = 0;
  while (start < body.size()) {
    auto end = body.find('\n', start);
    // LiveStream calls this on a half-received body, so a last line without its newline is left
    // for the next call; parsing it would throw on cut-off JSON.
    if (end == std::string::npos) break;  // a line still arriving
    const std::string line = body.substr(start, end - start);
    if (line.starts_with("data: ")) events.push_back(Json::parse(line.substr(6)));
    start = end + 1;
  }
  return events;
}

std::string event_types(const std::vector<Json>& events) {
  std::string out;
  for (const auto& e : events) out += (out.empty() ? "" : " ") + e.value("type", "?");
  return out;
}

// The thread keeps `this`, so the object has to stay in place until the destructor has joined it.
LiveStream::LiveStream(httplib::Client client, std::string path, Json body) {
  reader_ = std::thread([this, client = std::move(client), path, body]() mutable {
    httplib::Request req;
    req.method = "POST";
    req.path = path;
    req.body = body.dump();
    req.set_header("Content-Type", "application/json");
    req.content_receiver = [this](const char* data, std::size_t n, std::uint64_t, std::uint64_t) {
      {
        std::lock_guard lock(mutex_);
        body_.append(data, n);
      }
      changed_.notify_all();
      // Returning false makes httplib cancel the request, which closes the connection.
      return !abort_;
    };
    client.send(req);
    {
      std::lock_guard lock(mutex_);
      // Set however send() ended, be it done, aborted or failed, so that waiters wake without
      // using up their 10 seconds.
      ended_ = true;
    }
    changed_.notify_all();
  });
}

LiveStream::~LiveStream() {
  abort_ = true;
  // A thread that is still joinable at destruction would terminate the program. The flag is seen
  // when data arrives, so the join can last until the next chunk, the end of the stream or the
  // read timeout.
  reader_.join();
}

std::vector<Json> LiveStream::wait_events(std::size_t count) {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, std::chrono::seconds(10),
                    [&] { return ended_ || parse_events(body_).size() >= count; });
  auto events = parse_events(body_);
  // One chunk may bring more events than were asked for; cutting the list lets callers compare it
  // exactly.
  if (events.size() > count) events.resize(count);
  return events;
}

std::vector<Json> LiveStream::finish() {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, std::chrono::seconds(10), [&] { return ended_; });
  EXPECT_TRUE(ended_) << "the stream did not end";
  return parse_events(body_);
}

void LiveStream::abort() { abort_ = true; }

void ApiFixture::SetUp() {
  // The environment comes before the server, which then runs with the temporary HOME from its
  // start.
  env_.emplace(std::initializer_list<std::pair<std::string, std::optional<std::string>>>{
      {"HOME", home_.path().string()}, {"VORENDALE_API_OPEN_LOG", (home_.path() / "opened.log").string()}});
  restart();
}

void ApiFixture::restart() {
  server_.reset();
  // options() is virtual and called from SetUp(), not from a constructor, so a derived fixture's
  // override takes effect.
  auto started = ApiServer::start(options(), home_.path() / ".vorendale");
  ASSERT_TRUE(started) << started.error();
  server_ = std::move(*started);
}

void ApiFixture::TearDown() {
  server_.reset();
  env_.reset();
}

ApiOptions ApiFixture::options() const {
  ApiOptions o;
  // Port 0 lets the system pick a free one; port() then reports the real number.
  o.port = 0;
  o.test_mode = true;
  o.agent_step = std::chrono::milliseconds(0);
  return o;
}

ApiOptions ProductionApiFixture::options() const {
  ApiOptions o = ApiFixture::options();
  o.test_mode = false;
  return o;
}

httplib::Client ApiFixture::client(const httplib::Headers& extra) const {
  httplib::Client c("127.0.0.1", port());
  httplib::Headers headers = extra;
  // A test may pass its own Host; adding the default regardless would send two.
  if (!headers.contains("Host")) headers.emplace("Host", fmt::format("localhost:{}", port()));
  c.set_default_headers(headers);
  c.set_read_timeout(20, 0);
  return c;
}

namespace {
Reply to_reply(const httplib::Result& r) {
  Reply out;
  if (!r) {
    // A request that got no response has no HTTP status, so -1 marks it and the body holds the
    // reason.
    out.status = -1;
    out.body = httplib::to_string(r.error());
    return out;
  }
  out.status = r->status;
  out.headers = r->headers;
  out.body = r->body;
  if (r->get_header_value("Content-Type").starts_with("application/json")) {
    // With exceptions off, malformed JSON gives a discarded value instead of throwing.
    out.json = Json::parse(r->body, nullptr, false);
  }
  return out;
}
}  // namespace

Reply ApiFixture::get(const std::string& path, const httplib::Headers& headers) const {
  return to_reply(client(headers).Get(path));
}

Reply ApiFixture::post(const std::string& path, const Json& body, const httplib::Headers& headers) const {
  return to_reply(client(headers).Post(path, body.dump(), "application/json"));
}

// post() returns once the response is complete, so a run that waits for the test needs a
// LiveStream instead.
Reply ApiFixture::stream(const std::string& path, const Json& body) const { return post(path, body); }

Json ApiFixture::agent_body(const std::string& prompt) const {
  return Json{
      {"prompt", prompt},
      {"appName", "Vorendale"},
      {"soulMarkdown", ""},
      {"agentsMarkdown", ""},
      {"workDir", (home() / ".vorendale" / "sessions" / "s1").string()},
      {"taskId", "1"},
      {"modelConfig", {{"apiKey", "k"}, {"baseUrl", "http://localhost"}, {"model", "claude-sonnet-4-5"}}}};
}

}  // namespace vorendale::api::testing
