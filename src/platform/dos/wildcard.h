// DOS 8.3 wildcard matching, as the directory search does it: the pattern and the name are laid out
// as 8 + 3 characters padded with blanks, '*' fills the rest of its part with '?', and '?' matches any
// character, the padding included. So "*.*" matches everything, "*" only names without extension,
// and "A?" both "A" and "AB".
#pragma once

#include <array>
#include <string_view>

namespace pl {

struct DosPattern {
  std::array<char, 11> fcb{};  // upper case, blanks as padding, '?' for any character
  bool wild = false;           // the pattern held '*' or '?'
};

bool HasWildcards(std::string_view name);
// The 8 + 3 form of a pattern; characters past the 8th of the stem or the 3rd of the extension, and
// after a '*' within a part, are ignored, as DOS does.
DosPattern ParseDosPattern(std::string_view pattern);
// Matches a DOS name ("README.TXT", "." or "..") against a pattern.
bool MatchDosPattern(const DosPattern& pattern, std::string_view dosName);

}  // namespace pl
