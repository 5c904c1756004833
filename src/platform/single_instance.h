#pragma once
// One running program per user: the first launch holds a lock on `instance.lock` in the data folder
// and listens on the Unix socket `instance.sock` beside it; a later launch connects, says "show",
// waits for "ok" and ends. Works without a session bus.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "common/result.h"
#include "common/unique_fd.h"

namespace vorendale::platform {

class SingleInstance {
 public:
  enum class Role { kPrimary, kHandedOver };

  // Takes the lock in `folder` (created when missing), or hands over to the instance that holds it.
  // When the holder cannot be reached, the result is a primary without a listener, so that the
  // program still starts.
  static Result<std::unique_ptr<SingleInstance>> acquire(const std::filesystem::path& folder);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  Role role() const { return role_; }

  // Primary only: calls `on_second_launch` (on the main thread) for each later launch, with the
  // working folder it sent.
  void listen(std::function<void(const std::string& working_dir)> on_second_launch);

 private:
  SingleInstance() = default;

  Role role_ = Role::kPrimary;
  UniqueFd lock_fd_;
  UniqueFd socket_fd_;
  unsigned watch_ = 0;
  std::function<void(const std::string&)> on_second_launch_;
};

}  // namespace vorendale::platform
