#include "core/text_format.h"

namespace pl {

std::string FormatNumber(int64_t n, int width, Align side) {
  std::string s = std::to_string(n);
  size_t len = s.size();
  if (len >= 4 && len <= 6) {
    s.insert(len - 3, ",");
  } else if (len >= 7 && len <= 9) {
    s.insert(len - 3, ",");
    s.insert(len - 6, ",");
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
