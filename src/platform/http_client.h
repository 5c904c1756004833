#pragma once
// The page's native HTTP client: requests to addresses the permission scope allows, answered as they
// arrive (status and headers first, then the body chunk by chunk), cancellable at every step.
//
// Commands (family `http`; bytes travel as base64 text):
//   fetch             {url, method?="GET", headers?=[[name, value]…], body?=base64|null,
//                      connectTimeout?=ms, maxRedirections?=n}          -> {rid}
//                     Checks the address and prepares the request; nothing is sent yet.
//   fetch_send        {rid} -> {status, statusText, url, headers:[[name, value]…], rid}
//                     Sends the request and answers once the final response's headers are in
//                     (redirects followed, each target checked against the scope first).
//   fetch_read_body   {rid} -> {data: base64, done: bool}
//                     The next chunk of the body. Waits up to a second for one: an empty `data` with
//                     `done` false means nothing has arrived yet. `done` true ends the request.
//   fetch_cancel      {rid} -> true   Aborts the request at any stage.
//   fetch_cancel_body {rid} -> true   Stops reading the body and ends the request.
// Errors: "Request refused: …" (scope), "Request cancelled", "Request failed: <reason>",
// "Unknown request id: <rid>".
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/json.h"
#include "common/result.h"
#include "platform/command_table.h"

namespace vorendale::http {

struct HttpLimits {
  std::chrono::milliseconds connect_timeout{30'000};
  std::chrono::seconds stall_timeout{60};  // a transfer with no byte moving for this long fails
  std::chrono::seconds idle_timeout{300};  // a response whose body nobody reads is dropped
  std::uint64_t max_request_body = 64ull << 20;
  std::uint64_t max_response_body = 4ull << 30;
  std::size_t max_buffered = 8u << 20;        // body bytes held before the transfer waits for the reader
  std::size_t max_chunk = 1u << 20;           // bytes per fetch_read_body answer
  std::chrono::milliseconds read_wait{1000};  // how long fetch_read_body waits for a chunk
  std::size_t max_open_requests = 64;
  long max_redirections = 20;
};

using Header = std::pair<std::string, std::string>;

struct RequestSpec {
  std::string method = "GET";
  std::string url;
  std::vector<Header> headers;
  std::string body;
  std::chrono::milliseconds connect_timeout{0};  // 0: the limit's
  long max_redirections = -1;                    // -1: the limit's
};

struct ResponseHead {
  long status = 0;
  std::string status_text;
  std::string url;  // after redirects
  std::vector<Header> headers;
};

struct BodyChunk {
  std::string data;
  bool done = false;
};

// The scope check: the error text when the address is not allowed. Runs before any traffic, for the
// request's address and for every redirect target.
using UrlCheck = std::function<Result<void>(std::string_view url)>;

class HttpClient {
 public:
  HttpClient(UrlCheck check, HttpLimits limits = {});
  ~HttpClient();  // aborts every request and waits for its transfer to stop
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  Result<std::int64_t> create(RequestSpec spec);
  Result<ResponseHead> send(std::int64_t rid);
  Result<BodyChunk> read_body(std::int64_t rid);
  // Both end the request; an unknown id is not an error (the request may have ended already).
  void cancel(std::int64_t rid);

  class Request;

 private:
  Result<std::shared_ptr<Request>> find(std::int64_t rid);
  void drop_idle_locked();

  UrlCheck check_;
  HttpLimits limits_;
  std::mutex mutex_;
  std::int64_t next_rid_ = 1;
  std::map<std::int64_t, std::shared_ptr<Request>> requests_;
};

// Adds the five commands above, all served by `client`.
void register_http_commands(platform::CommandTable& table, std::shared_ptr<HttpClient> client);

}  // namespace vorendale::http
