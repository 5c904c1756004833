#pragma once
// The agent's reply: an event stream of "data: <json>\n\n" lines, each written and flushed as it
// happens. A stop request or a client that went away ends the stream early.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <httplib.h>

#include "agent_sessions.h"
#include "http_json.h"

namespace vorendale::api {

class EventWriter {
 public:
  EventWriter(httplib::DataSink& sink, std::shared_ptr<SessionControl> session)
      : sink_(sink), session_(std::move(session)) {}

  const std::string& session_id() const { return session_->id(); }
  // False once the session was stopped or the client has gone; the scenario then ends.
  bool emit(const Json& event);
  // Waits `duration` (pinging the client every second so a closed socket is noticed); false when
  // the stream must end.
  bool pause(std::chrono::milliseconds duration);
  // Keeps the stream open until it is stopped or the client goes.
  void hold();
  // The user's answer to a permission request; none when the stream ended first.
  std::optional<bool> wait_permission(const std::string& permission_id);
  bool alive() const { return !gone_ && !session_->stopped(); }

 private:
  bool write_raw(const std::string& text);
  httplib::DataSink& sink_;
  std::shared_ptr<SessionControl> session_;
  bool gone_ = false;
};

using StreamBody = std::function<void(EventWriter&)>;

// Turns the reply into an event stream run by `body` on the connection's worker thread. The session
// is registered for the stream's lifetime, so /agent/stop/<id> reaches it.
void start_event_stream(httplib::Response& res, AgentSessions& sessions, StreamBody body);

}  // namespace vorendale::api
