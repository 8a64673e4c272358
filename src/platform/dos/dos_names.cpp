#include "platform/dos/dos_names.h"
#include "platform/text.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <tuple>

namespace pl {

bool IsDosNameChar(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  // strchr also matches the terminating zero, so a zero byte has to be ruled out first.
  return c != 0 && std::strchr("!#$%&'()-@^_`{}~", c) != nullptr;
}

bool IsValidDosName(std::string_view name) {
  // Splitting at the first dot leaves a second dot in the extension, where the character check
  // refuses it.
  size_t dot = name.find('.');
  std::string_view stem = name.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  if (stem.empty() || stem.size() > 8) return false;
  // A trailing dot ("A.") is not valid here, though DosFormOfName accepts it and returns "A".
  if (dot != std::string_view::npos && (ext.empty() || ext.size() > 3)) return false;
  for (unsigned char c : stem)
    if (!IsDosNameChar(c)) return false;
  for (unsigned char c : ext)
    if (!IsDosNameChar(c)) return false;
  return true;
}

std::string LowerAscii(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

std::optional<std::string> DosFormOfName(std::string_view name) {
  size_t dot = name.find('.');
  std::string_view stem = name.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  if (stem.empty() || ext.find('.') != std::string_view::npos) return std::nullopt;
  // The whole stem and extension are checked before the cut, so a bad character past the eighth
  // place still refuses the name.
  for (unsigned char c : stem)
    if (!IsDosNameChar(c)) return std::nullopt;
  for (unsigned char c : ext)
    if (!IsDosNameChar(c)) return std::nullopt;
  // "longfilename.text" becomes "LONGFILE.TEX".
  std::string out = UpperCase(stem.substr(0, 8));
  if (!ext.empty()) {
    out += '.';
    out += UpperCase(ext.substr(0, 3));
  }
  return out;
}

namespace {

// The characters an alias keeps of a piece of a host name: blanks and dots dropped, letters
// upper-cased, every other character (one UTF-8 sequence counting as one) turned into '_'.
std::string AliasChars(std::string_view piece, size_t limit) {
  std::string out;
  bool inSequence = false;
  for (unsigned char c : piece) {
    if (out.size() >= limit) break;
    if (c >= 0x80) {
      // Bytes 80h to BFh continue a UTF-8 sequence. The two bytes C3h A9h give one '_', written at
      // the first byte; a stray continuation byte outside a sequence gets its own.
      bool continuation = c < 0xC0;
      if (!(continuation && inSequence)) out += '_';
      inSequence = true;
      continue;
    }
    inSequence = false;
    if (c == ' ' || c == '.') continue;
    c = static_cast<unsigned char>(UpperChar(static_cast<char>(c)));
    out += IsDosNameChar(c) ? static_cast<char>(c) : '_';
  }
  return out;
}

std::string_view StripLeadingDots(std::string_view name) {
  size_t i = 0;
  while (i < name.size() && name[i] == '.') ++i;
  return name.substr(i);
}

}  // namespace

DosAliasStem DosAliasParts(std::string_view name) {
  std::string_view base = StripLeadingDots(name);
  size_t dot = base.rfind('.');
  std::string_view stemPart = dot == std::string_view::npos ? base : base.substr(0, dot);
  std::string_view extPart = dot == std::string_view::npos ? std::string_view() : base.substr(dot + 1);
  return {AliasChars(stemPart, 6), AliasChars(extPart, 3)};
}

namespace {

// A stem and an extension, or a prefix and an extension, as one key: "STEM.EXT".
std::string_view JoinKey(char (&key)[16], std::string_view stem, std::string_view ext) {
  std::memcpy(key, stem.data(), stem.size());
  key[stem.size()] = '.';
  std::memcpy(key + stem.size() + 1, ext.data(), ext.size());
  return {key, stem.size() + 1 + ext.size()};
}

std::string_view NumberKey(char (&key)[8], uint32_t family, unsigned n) {
  std::memcpy(key, &family, 4);
  std::memcpy(key + 4, &n, 4);
  return {key, 8};
}

size_t DigitCount(unsigned n) {
  size_t d = 1;
  while (n >= 10) {
    n /= 10;
    ++d;
  }
  return d;
}

// The places of host names in the names' byte order: by their first sixteen bytes taken as one
// number (a name holds no NUL, so the zeros after a short one keep the order), the whole names
// compared only where those agree.
void SortByHostName(const std::vector<std::string_view>& names, std::vector<size_t>& places) {
  struct Item {
    unsigned __int128 head;
    size_t place;
  };
  std::vector<Item> items(places.size());
  for (size_t i = 0; i < places.size(); ++i) {
    const std::string_view name = names[places[i]];
    unsigned char bytes[16] = {};
    std::memcpy(bytes, name.data(), std::min(name.size(), sizeof bytes));
    unsigned __int128 head = 0;
    for (unsigned char b : bytes) head = head << 8 | b;
    items[i] = {head, places[i]};
  }
  std::sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
    if (a.head != b.head) return a.head < b.head;
    return names[a.place] < names[b.place];
  });
  for (size_t i = 0; i < places.size(); ++i) places[i] = items[i].place;
}

}  // namespace

uint32_t DosAliasNumbers::Family(std::string_view prefix, std::string_view ext) {
  char key[16];
  bool added = false;
  const uint32_t next = static_cast<uint32_t>(families_.Size());
  return families_.Emplace(JoinKey(key, prefix, ext), next, added);
}

unsigned DosAliasNumbers::Untried(uint32_t family, unsigned n) {
  char key[8];
  unsigned at = n;
  while (const unsigned* up = passed_.Find(NumberKey(key, family, at))) at = *up;
  // Every number passed on the way now leads straight there.
  while (n != at) {
    unsigned* up = passed_.Find(NumberKey(key, family, n));
    n = *up;
    *up = at;
  }
  return at;
}

void DosAliasNumbers::Passed(uint32_t family, unsigned n) {
  char key[8];
  bool added = false;
  passed_.Emplace(NumberKey(key, family, n), n + 1, added);
}

std::string DosAliasNumbers::Next(const DosAliasStem& parts, DosNameSet& taken) {
  char key[16];
  bool added = false;
  unsigned& last = next_.Emplace(JoinKey(key, parts.stem, parts.ext), 0u, added);
  std::string alias;
  unsigned n = last + 1;
  for (bool first = true;; first = false) {
    // The alias of n is the stem cut to make room for '~' and the number, and the extension.
    const size_t digits = DigitCount(n);
    const std::string_view prefix = std::string_view(parts.stem).substr(0, digits + 1 < 8 ? 8 - (digits + 1) : 0);
    uint32_t family = 0;
    if (!first) {
      // Past a taken alias: on to the first number of the family not known to be taken.
      family = Family(prefix, parts.ext);
      const unsigned untried = Untried(family, n);
      if (DigitCount(untried) != digits) {
        n = untried;  // on into longer numbers, with a shorter prefix
        continue;
      }
      n = untried;
    }
    char number[16];
    const size_t numberSize = static_cast<size_t>(std::to_chars(number, number + sizeof number, n).ptr - number);
    alias.assign(prefix);
    alias += '~';
    alias.append(number, numberSize);
    if (!parts.ext.empty()) {
      alias += '.';
      alias += parts.ext;
    }
    if (taken.Insert(alias)) break;
    Passed(first ? Family(prefix, parts.ext) : family, n);
    ++n;
  }
  last = n;  // only the other tables grew meanwhile
  return alias;
}

std::vector<AssignedName> AssignDosNames(const std::vector<std::string>& hostNames) {
  return AssignDosNames(std::vector<std::string_view>(hostNames.begin(), hostNames.end()));
}

std::vector<AssignedName> AssignDosNames(const std::vector<std::string_view>& hostNames) {
  const size_t n = hostNames.size();
  std::vector<AssignedName> out(n);
  std::vector<bool> named(n, false);
  DosNameSet taken;
  taken.Reserve(n);

  // Valid names claim their upper-case form; the best claimant of each form keeps it.
  std::vector<bool> valid(n, false);
  size_t validCount = 0;
  for (size_t i = 0; i < n; ++i) {
    out[i].hidden = !hostNames[i].empty() && hostNames[i][0] == '.';
    valid[i] = IsValidDosName(StripLeadingDots(hostNames[i]));
    validCount += valid[i];
  }
  ShortKeyTable<size_t> claim;
  claim.Reserve(validCount);
  auto rank = [&](size_t i) {
    std::string_view base = StripLeadingDots(hostNames[i]);
    bool dotted = base.size() != hostNames[i].size();
    bool upper = base == UpperCase(base);
    return std::make_tuple(dotted, !upper, hostNames[i]);
  };
  for (size_t i = 0; i < n; ++i) {
    if (!valid[i]) continue;
    std::string upper = UpperCase(StripLeadingDots(hostNames[i]));
    bool added = false;
    size_t& holder = claim.Emplace(upper, i, added);
    if (!added && rank(i) < rank(holder)) holder = i;
  }
  claim.ForEach([&](std::string_view name, size_t i) {
    out[i].dosName = std::string(name);
    named[i] = true;
    taken.Insert(name);
  });

  // Everyone else, in host-name order: up to six characters, '~', a number, the last extension.
  std::vector<size_t> rest;
  for (size_t i = 0; i < n; ++i)
    if (!named[i]) rest.push_back(i);
  SortByHostName(hostNames, rest);
  DosAliasNumbers numbers;
  for (size_t i : rest) out[i].dosName = numbers.Next(DosAliasParts(hostNames[i]), taken);
  return out;
}

}  // namespace pl
