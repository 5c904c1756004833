#pragma once
// Time as the system writes it. The clock is read through the C library (clock_gettime), so tools
// that shift the C library's clock (faketime) shift ours too.
#include <cstdint>
#include <string>
#include <string_view>

namespace vorendale::time {

struct Instant {
  std::int64_t seconds = 0;       // since the Unix epoch, UTC
  std::uint32_t nanoseconds = 0;  // 0..999'999'999
};

Instant now();

// "2026-12-13T14:40:00.123+00:00": UTC, offset "+00:00", a 0/3/6/9-digit fraction, the fewest that show
// the value exactly (none when it is zero).
std::string rfc3339_utc(Instant at);
inline std::string rfc3339_now() { return rfc3339_utc(now()); }

// "%Y%m%d%H%M%S%3f" in UTC: 17 digits, milliseconds truncated.
std::string utc_stamp_millis(Instant at);

// strftime of the local time (the TZ environment applies), e.g. "%Y%m%d_%H%M%S" for backup folders.
std::string local_format(Instant at, std::string_view format);
// strftime of UTC.
std::string utc_format(Instant at, std::string_view format);

}  // namespace vorendale::time
