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

rlim_t lowered_soft_limit(const rlimit& current) {
  // RLIM_INFINITY is the largest value a limit takes, so the smallest of the three is always right.
  return std::min({current.rlim_cur, kRealTimeRunLimit, current.rlim_max});
}

EngineVersion running_engine() {
  return {.major = webkit_get_major_version(), .minor = webkit_get_minor_version()};
}

Result<void> limit_real_time_runs(EngineVersion engine) {
  if (engine < kFirstAnsweringEngine) return {};
  rlimit limit{};
  if (getrlimit(RLIMIT_RTTIME, &limit) != 0)
    return fail(fmt::format("Failed to read the real-time run limit: {}", errno_text(errno)));
  const rlim_t lowered = lowered_soft_limit(limit);
  if (lowered == limit.rlim_cur) return {};
  limit.rlim_cur = lowered;
  if (setrlimit(RLIMIT_RTTIME, &limit) != 0)
    return fail(fmt::format("Failed to set the real-time run limit: {}", errno_text(errno)));
  return {};
}

}  // namespace vorendale::platform
