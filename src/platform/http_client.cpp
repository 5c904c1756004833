/*
 * Runs HTTP requests for the page with libcurl, each transfer on its own thread, and names them by
 * a numeric `rid`. A request is created and checked, then sent, which waits for the response head,
 * and then its body is read in chunks until `done`. Libcurl's callbacks and the command threads
 * meet in Request's buffer and flags, under its mutex and one condition variable. HttpClient
 * guards the map of open requests with a mutex of its own. Redirects are followed by hand so that
 * each target passes the address check.
 */
#include "platform/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <optional>
#include <thread>

#include <fmt/format.h>

#include "common/ascii.h"
#include "platform/base64.h"
#include "platform/ipc_args.h"

namespace vorendale::http {

namespace {

using Clock = std::chrono::steady_clock;

struct EasyDeleter {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct ListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

// The address as libcurl reads it, written back in its normal form, so that the scope check and the
// transfer see the same text. Only http and https.
Result<std::string> normalised_url(std::string_view text) {
  std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
  const std::string copy(text);
  // With flags 0 libcurl does not guess a missing scheme, so "example.com/a" is refused. `copy`
  // supplies the terminating null that a string_view may lack.
  if (!url || curl_url_set(url.get(), CURLUPART_URL, copy.c_str(), 0) != CURLUE_OK) {
    return fail(fmt::format("Request refused: not a valid address: {}", text));
  }
  char* scheme = nullptr;
  char* full = nullptr;
  curl_url_get(url.get(), CURLUPART_SCHEME, &scheme, 0);
  curl_url_get(url.get(), CURLUPART_URL, &full, 0);
  const std::string scheme_text = scheme ? scheme : "";
  std::string result = full ? full : "";
  curl_free(scheme);
  curl_free(full);
  if (scheme_text != "http" && scheme_text != "https") {
    return fail(fmt::format("Request refused: only http and https addresses are allowed: {}", text));
  }
  return result;
}

// Used for the first address and for each redirect target. It returns the normalised text, so what
// was checked is what gets requested.
Result<std::string> checked_url(const UrlCheck& check, std::string_view text) {
  auto url = normalised_url(text);
  if (!url) return url;
  if (auto allowed = check(*url); !allowed) return fail(fmt::format("Request refused: {}", allowed.error()));
  return url;
}

// The characters HTTP allows in a method or header name. The unsigned char parameter matters:
// std::isalnum is undefined for negative values.
bool is_token(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) {
    return std::isalnum(c) ||
           std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
  });
}

Result<void> check_request(const RequestSpec& spec, const HttpLimits& limits) {
  if (!is_token(spec.method)) return fail(fmt::format("Request refused: invalid method {}", spec.method));
  // The comparison is case-sensitive; request_args upper-cases the method beforehand.
  for (const char* forbidden : {"CONNECT", "TRACE", "TRACK"}) {
    if (spec.method == forbidden)
      return fail(fmt::format("Request refused: method {} is not allowed", spec.method));
  }
  for (const auto& [name, value] : spec.headers) {
    // A line break inside a value would start a new header line. The explicit length 3 keeps the
    // null character in the set, where a plain literal would end before it.
    if (!is_token(name) || value.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
      return fail(fmt::format("Request refused: invalid header {}", name));
    }
  }
  if (spec.body.size() > limits.max_request_body) {
    return fail(fmt::format("Request refused: the body exceeds {} bytes", limits.max_request_body));
  }
  return {};
}

// Text of nothing but whitespace gives an empty view. For " a \r\n" the first and last kept
// positions are both 1, so the length is 1 - 1 + 1 = 1.
std::string_view trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Other 3xx answers, such as 304, go to the page as ordinary responses.
bool is_redirect(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

}  // namespace

// One request: its transfer runs on its own thread, and hands the head and the body over to the
// commands through the buffer below.
class HttpClient::Request {
 public:
  Request(RequestSpec spec, HttpLimits limits, UrlCheck check)
      : spec_(std::move(spec)), limits_(limits), check_(std::move(check)), touched_(Clock::now()) {}

  // Aborting first wakes a body callback that waits for room and makes libcurl give up; without it
  // the join could last as long as the transfer. The join keeps the thread from using members that
  // are gone.
  ~Request() {
    abort();
    if (thread_.joinable()) thread_.join();
  }

  Result<ResponseHead> send() {
    std::unique_lock lock(mutex_);
    // Assigning to `thread_` while it still holds a running thread would end the program, so a
    // second send is refused.
    if (started_) return fail("Request already sent");
    started_ = true;
    thread_ = std::thread([this] { transfer(); });
    // Waiting releases the mutex, which the transfer thread needs in order to publish the head. A
    // transfer that ends without a head wakes this as well.
    changed_.wait(lock, [&] { return head_ready_ || finished_; });
    touched_ = Clock::now();
    // A head that has arrived wins over a later error, which read() then reports.
    if (head_ready_) return head_;
    return fail(error_.value_or("Request failed: no response"));
  }

  Result<BodyChunk> read() {
    std::unique_lock lock(mutex_);
    if (!started_) return fail("Request not sent");
    const bool ready = changed_.wait_for(lock, limits_.read_wait,
                                         [&] { return !buffer_.empty() || finished_ || cancelled_; });
    // Each read counts as a sign of life, even one that finds no data; idle() and body_bytes()
    // measure from here.
    touched_ = Clock::now();
    if (!ready) return BodyChunk{"", false};  // nothing yet: the worker thread is not held for long
    if (cancelled_) return fail("Request cancelled");
    // Buffered bytes come before a stored error, so the page gets what arrived before the failure.
    if (!buffer_.empty()) {
      const std::size_t n = std::min(buffer_.size(), limits_.max_chunk);
      BodyChunk chunk{buffer_.substr(0, n), false};
      buffer_.erase(0, n);
      // With 10 bytes buffered, a `max_chunk` of 4 and the transfer over, reads give 4, 4 and 2
      // bytes, and the third is `done`. After an error it stays false, so that the next read
      // reports the error.
      chunk.done = buffer_.empty() && finished_ && !error_;
      // The erased bytes made room for a body callback that may be waiting.
      changed_.notify_all();
      return chunk;
    }
    if (error_) return fail(*error_);
    return BodyChunk{"", true};
  }

  // `cancelled_` serves the waits under the mutex, and `abort_flag_` the progress callback, which
  // takes no lock. This does not wait for the thread and can be called again.
  void abort() {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
    abort_flag_ = true;
    changed_.notify_all();
  }

  // Never sent, or over, and untouched by the page for the idle time.
  bool idle(Clock::time_point now) {
    // A transfer still running does not count as idle, however long the page stays away;
    // body_bytes() ends it if its buffer stays full. Destroying an idle request therefore has no
    // long join.
    std::lock_guard lock(mutex_);
    return (!started_ || finished_) && now - touched_ > limits_.idle_timeout;
  }

 private:
  struct Attempt {
    std::string status_text;
    std::vector<Header> headers;
    bool has_location = false;
    bool following = false;  // a redirect being followed: its body is dropped
  };

  // Libcurl takes plain function pointers, so `self` brings the object back. Returning another
  // number than the bytes given would stop the transfer.
  static size_t on_header(char* data, size_t size, size_t count, void* self) {
    static_cast<Request*>(self)->header_line(std::string_view(data, size * count));
    return size * count;
  }
  static size_t on_body(char* data, size_t size, size_t count, void* self) {
    // Returning 0 for a non-empty piece makes libcurl end the transfer with a write error.
    return static_cast<Request*>(self)->body_bytes(std::string_view(data, size * count)) ? size * count : 0;
  }
  static int on_progress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // Libcurl calls this even while no data moves, so a stalled transfer can be cancelled too; a
    // non-zero result stops it.
    return static_cast<Request*>(self)->abort_flag_ ? 1 : 0;
  }

  void header_line(std::string_view line) {
    // A status line opens a new header block, so headers from an interim response are dropped.
    if (line.starts_with("HTTP/")) {
      attempt_ = Attempt{};
      // In "HTTP/1.1 404 Not Found" the spaces are at 8 and 12, and the text after 12 is "Not
      // Found". Without a second space the status text is empty.
      const auto code_end = line.find(' ', line.find(' ') + 1);
      attempt_.status_text =
          code_end == std::string_view::npos ? "" : std::string(trim(line.substr(code_end)));
      return;
    }
    if (!trim(line).empty()) {
      // The first colon splits the line, so later ones, as in an address with a port, stay in the
      // value.
      const auto colon = line.find(':');
      if (colon == std::string_view::npos) return;
      std::string name(trim(line.substr(0, colon)));
      attempt_.has_location |= curl_strequal(name.c_str(), "location") != 0;
      attempt_.headers.emplace_back(std::move(name), std::string(trim(line.substr(colon + 1))));
      return;
    }
    // An empty line ends the header block, and the status decides what the block means.
    long status = 0;
    curl_easy_getinfo(easy_.get(), CURLINFO_RESPONSE_CODE, &status);
    if (status < 200) return;  // an interim response
    // A redirect without a Location, or with a limit of 0, goes to the page as the response.
    if (is_redirect(status) && attempt_.has_location && max_redirections() > 0) {
      attempt_.following = true;
      return;
    }
    std::lock_guard lock(mutex_);
    // `url_` is the address that answered, after the redirects followed so far. The head is a
    // copy, so the page's side does not touch `attempt_`.
    head_ = ResponseHead{status, attempt_.status_text, url_, attempt_.headers};
    head_ready_ = true;
    changed_.notify_all();
  }

  bool body_bytes(std::string_view bytes) {
    // Reporting a redirect's body as taken lets the transfer end normally without counting or
    // storing it.
    if (attempt_.following) return true;
    std::unique_lock lock(mutex_);
    received_ += bytes.size();
    // Libcurl passes the body on decoded, so the limit applies to the unpacked bytes.
    if (received_ > limits_.max_response_body) {
      error_ = fmt::format("Request failed: the response body exceeds {} bytes", limits_.max_response_body);
      return false;
    }
    // Blocking here holds the transfer back while the page is slow. The deadline runs from the
    // last send or read, and room that is already there passes even after it. The piece is then
    // added whole, so the buffer can exceed `max_buffered` by up to one piece.
    const bool room = changed_.wait_until(lock, touched_ + limits_.idle_timeout, [&] {
      return buffer_.size() < limits_.max_buffered || cancelled_;
    });
    if (cancelled_) return false;
    if (!room) {
      error_ = "Request failed: the response body was not read";
      return false;
    }
    buffer_.append(bytes);
    changed_.notify_all();
    return true;
  }

  // A negative value means the page set none; 0 is a real limit that turns following off.
  long max_redirections() const {
    return spec_.max_redirections >= 0 ? spec_.max_redirections : limits_.max_redirections;
  }

  void finish(std::optional<std::string> error) {
    std::lock_guard lock(mutex_);
    finished_ = true;
    // The first error stays, since the one set in body_bytes() tells more than what follows from
    // it.
    if (error && !error_) error_ = std::move(error);
    changed_.notify_all();
  }

  // One attempt per address: redirects are followed here, each target checked like the first address.
  void transfer() {
    easy_.reset(curl_easy_init());
    if (!easy_) return finish("Request failed: cannot start a transfer");
    url_ = spec_.url;
    // `redirects` counts those already followed. With a limit of 2, the redirects seen at 0 and 1
    // are followed and a third ends the request.
    for (long redirects = 0;; ++redirects) {
      auto performed = perform();
      // Tested before the result, because an abort also makes perform() fail, with a less clear
      // message.
      if (abort_flag_) return finish("Request cancelled");
      if (!performed) return finish(std::move(performed.error()));
      if (!attempt_.following) return finish(std::nullopt);
      if (redirects >= max_redirections()) return finish("Request failed: too many redirects");
      char* target = nullptr;
      // Libcurl has already resolved a relative Location against the current address. The text
      // belongs to the handle, so it is copied before the next attempt resets it.
      curl_easy_getinfo(easy_.get(), CURLINFO_REDIRECT_URL, &target);
      auto next = checked_url(check_, target ? target : "");
      if (!next) return finish(std::move(next.error()));
      long status = 0;
      curl_easy_getinfo(easy_.get(), CURLINFO_RESPONSE_CODE, &status);
      // A 303 turns everything but HEAD into GET, and 301 and 302 do so for POST alone. A PUT
      // answered with 302 stays a PUT with its body, and 307 and 308 change nothing.
      if (status == 303 ? spec_.method != "HEAD"
                        : (status != 307 && status != 308 && spec_.method == "POST")) {
        spec_.method = "GET";
        spec_.body.clear();
        // With the body gone, the headers that describe it must go too.
        std::erase_if(spec_.headers, [](const Header& h) {
          return curl_strequal(h.first.c_str(), "content-type") ||
                 curl_strequal(h.first.c_str(), "content-length");
        });
      }
      url_ = std::move(*next);
    }
  }

  Result<void> perform() {
    CURL* easy = easy_.get();
    // Clears the options but keeps open connections, so a redirect to the same host can reuse one.
    curl_easy_reset(easy);
    attempt_ = Attempt{};
    // A name with nothing after the colon removes libcurl's own Expect header, and with it the
    // wait for a 100 response before a larger upload.
    std::unique_ptr<curl_slist, ListDeleter> headers(curl_slist_append(nullptr, "Expect:"));
    for (const auto& [name, value] : spec_.headers) {
      if (curl_strequal(name.c_str(), "accept-encoding")) continue;  // the transfer decodes what it asks for
      // Libcurl sends an empty header when the line ends in a semicolon; with a colon it would
      // remove the header.
      const std::string line = value.empty() ? name + ";" : name + ": " + value;
      headers.reset(curl_slist_append(headers.release(), line.c_str()));
    }
    char error_text[CURL_ERROR_SIZE] = "";
    curl_easy_setopt(easy, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // transfer() follows redirects itself; libcurl would go on without the address check.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl from using signals for timeouts, which does not work with several threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, spec_.method.c_str());
    // CUSTOMREQUEST changes only the method's text. Without NOBODY, libcurl would wait for a body
    // that a HEAD response does not have.
    if (spec_.method == "HEAD") {
      curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else if (!spec_.body.empty() || (spec_.method != "GET" && spec_.method != "DELETE")) {
      // An empty POST or PUT still goes out as a request with a body of length 0. The size is
      // given because the bytes may include nulls, and libcurl does not copy them, so `spec_.body`
      // must stay unchanged during the transfer.
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(spec_.body.size()));
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, spec_.body.data());
    }
    const auto connect = spec_.connect_timeout.count() > 0 ? spec_.connect_timeout : limits_.connect_timeout;
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connect.count()));
    // Ends a transfer that stays below 1 byte per second for the stall time; a slow one that keeps
    // moving is not cut off.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(limits_.stall_timeout.count()));
    // Stops early when the server announces too large a size; body_bytes() counts what arrives in
    // any case.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits_.max_response_body));
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Request::on_header);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Request::on_body);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    // Libcurl calls the progress function only with this turned off.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Request::on_progress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, error_text);
    const CURLcode rc = curl_easy_perform(easy);
    // `error_text` ends with this function while the handle lives on, so the pointer is withdrawn.
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, nullptr);
    if (rc == CURLE_OK) return {};
    std::lock_guard lock(mutex_);
    // A callback's own reason is preferred to libcurl's general write error.
    if (error_) return fail(*error_);
    return fail(fmt::format("Request failed: {}", error_text[0] ? error_text : curl_easy_strerror(rc)));
  }

  // After the start this belongs to the transfer thread, which rewrites the method, headers and
  // body on redirects.
  RequestSpec spec_;
  const HttpLimits limits_;
  const UrlCheck check_;
  std::unique_ptr<CURL, EasyDeleter> easy_;
  std::string url_;
  Attempt attempt_;  // the transfer thread's own
  std::atomic<bool> abort_flag_ = false;

  std::mutex mutex_;
  std::condition_variable changed_;
  bool started_ = false;
  bool head_ready_ = false;
  bool finished_ = false;
  bool cancelled_ = false;
  std::optional<std::string> error_;
  ResponseHead head_;
  std::string buffer_;
  std::uint64_t received_ = 0;
  // The time of creation, then of the latest send or read.
  Clock::time_point touched_;
  std::thread thread_;
};

HttpClient::HttpClient(UrlCheck check, HttpLimits limits) : check_(std::move(check)), limits_(limits) {
  static std::once_flag curl_ready;
  // Libcurl's global setup runs once per process, however many clients are made.
  std::call_once(curl_ready, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpClient::~HttpClient() {
  std::map<std::int64_t, std::shared_ptr<Request>> requests;
  {
    std::lock_guard lock(mutex_);
    requests.swap(requests_);
  }
  // All transfers are told to stop before the map's destruction joins the first, so they wind down
  // side by side. The mutex is free by then.
  for (auto& [rid, request] : requests) request->abort();
}

// The caller holds `mutex_`, and idle() then takes the request's own mutex. Request does not lock
// the client, so the order stays one way.
void HttpClient::drop_idle_locked() {
  const auto now = Clock::now();
  std::erase_if(requests_, [&](const auto& entry) { return entry.second->idle(now); });
}

Result<std::int64_t> HttpClient::create(RequestSpec spec) {
  if (auto valid = check_request(spec, limits_); !valid) return fail(std::move(valid.error()));
  auto url = checked_url(check_, spec.url);
  if (!url) return fail(std::move(url.error()));
  spec.url = std::move(*url);
  std::lock_guard lock(mutex_);
  // Abandoned requests go before the count, so they do not use up the limit.
  drop_idle_locked();
  if (requests_.size() >= limits_.max_open_requests) return fail("Request failed: too many open requests");
  const std::int64_t rid = next_rid_++;
  requests_.emplace(rid, std::make_shared<Request>(std::move(spec), limits_, check_));
  return rid;
}

// The shared pointer keeps the request alive for a caller that is still waiting in it when another
// thread cancels it.
Result<std::shared_ptr<HttpClient::Request>> HttpClient::find(std::int64_t rid) {
  std::lock_guard lock(mutex_);
  auto it = requests_.find(rid);
  if (it == requests_.end()) return fail(fmt::format("Unknown request id: {}", rid));
  return it->second;
}

Result<ResponseHead> HttpClient::send(std::int64_t rid) {
  auto request = find(rid);
  if (!request) return fail(std::move(request.error()));
  // `mutex_` is not held during the wait, so other requests go on and this one can be cancelled.
  auto head = (*request)->send();
  if (!head) cancel(rid);
  return head;
}

Result<BodyChunk> HttpClient::read_body(std::int64_t rid) {
  auto request = find(rid);
  if (!request) return fail(std::move(request.error()));
  auto chunk = (*request)->read();
  // The last chunk or an error frees the `rid`; a further read gets "Unknown request id".
  if (!chunk || chunk->done) cancel(rid);
  return chunk;
}

void HttpClient::cancel(std::int64_t rid) {
  std::shared_ptr<Request> request;
  {
    std::lock_guard lock(mutex_);
    auto it = requests_.find(rid);
    if (it == requests_.end()) return;
    // Taken out of the map under the lock but released after it, since the last owner may have to
    // wait for the thread. An unknown `rid` is ignored, so cancelling twice does no harm.
    request = std::move(it->second);
    requests_.erase(it);
  }
  request->abort();  // the transfer stops; the last owner joins its thread
}

namespace {

Result<std::vector<Header>> headers_arg(std::string_view command, const json::Json& args) {
  std::vector<Header> headers;
  if (!args.contains("headers") || args["headers"].is_null()) return headers;
  const auto& list = args["headers"];
  const bool pairs = list.is_array() && std::all_of(list.begin(), list.end(), [](const json::Json& h) {
                       return h.is_array() && h.size() == 2 && h[0].is_string() && h[1].is_string();
                     });
  // One malformed pair refuses the whole list. Order and repeated names are kept.
  if (!pairs) return fail(ipc::invalid_argument_error(command, "headers", "a list of [name, value] texts"));
  for (const auto& h : list) headers.emplace_back(h[0].get<std::string>(), h[1].get<std::string>());
  return headers;
}

Result<std::int64_t> optional_int(std::string_view command, const json::Json& args, std::string_view key,
                                  std::int64_t fallback) {
  if (!args.contains(key) || args[std::string(key)].is_null()) return fallback;
  auto value = ipc::int_arg(command, args, key);
  // The page cannot send a negative number, which leaves -1 free to mean "not given" for
  // `maxRedirections`.
  if (value && *value < 0) return fail(ipc::invalid_argument_error(command, key, "a non-negative integer"));
  return value;
}

Result<RequestSpec> request_args(std::string_view command, const json::Json& args) {
  RequestSpec spec;
  auto url = ipc::string_arg(command, args, "url");
  if (!url) return fail(std::move(url.error()));
  spec.url = std::move(*url);
  auto method = ipc::optional_string_arg(command, args, "method");
  if (!method) return fail(std::move(method.error()));
  // Without a method the default in RequestSpec stays.
  if (*method) spec.method = **method;
  spec.method = ascii_upper(spec.method);
  auto headers = headers_arg(command, args);
  if (!headers) return fail(std::move(headers.error()));
  spec.headers = std::move(*headers);
  auto body = ipc::optional_string_arg(command, args, "body");
  if (!body) return fail(std::move(body.error()));
  if (*body) {
    auto bytes = base64::decode(**body);
    if (!bytes) return fail(ipc::invalid_argument_error(command, "body", "base64 text"));
    spec.body = std::move(*bytes);
  }
  // 0 makes perform() use the timeout from the limits.
  auto connect = optional_int(command, args, "connectTimeout", 0);
  if (!connect) return fail(std::move(connect.error()));
  spec.connect_timeout = std::chrono::milliseconds(*connect);
  auto redirects = optional_int(command, args, "maxRedirections", -1);
  if (!redirects) return fail(std::move(redirects.error()));
  spec.max_redirections = static_cast<long>(*redirects);
  return spec;
}

json::Json headers_json(const std::vector<Header>& headers) {
  // Starting from an array gives [] when there are no headers, not null. Pairs, unlike an object,
  // keep repeated names such as Set-Cookie.
  json::Json list = json::Json::array();
  for (const auto& [name, value] : headers) list.push_back({name, value});
  return list;
}

}  // namespace

void register_http_commands(platform::CommandTable& table, std::shared_ptr<HttpClient> client) {
  using platform::CommandKind;
  table.add("http:fetch", CommandKind::kAsync,
            [client](std::string_view command, const json::Json& args) -> Result<json::OrderedJson> {
              auto spec = request_args(command, args);
              if (!spec) return fail(std::move(spec.error()));
              auto rid = client->create(std::move(*spec));
              if (!rid) return fail(std::move(rid.error()));
              return json::Json{{"rid", *rid}};
            });
  // The other commands name the request by its `rid`.
  using Act = Result<json::OrderedJson> (*)(HttpClient & client, std::int64_t rid);
  auto add = [&](const char* name, Act act) {
    // Each command shares ownership of the client, which therefore lives as long as the table
    // holds them.
    table.add(name, CommandKind::kAsync,
              [client, act](std::string_view command, const json::Json& args) -> Result<json::OrderedJson> {
                auto rid = ipc::int_arg(command, args, "rid");
                if (!rid) return fail(std::move(rid.error()));
                return act(*client, *rid);
              });
  };
  add("http:fetch_send", [](HttpClient& client, std::int64_t rid) -> Result<json::OrderedJson> {
    auto head = client.send(rid);
    if (!head) return fail(std::move(head.error()));
    return json::Json{{"status", head->status},
                      {"statusText", head->status_text},
                      {"url", head->url},
                      {"headers", headers_json(head->headers)},
                      {"rid", rid}};
  });
  add("http:fetch_read_body", [](HttpClient& client, std::int64_t rid) -> Result<json::OrderedJson> {
    auto chunk = client.read_body(rid);
    if (!chunk) return fail(std::move(chunk.error()));
    // Each chunk is encoded by itself, so the page has to decode chunks one at a time before
    // joining them.
    return json::Json{{"data", base64::encode(chunk->data)}, {"done", chunk->done}};
  });
  // Answers true for an unknown `rid` as well, so the page may cancel a request that has already
  // ended.
  const Act cancel = [](HttpClient& client, std::int64_t rid) -> Result<json::OrderedJson> {
    client.cancel(rid);
    return true;
  };
  add("http:fetch_cancel", cancel);
  add("http:fetch_cancel_body", cancel);
}

}  // namespace vorendale::http
