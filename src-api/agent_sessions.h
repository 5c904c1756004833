#pragma once
// The live agent sessions: one control block per open event stream, through which a stop request
// or a permission answer reaches the scenario that is waiting for it.
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace vorendale::api {

class SessionControl {
 public:
  explicit SessionControl(std::string id) : id_(std::move(id)) {}
  const std::string& id() const { return id_; }

  void stop();
  bool stopped() const;
  void answer_permission(const std::string& permission_id, bool approved);
  // Waits up to `timeout` for a stop; true when stopped.
  bool wait_stop(std::chrono::milliseconds timeout);
  // Waits up to `timeout` for the answer to one permission request (or a stop).
  std::optional<bool> wait_permission(const std::string& permission_id, std::chrono::milliseconds timeout);

 private:
  std::string id_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool stopped_ = false;
  std::map<std::string, bool> answers_;
};

class AgentSessions {
 public:
  // Opens a session with a new id "sess-<n>".
  std::shared_ptr<SessionControl> open();
  void close(const std::string& id);
  // False when no open session has that id.
  bool stop(const std::string& id);
  bool answer_permission(const std::string& id, const std::string& permission_id, bool approved);
  // Ends every open session, and every later one at once (the server is shutting down).
  void stop_all();

 private:
  std::mutex mutex_;
  unsigned long next_ = 1;
  bool closing_ = false;
  std::map<std::string, std::shared_ptr<SessionControl>> open_;
};

}  // namespace vorendale::api
