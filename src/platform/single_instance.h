#pragma once
// One running program per user: the first launch holds a lock on `instance.lock` in the data folder
// and listens on the Unix socket `instance.sock` beside it; a later launch connects, says "show",
// waits for "ok" and ends. Works without a session bus.
//
// The lock is the truth: while it is held, its holder is alive, so a later launch never becomes a
// second instance. It keeps asking until the holder answers (the holder may be stopped, or still
// starting) or the lock is free (the holder has gone; the launch then takes its place). The holder
// answers on a thread of its own, so a busy main thread or a client that never speaks holds
// nothing up.
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "common/result.h"
#include "common/unique_fd.h"

namespace vorendale::platform {

class SingleInstance {
 public:
  enum class Role { kPrimary, kHandedOver };

  // Takes the lock in `folder` (created when missing), or hands over to the instance that holds it;
  // waits as long as the lock is held and nobody answers.
  static Result<std::unique_ptr<SingleInstance>> acquire(const std::filesystem::path& folder);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  Role role() const { return role_; }

  // Primary only: answers each later launch on the listener thread and posts `on_second_launch`,
  // with the working folder the launch sent, to the main thread.
  void listen(std::function<void(const std::string& working_dir)> on_second_launch);

  // Stops answering (at exit): later launches wait until the lock is released, then take over.
  void stop_listening();

 private:
  SingleInstance() = default;
  void serve();

  Role role_ = Role::kPrimary;
  UniqueFd lock_fd_;
  UniqueFd socket_fd_;
  UniqueFd stop_fd_;  // an eventfd: readable once the listener is to stop
  std::thread listener_;
  std::function<void(const std::string&)> on_second_launch_;
};

}  // namespace vorendale::platform
