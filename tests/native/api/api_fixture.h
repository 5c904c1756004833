#pragma once
// A stand-in server running in this process on a free port, with its own HOME, test controls on and
// no pause between agent events; plus a client that speaks to it as the interface does.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include "api_server.h"
#include "test_support.h"

namespace vorendale::api::testing {

using vorendale::testing::read_text;
using vorendale::testing::ScopedEnv;
using vorendale::testing::TempDir;
using vorendale::testing::write_text;

struct Reply {
  int status = 0;
  Json json;
  httplib::Headers headers;
  std::string body;
  std::string header(const std::string& name) const {
    auto it = headers.find(name);
    return it == headers.end() ? "" : it->second;
  }
};

// The events of an event-stream body: every "data: " line parsed.
std::vector<Json> parse_events(const std::string& body);
// Their `type` fields joined by blanks: "session plan done".
std::string event_types(const std::vector<Json>& events);

// A stream read on a thread of its own, for runs that wait for the test (stop, permission).
class LiveStream {
 public:
  LiveStream(httplib::Client client, std::string path, Json body);
  ~LiveStream();
  // Waits (up to 10 s) until `count` events have arrived; gives those that did.
  std::vector<Json> wait_events(std::size_t count);
  // Waits (up to 10 s) for the end of the stream; gives all its events.
  std::vector<Json> finish();
  // Closes the connection from this side.
  void abort();

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string body_;
  bool ended_ = false;
  std::atomic<bool> abort_{false};
  std::thread reader_;
};

class ApiFixture : public ::testing::Test {
 public:
  const std::filesystem::path& home() const { return home_.path(); }
  int port() const { return server_->port(); }
  // A client that names this server in its Host header.
  httplib::Client client(const httplib::Headers& extra = {}) const;

 protected:
  void SetUp() override;
  void TearDown() override;

  Reply get(const std::string& path, const httplib::Headers& headers = {}) const;
  Reply post(const std::string& path, const Json& body, const httplib::Headers& headers = {}) const;
  // POSTs an agent request and reads the stream to its end.
  Reply stream(const std::string& path, const Json& body) const;
  // An agent body with a model configured and the working folder under HOME.
  Json agent_body(const std::string& prompt) const;

  virtual ApiOptions options() const;
  // Stops the server and starts a new one over the same HOME (on a new port), as a relaunch does.
  void restart();

 private:
  TempDir home_;
  std::optional<ScopedEnv> env_;
  std::unique_ptr<ApiServer> server_;
};

// The same server without its test controls, as the program starts it.
class ProductionApiFixture : public ApiFixture {
 protected:
  ApiOptions options() const override;
};

}  // namespace vorendale::api::testing
