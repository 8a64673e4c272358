#include <gtest/gtest.h>

#include <ctime>

#include "platform/term/real_clock.h"

namespace pl {
namespace {

TEST(RealClock, LocalTimeAndASteadyCount) {
  RealClock clock;
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  LocalTime now = clock.Now();
  EXPECT_EQ(now.year, tm.tm_year + 1900);
  EXPECT_EQ(now.month, tm.tm_mon + 1);
  EXPECT_EQ(now.weekday, tm.tm_wday);
  EXPECT_GE(now.hour, 0);
  EXPECT_LE(now.hour, 23);

  // A delay really passes; the count never goes back.
  int64_t before = clock.MonotonicMs();
  clock.Delay(20);
  int64_t after = clock.MonotonicMs();
  EXPECT_GE(after - before, 20);
  clock.Delay(0);
  clock.Delay(-5);
  EXPECT_GE(clock.MonotonicMs(), after);
}

}  // namespace
}  // namespace pl
