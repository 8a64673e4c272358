#include <gtest/gtest.h>

#include <chrono>
#include <ctime>

#include "platform/term/real_clock.h"

namespace pl {
namespace {

// The local time of day as seconds since midnight.
int SecondsOfDay(int hour, int minute, int second) {
  return (hour * 60 + minute) * 60 + second;
}

TEST(RealClock, NowIsTheLocalTimeOfThisMoment) {
  RealClock clock;
  std::time_t t = std::time(nullptr);
  LocalTime now = clock.Now();
  std::tm tm{};
  localtime_r(&t, &tm);
  EXPECT_EQ(now.year, tm.tm_year + 1900);
  EXPECT_EQ(now.month, tm.tm_mon + 1);
  EXPECT_EQ(now.day, tm.tm_mday);
  EXPECT_EQ(now.weekday, tm.tm_wday);
  // Read a moment apart, so at most a second (or one day boundary) lies between the two.
  int ours = SecondsOfDay(now.hour, now.minute, now.second);
  int theirs = SecondsOfDay(tm.tm_hour, tm.tm_min, tm.tm_sec);
  EXPECT_LE((ours - theirs + 86400) % 86400, 1) << ours << " against " << theirs;
}

TEST(RealClock, TwoReadsADelayApartDifferByTheDelay) {
  RealClock clock;
  constexpr int kDelayMs = 60;
  auto steadyBefore = std::chrono::steady_clock::now();
  int64_t before = clock.MonotonicMs();
  clock.Delay(kDelayMs);
  int64_t after = clock.MonotonicMs();
  auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                       steadyBefore)
                     .count();
  EXPECT_GE(after - before, kDelayMs);
  EXPECT_LE(after - before, elapsed + 1) << "the count runs at the speed of the steady clock";

  // No delay, or a negative one, returns at once; the count never goes back.
  steadyBefore = std::chrono::steady_clock::now();
  clock.Delay(0);
  clock.Delay(-5);
  EXPECT_LT(std::chrono::steady_clock::now() - steadyBefore, std::chrono::milliseconds(kDelayMs));
  EXPECT_GE(clock.MonotonicMs(), after);
}

}  // namespace
}  // namespace pl
