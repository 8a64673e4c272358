// DOS 8.3 names for host names: which host names are valid DOS names, the aliases of all others,
// and the DOS form of a name typed by the user.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace pl {

// Letters, digits and !#$%&'()-@^_`{}~ (letters of either case).
bool IsDosNameChar(unsigned char c);
// A name of 1..8 name characters, optionally a dot and 1..3 more ("README", "A.TXT"), either case.
bool IsValidDosName(std::string_view name);
std::string LowerAscii(std::string_view text);

// The DOS name of a name given in a DOS path, as DOS reads it: upper case, the stem cut to 8 and the
// extension to 3 characters. Nothing for a name DOS cannot hold (blank, wildcard, '+', two dots, ...).
std::optional<std::string> DosFormOfName(std::string_view name);

// What an alias keeps of a name: up to six characters of the part before its last dot and up to
// three of the part after it, blanks and dots left out, letters upper-cased, every other character
// (one UTF-8 sequence counting as one) as '_'. Leading dots are left out first.
struct DosAliasStem {
  std::string stem;
  std::string ext;
};
DosAliasStem DosAliasParts(std::string_view name);

// Numbers aliases of one directory (or one archive): each stem and extension counts on from the
// last number it gave, and an alias already in `taken` is passed over. Next returns the alias and
// adds it to `taken` (a set of names whose insert(name).second tells that the name was free).
class DosAliasNumbers {
 public:
  template <class Taken>
  std::string Next(const DosAliasStem& parts, Taken& taken) {
    unsigned& number = Counter(parts);
    for (;;) {
      std::string alias = Alias(parts, ++number);
      if (taken.insert(alias).second) return alias;
    }
  }

 private:
  unsigned& Counter(const DosAliasStem& parts);
  static std::string Alias(const DosAliasStem& parts, unsigned number);

  std::unordered_map<std::string, unsigned> next_;
};

struct AssignedName {
  std::string dosName;  // upper-case 8.3 name or alias
  bool hidden = false;  // the host name began with a dot
};

// The DOS names of the entries of one host directory, in the order given. Valid names (a leading dot
// dropped) keep their upper-cased name; of names that collide, one without a leading dot wins, then
// one already upper-case, then the first in byte order. All others get aliases of the DOS kind
// (LONGFI~1.TXT), numbered in host-name order and unique in the directory. Costs O(n log n).
std::vector<AssignedName> AssignDosNames(const std::vector<std::string>& hostNames);

}  // namespace pl
