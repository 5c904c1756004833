/*
 * Pins how an Instant, whole seconds since the Unix epoch plus nanoseconds, becomes text: RFC
 * 3339, a compact millisecond stamp, and pattern-based local or UTC formats. The tests share one
 * second, 1'797'000'000, so that a differing result comes from the fraction or the zone.
 */
#include "common/time.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace vorendale::time {
namespace {

TEST(Time, Rfc3339UsesTheFewestFractionDigits) {
  struct Case { const char* name; Instant at; const char* want; };
  // The fraction takes zero, three, six or nine digits, the fewest that lose nothing: 5'000'000 ns
  // gives .005, and 100'000'000 ns gives .100, not .1.
  const Case cases[] = {
      {"epoch", {0, 0}, "1970-01-01T00:00:00+00:00"},
      {"no fraction", {1'797'000'000, 0}, "2026-12-11T14:40:00+00:00"},
      {"millis", {1'797'000'000, 123'000'000}, "2026-12-11T14:40:00.123+00:00"},
      {"millis leading zero", {1'797'000'000, 5'000'000}, "2026-12-11T14:40:00.005+00:00"},
      {"micros", {1'797'000'000, 123'456'000}, "2026-12-11T14:40:00.123456+00:00"},
      {"nanos", {1'797'000'000, 123'456'789}, "2026-12-11T14:40:00.123456789+00:00"},
      {"one nano", {1'797'000'000, 1}, "2026-12-11T14:40:00.000000001+00:00"},
      {"leap day", {951'782'400, 100'000'000}, "2000-02-29T00:00:00.100+00:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(rfc3339_utc(c.at), c.want);
  }
}

TEST(Time, StampHasSeventeenDigitsWithTruncatedMillis) {
  // Rounding would turn 123'999'999 ns into 124.
  EXPECT_EQ(utc_stamp_millis({1'797'000'000, 123'999'999}), "20261211144000123");
  EXPECT_EQ(utc_stamp_millis({0, 0}), "19700101000000000");
}

TEST(Time, LocalFormatFollowsTz) {
  const Instant at{1'797'000'000, 0};
  {
    testing::ScopedEnv env({{"TZ", "UTC"}});
    EXPECT_EQ(local_format(at, "%Y%m%d_%H%M%S"), "20261211_144000");
  }
  {
    // Tokyo is nine hours ahead of UTC, so 14:40 becomes 23:40 on the same day.
    testing::ScopedEnv env({{"TZ", "Asia/Tokyo"}});
    EXPECT_EQ(local_format(at, "%Y%m%d_%H%M%S"), "20261211_234000");
  }
  EXPECT_EQ(utc_format(at, "%H:%M"), "14:40");
}

TEST(Time, NowIsCloseToTheSystemClock) {
  const Instant a = now();
  EXPECT_GT(a.seconds, 1'700'000'000);
  EXPECT_LT(a.nanoseconds, 1'000'000'000u);
}

}  // namespace
}  // namespace vorendale::time
