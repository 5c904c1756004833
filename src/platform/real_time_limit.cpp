#include "platform/real_time_limit.h"

#include <algorithm>
#include <cerrno>

#include <fmt/format.h>
#include <webkit2/webkit2.h>

#include "common/io.h"

namespace vorendale::platform {

namespace {

// The first engine release the answer to the signal was measured on.
constexpr EngineVersion kFirstAnsweringEngine{.major = 2, .minor = 50};

}  // namespace

RunLimit lowered_run_limit(RunLimit current) {
  // RLIM_INFINITY is the largest value a limit takes, so the smallest of the three is always right.
  return {.soft = std::min({current.soft, kRealTimeRunLimit, current.hard}), .hard = current.hard};
}

EngineVersion running_engine() {
  return {.major = webkit_get_major_version(), .minor = webkit_get_minor_version()};
}

Result<void> limit_real_time_runs(EngineVersion engine) {
  if (engine < kFirstAnsweringEngine) return {};
  rlimit limit{};
  if (getrlimit(RLIMIT_RTTIME, &limit) != 0)
    return fail(fmt::format("Failed to read the real-time run limit: {}", errno_text(errno)));
  const RunLimit lowered = lowered_run_limit({.soft = limit.rlim_cur, .hard = limit.rlim_max});
  if (lowered.soft == limit.rlim_cur) return {};
  limit.rlim_cur = lowered.soft;
  if (setrlimit(RLIMIT_RTTIME, &limit) != 0)
    return fail(fmt::format("Failed to set the real-time run limit: {}", errno_text(errno)));
  return {};
}

}  // namespace vorendale::platform
