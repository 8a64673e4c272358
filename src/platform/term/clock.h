// Time of day and delays.
#pragma once

#include <cstdint>

namespace pl {

struct LocalTime {
  int year = 1980, month = 1, day = 1;  // month 1..12
  int hour = 0, minute = 0, second = 0;
  int weekday = 2;  // 0 = Sunday .. 6 = Saturday
  int millisecond = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalTime Now() = 0;
  // Waits about `ms` milliseconds (tests record it instead).
  virtual void Delay(int ms) = 0;
  // A steady count of milliseconds, for timing decisions such as the Esc delay.
  virtual int64_t MonotonicMs() = 0;
};

}  // namespace pl
