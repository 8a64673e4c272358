/*
 * Upper-cases text byte by byte and cuts lists into owned pieces.
 */
#include "platform/text.h"

namespace pl {

std::string UpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = UpperChar(c);
  return out;
}

std::vector<std::string> SplitAt(std::string_view text, std::string_view separators) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start < text.size()) {
    // For "A;;B" the ends are 1, 2 and 4: the middle piece is empty and dropped.
    size_t end = text.find_first_of(separators, start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) out.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

}  // namespace pl
