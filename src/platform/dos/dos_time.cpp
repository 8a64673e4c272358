/*
 * Converts between host times and DOS packed local time, clamping what the seven year bits cannot
 * hold.
 */
#include "platform/dos/dos_time.h"

namespace pl {

DosDateTime PackDosTime(std::time_t t) {
  std::tm tm{};
  if (!localtime_r(&t, &tm)) return {0, PackDate(1980, 1, 1)};
  int year = tm.tm_year + 1900;
  if (year < 1980) return {0, PackDate(1980, 1, 1)};
  if (year > 2107) return {PackTime(23, 58, 0), PackDate(2107, 12, 31)};
  // A leap second (60) still fits the five bits as 30.
  return {PackTime(tm.tm_hour, tm.tm_min, tm.tm_sec), PackDate(year, tm.tm_mon + 1, tm.tm_mday)};
}

std::time_t UnpackDosTime(uint16_t time, uint16_t date) {
  std::tm tm{};
  tm.tm_year = 80 + (date >> 9);
  // DOS months start at 1, those of tm at 0: date 33 is 01-01-1980.
  tm.tm_mon = ((date >> 5) & 0x0F) - 1;
  tm.tm_mday = date & 0x1F;
  tm.tm_hour = time >> 11;
  tm.tm_min = (time >> 5) & 0x3F;
  tm.tm_sec = (time & 0x1F) * 2;
  // Lets mktime work out whether daylight saving time applies, as the packed form does not record
  // it.
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

}  // namespace pl
