// DOS packed date and time (date: years since 1980 in 7 bits, month 4, day 5; time: hours 5,
// minutes 6, seconds / 2 in 5 bits) and host modification times, in local time.
#pragma once

#include <cstdint>
#include <ctime>

namespace pl {

struct DosDateTime {
  uint16_t time = 0;
  uint16_t date = 0;
};

// The packed form of a host time: odd seconds round down; before 1980 reads as 01-01-1980 00:00,
// after 2107 as 12-31-2107 23:58.
DosDateTime PackDosTime(std::time_t t);
// The host time of a packed date and time. Fields out of range (month 13, day 0) roll over as the C
// library's mktime does.
std::time_t UnpackDosTime(uint16_t time, uint16_t date);

inline constexpr uint16_t PackDate(int year, int month, int day) {
  return static_cast<uint16_t>(((year - 1980) << 9) | (month << 5) | day);
}
inline constexpr uint16_t PackTime(int hour, int minute, int second) {
  return static_cast<uint16_t>((hour << 11) | (minute << 5) | (second / 2));
}

}  // namespace pl
