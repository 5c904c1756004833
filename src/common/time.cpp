/*
 * Reads the wall clock and turns an Instant into text. Each formatter first breaks the seconds
 * into a std::tm, in UTC or local time, then lays the fields out with fmt or passes them to
 * strftime through format_tm. A std::tm holds whole seconds only, so the two fixed layouts take
 * their fraction straight from the Instant.
 */
#include "common/time.h"

#include <ctime>

#include <fmt/format.h>

namespace vorendale::time {

Instant now() {
  struct timespec ts {};
  ::clock_gettime(CLOCK_REALTIME, &ts);
  return Instant{static_cast<std::int64_t>(ts.tv_sec), static_cast<std::uint32_t>(ts.tv_nsec)};
}

namespace {

std::tm utc_tm(Instant at) {
  std::tm tm{};
  const std::time_t t = static_cast<std::time_t>(at.seconds);
  ::gmtime_r(&t, &tm);
  return tm;
}

std::tm local_tm(Instant at) {
  std::tm tm{};
  const std::time_t t = static_cast<std::time_t>(at.seconds);
  ::tzset();
  ::localtime_r(&t, &tm);
  return tm;
}

std::string format_tm(const std::tm& tm, std::string_view format) {
  if (format.empty()) return {};
  const std::string fmt_text(format);
  std::string out(64 + format.size() * 4, '\0');
  // strftime returns 0 both for a buffer that is too small and for empty text, so a zero is
  // retried with four times the room. "%Y%m%d" starts with 64 + 6 * 4 = 88 bytes.
  for (int attempt = 0; attempt < 8; ++attempt) {
    const std::size_t n = std::strftime(out.data(), out.size(), fmt_text.c_str(), &tm);
    if (n > 0) {
      out.resize(n);
      return out;
    }
    out.resize(out.size() * 4);
  }
  return {};  // the format yields empty text (e.g. "%p" in some locales)
}

}  // namespace

std::string rfc3339_utc(Instant at) {
  const std::tm tm = utc_tm(at);
  std::string out = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", tm.tm_year + 1900, tm.tm_mon + 1,
                                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
  const std::uint32_t ns = at.nanoseconds;
  if (ns != 0) {
    // 1'500'000 ns fails this test but passes the next, giving ".001500".
    if (ns % 1'000'000 == 0) {
      out += fmt::format(".{:03}", ns / 1'000'000);
    } else if (ns % 1'000 == 0) {
      out += fmt::format(".{:06}", ns / 1'000);
    } else {
      out += fmt::format(".{:09}", ns);
    }
  }
  out += "+00:00";
  return out;
}

std::string utc_stamp_millis(Instant at) {
  const std::tm tm = utc_tm(at);
  return fmt::format("{:04}{:02}{:02}{:02}{:02}{:02}{:03}", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                     tm.tm_hour, tm.tm_min, tm.tm_sec, at.nanoseconds / 1'000'000);
}

std::string local_format(Instant at, std::string_view format) { return format_tm(local_tm(at), format); }

std::string utc_format(Instant at, std::string_view format) { return format_tm(utc_tm(at), format); }

}  // namespace vorendale::time
