#include "core/text_format.h"

#include <cstdint>

namespace pl {

std::string FormatNumber(int64_t n, int width, Align side) {
  const std::string digits = std::to_string(n);
  const size_t len = digits.size();
  // Commas go before the third-last and, for 7 to 9 characters, the sixth-last character.
  const bool commas = len >= 4 && len <= 9;
  std::string s;
  s.reserve(len + 2);
  for (size_t i = 0; i < len; ++i) {
    size_t fromEnd = len - i;
    if (commas && i > 0 && (fromEnd == 3 || fromEnd == 6)) s += ',';
    s += digits[i];
  }
  return side == Align::Right ? PadLeft(std::move(s), static_cast<size_t>(width))
                              : PadRight(std::move(s), static_cast<size_t>(width));
}

std::string FormatSize(int64_t n, int width) {
  const auto room = static_cast<size_t>(width < 1 ? 1 : width);
  const bool negative = n < 0;
  // The magnitude as unsigned, so that the most negative value has one too.
  uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
  const std::string sign = negative ? "-" : "";
  static constexpr const char* kUnits[] = {"", "K", "M", "G", "T", "P", "E"};
  std::string text;
  for (const char* unit : kUnits) {
    // FormatNumber takes a signed count: magnitudes past its range are shown in a larger unit.
    if (magnitude <= static_cast<uint64_t>(INT64_MAX)) {
      auto value = static_cast<int64_t>(magnitude);
      text = sign + FormatNumber(value, 0) + unit;
      if (text.size() <= room) break;
      text = sign + std::to_string(value) + unit;
      if (text.size() <= room) break;
    }
    magnitude = magnitude / 1024 + (magnitude % 1024 ? 1 : 0);
  }
  // A width too small for any unit keeps the last text whole; it is never cut.
  return PadLeft(std::move(text), room);
}

int YearOfTwoDigits(int yy) {
  return yy >= 80 ? 1900 + yy : 2000 + yy;
}

std::string PadRight(std::string text, size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

std::string PadLeft(std::string text, size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

}  // namespace pl
