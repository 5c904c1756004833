/*
 * Runs a body function that writes server-sent events into a chunked HTTP reply. Two things end a
 * stream: a stop on the shared session, or a failed write, which the writer remembers in gone_.
 * Long waits are cut into slices of at most one second with a ping between them, since a lost
 * client only shows up when something is written.
 */
#include "event_stream.h"

#include <cstdio>
#include <exception>

namespace vorendale::api {

namespace {
constexpr std::chrono::milliseconds kPingEvery{1000};
}

// Once a write has failed, gone_ stays set and later calls return without touching the sink.
bool EventWriter::write_raw(const std::string& text) {
  if (gone_) return false;
  if (!sink_.write(text.data(), text.size())) gone_ = true;
  return !gone_;
}

bool EventWriter::emit(const Json& event) {
  if (session_->stopped()) return false;
  return write_raw("data: " + dump_json(event) + "\n\n");
}

bool EventWriter::pause(std::chrono::milliseconds duration) {
  const auto until = std::chrono::steady_clock::now() + duration;
  while (alive()) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    // A pause of 2500 ms waits about 1000, 1000 and 500 ms, with a ping after the first two slices
    // but none once the time is up.
    if (left.count() <= 0) return true;
    if (session_->wait_stop(std::min(left, kPingEvery))) return false;
    if (std::chrono::steady_clock::now() < until && !write_raw(": ping\n\n")) return false;
  }
  return false;
}

void EventWriter::hold() {
  while (pause(std::chrono::hours(1))) {
  }
}

std::optional<bool> EventWriter::wait_permission(const std::string& permission_id) {
  while (alive()) {
    // An empty result here means no answer within this slice, so the loop pings and asks again.
    if (auto answer = session_->wait_permission(permission_id, kPingEvery)) return answer;
    if (!write_raw(": ping\n\n")) break;
  }
  return std::nullopt;
}

void start_event_stream(httplib::Response& res, AgentSessions& sessions, StreamBody body) {
  res.status = 200;
  res.set_header("Cache-Control", "no-cache");
  res.set_header("X-Accel-Buffering", "no");
  // Both callbacks hold the session pointer, and both close it: the provider when the body ends,
  // the last callback when the reply is released, even if the provider never ran. The registry is
  // held by reference and must outlive the reply.
  auto session = sessions.open();
  // Exactly "text/event-stream": the library compresses any other text/* type, which would hold
  // events back in the compressor.
  res.set_chunked_content_provider(
      "text/event-stream",
      [&sessions, session, body = std::move(body)](std::size_t, httplib::DataSink& sink) {
        EventWriter writer(sink, session);
        try {
          body(writer);
        } catch (const std::exception& e) {
          // A stream runs outside the library's handler guard: end this one, not the server.
          std::fprintf(stderr, "[API] stream %s failed: %s\n", session->id().c_str(), e.what());
        }
        sessions.close(session->id());  // before the end reaches the client
        sink.done();
        return true;
      },
      [&sessions, session](bool) { sessions.close(session->id()); });
}

}  // namespace vorendale::api
