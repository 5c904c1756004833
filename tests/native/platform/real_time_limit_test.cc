#include "platform/real_time_limit.h"

#include <gtest/gtest.h>

namespace vorendale::platform {
namespace {

TEST(RealTimeLimit, LowersTheSoftLimitOnlyAndKeepsALowerOne) {
  struct Case {
    rlimit current;
    rlim_t expected_soft;
  };
  const Case cases[] = {
      {{.rlim_cur = RLIM_INFINITY, .rlim_max = RLIM_INFINITY}, kRealTimeRunLimit},
      {{.rlim_cur = 160'000, .rlim_max = 200'000}, kRealTimeRunLimit},
      {{.rlim_cur = 5'000, .rlim_max = RLIM_INFINITY}, 5'000},
      {{.rlim_cur = 4'000, .rlim_max = 4'000}, 4'000},
  };
  for (const Case& c : cases)
    EXPECT_EQ(lowered_soft_limit(c.current), c.expected_soft)
        << c.current.rlim_cur << "/" << c.current.rlim_max;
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
