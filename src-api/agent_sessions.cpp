/*
 * Lets one request thread steer an event stream that runs on another. A stream opens a session and
 * waits on its SessionControl; a later request finds that session by id in AgentSessions and sets
 * the stop flag or stores an answer, which wakes the waiter. The registry and each session have
 * their own mutex, and where both are held the registry's is taken first.
 */
#include "agent_sessions.h"

#include <fmt/format.h>

namespace vorendale::api {

void SessionControl::stop() {
  {
    std::lock_guard lock(mutex_);
    stopped_ = true;
  }
  changed_.notify_all();
}

bool SessionControl::stopped() const {
  std::lock_guard lock(mutex_);
  return stopped_;
}

void SessionControl::answer_permission(const std::string& permission_id, bool approved) {
  {
    std::lock_guard lock(mutex_);
    answers_[permission_id] = approved;
  }
  changed_.notify_all();
}

bool SessionControl::wait_stop(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [this] { return stopped_; });
}

std::optional<bool> SessionControl::wait_permission(const std::string& permission_id,
                                                    std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // A stop also ends this wait. An answer already stored still wins; nullopt means a timeout or a
  // stop, which stopped() tells apart.
  changed_.wait_for(lock, timeout, [&] { return stopped_ || answers_.contains(permission_id); });
  auto it = answers_.find(permission_id);
  if (it == answers_.end()) return std::nullopt;
  return it->second;
}

std::shared_ptr<SessionControl> AgentSessions::open() {
  std::lock_guard lock(mutex_);
  auto session = std::make_shared<SessionControl>(fmt::format("sess-{}", next_++));
  // Checked under the lock stop_all() holds, so no session slips past a shutdown.
  if (closing_) session->stop();
  open_[session->id()] = session;
  return session;
}

void AgentSessions::close(const std::string& id) {
  std::lock_guard lock(mutex_);
  open_.erase(id);
}

bool AgentSessions::stop(const std::string& id) {
  std::shared_ptr<SessionControl> session;
  {
    std::lock_guard lock(mutex_);
    auto it = open_.find(id);
    if (it == open_.end()) return false;
    // The shared pointer keeps the session alive if close() erases its entry once the lock is
    // released.
    session = it->second;
  }
  session->stop();
  return true;
}

bool AgentSessions::answer_permission(const std::string& id, const std::string& permission_id,
                                      bool approved) {
  std::shared_ptr<SessionControl> session;
  {
    std::lock_guard lock(mutex_);
    auto it = open_.find(id);
    if (it == open_.end()) return false;
    session = it->second;
  }
  session->answer_permission(permission_id, approved);
  return true;
}

void AgentSessions::stop_all() {
  std::lock_guard lock(mutex_);
  closing_ = true;
  for (auto& [id, session] : open_) session->stop();
}

}  // namespace vorendale::api
