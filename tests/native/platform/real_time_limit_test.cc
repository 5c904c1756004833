#include "platform/real_time_limit.h"

#include <gtest/gtest.h>

namespace vorendale::platform {
namespace {

TEST(RealTimeLimit, LowersTheSoftLimitOnlyAndKeepsALowerOne) {
  struct Case {
    RunLimit current;
    RunLimit expected;
  };
  const Case cases[] = {
      {{.soft = RLIM_INFINITY, .hard = RLIM_INFINITY}, {.soft = kRealTimeRunLimit, .hard = RLIM_INFINITY}},
      {{.soft = 160'000, .hard = 200'000}, {.soft = kRealTimeRunLimit, .hard = 200'000}},
      {{.soft = 5'000, .hard = RLIM_INFINITY}, {.soft = 5'000, .hard = RLIM_INFINITY}},
      {{.soft = 4'000, .hard = 4'000}, {.soft = 4'000, .hard = 4'000}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(lowered_run_limit(c.current), c.expected) << c.current.soft << "/" << c.current.hard;
}

// Sets this test process's own limit; the soft limit goes back to what it was (raising it up to the
// hard limit needs no privilege), and the hard one is never touched.
class RealTimeLimitOfProcess : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(getrlimit(RLIMIT_RTTIME, &saved_), 0); }
  void TearDown() override { setrlimit(RLIMIT_RTTIME, &saved_); }
  static rlimit current() {
    rlimit limit{};
    getrlimit(RLIMIT_RTTIME, &limit);
    return limit;
  }
  rlimit saved_{};
};

TEST_F(RealTimeLimitOfProcess, SetOnlyForAnEngineThatAnswersTheSignal) {
  if (saved_.rlim_cur <= kRealTimeRunLimit) GTEST_SKIP() << "the limit is already as low";
  ASSERT_TRUE(limit_real_time_runs({.major = 2, .minor = 48}).has_value());
  EXPECT_EQ(current().rlim_cur, saved_.rlim_cur);

  ASSERT_TRUE(limit_real_time_runs({.major = 2, .minor = 50}).has_value());
  EXPECT_EQ(current().rlim_cur, kRealTimeRunLimit);
  EXPECT_EQ(current().rlim_max, saved_.rlim_max);
}

}  // namespace
}  // namespace vorendale::platform
