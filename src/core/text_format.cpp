#include "core/text_format.h"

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

std::string PadRight(std::string text, size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

std::string PadLeft(std::string text, size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

}  // namespace pl
