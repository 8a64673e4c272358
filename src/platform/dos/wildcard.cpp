/*
 * Lays DOS names and search patterns out as 11 fixed cells, 8 for the stem and 3 for the
 * extension, and compares them cell by cell. Patterns and names go through the same filling step,
 * so case and padding agree on both sides.
 */
#include "platform/dos/wildcard.h"
#include "platform/text.h"

namespace pl {
namespace {

// Fills `width` cells from `part`; '*' turns the remaining cells into '?'.
void FillPart(std::string_view part, char* cells, size_t width) {
  size_t i = 0;
  for (char c : part) {
    if (i >= width) break;
    if (c == '*') {
      while (i < width) cells[i++] = '?';
      break;
    }
    cells[i++] = UpperChar(c);
  }
  while (i < width) cells[i++] = ' ';
}

// "readme.txt" becomes "README  TXT". The two directory entries are set apart because splitting
// them at their first dot would leave an empty stem.
std::array<char, 11> FcbOfName(std::string_view name) {
  std::array<char, 11> fcb;
  if (name == "." || name == "..") {
    fcb.fill(' ');
    for (size_t i = 0; i < name.size(); ++i) fcb[i] = '.';
    return fcb;
  }
  size_t dot = name.find('.');
  FillPart(name.substr(0, dot), fcb.data(), 8);
  FillPart(dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1), fcb.data() + 8, 3);
  return fcb;
}

}  // namespace

bool HasWildcards(std::string_view name) {
  return name.find_first_of("*?") != std::string_view::npos;
}

// "A*.C" becomes "A", seven '?', "C" and two blanks. The split is at the first dot, and without a
// dot the extension cells stay blank.
DosPattern ParseDosPattern(std::string_view pattern) {
  DosPattern p;
  p.wild = HasWildcards(pattern);
  if (pattern == "." || pattern == "..") {
    p.fcb = FcbOfName(pattern);
    return p;
  }
  size_t dot = pattern.find('.');
  FillPart(pattern.substr(0, dot), p.fcb.data(), 8);
  FillPart(dot == std::string_view::npos ? std::string_view() : pattern.substr(dot + 1), p.fcb.data() + 8, 3);
  return p;
}

bool MatchDosPattern(const DosPattern& pattern, std::string_view dosName) {
  std::array<char, 11> name = FcbOfName(dosName);
  for (size_t i = 0; i < 11; ++i)
    if (pattern.fcb[i] != '?' && pattern.fcb[i] != name[i]) return false;
  return true;
}

}  // namespace pl
