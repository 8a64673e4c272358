// Text primitives every layer shares: DOS upper case and the splitting of a list.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pl {

// ASCII letters upper-cased as DOS does; every other byte (CP437 letters included) stays.
constexpr char UpperChar(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
std::string UpperCase(std::string_view text);

// The pieces of `text` between the characters of `separators`, empty pieces dropped:
// SplitAt("C:\\A;;D:\\B", ";") gives "C:\\A" and "D:\\B".
std::vector<std::string> SplitAt(std::string_view text, std::string_view separators);

}  // namespace pl
