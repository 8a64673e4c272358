/*
 * Takes the time of day and the steady count from two separate clocks, so setting the system time
 * changes Now() but does not upset differences between MonotonicMs() values.
 */
#include "platform/term/real_clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace pl {

LocalTime RealClock::Now() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  std::time_t t = ts.tv_sec;
  std::tm tm{};
  localtime_r(&t, &tm);
  LocalTime lt;
  lt.year = tm.tm_year + 1900;
  lt.month = tm.tm_mon + 1;
  lt.day = tm.tm_mday;
  lt.hour = tm.tm_hour;
  lt.minute = tm.tm_min;
  lt.second = tm.tm_sec;
  lt.weekday = tm.tm_wday;
  // Integer division drops the remainder, keeping the result within 0..999: 999,999,999 ns gives
  // 999.
  lt.millisecond = static_cast<int>(ts.tv_nsec / 1000000);
  return lt;
}

void RealClock::Delay(int ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

int64_t RealClock::MonotonicMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace pl
