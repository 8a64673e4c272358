#include "platform/dos/dos_names.h"
#include "platform/text.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

namespace pl {

bool IsDosNameChar(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return c != 0 && std::strchr("!#$%&'()-@^_`{}~", c) != nullptr;
}

bool IsValidDosName(std::string_view name) {
  size_t dot = name.find('.');
  std::string_view stem = name.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  if (stem.empty() || stem.size() > 8) return false;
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
  for (unsigned char c : stem)
    if (!IsDosNameChar(c)) return std::nullopt;
  for (unsigned char c : ext)
    if (!IsDosNameChar(c)) return std::nullopt;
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

unsigned& DosAliasNumbers::Counter(const DosAliasStem& parts) {
  std::string key = parts.stem;
  key += '.';
  key += parts.ext;
  return next_[key];
}

std::string DosAliasNumbers::Alias(const DosAliasStem& parts, unsigned number) {
  std::string suffix = std::to_string(number);
  suffix.insert(suffix.begin(), '~');
  std::string alias = parts.stem.substr(0, suffix.size() < 8 ? 8 - suffix.size() : 0);
  alias += suffix;
  if (!parts.ext.empty()) {
    alias += '.';
    alias += parts.ext;
  }
  return alias;
}

namespace {

// A directory of this many entries or fewer is named with its names looked through in turn, not
// hashed: the containers below stand in for the hash map and set, with the same results.
constexpr size_t kFewNames = 24;

class FewNames {
 public:
  std::pair<size_t, bool> insert(std::string name) {
    for (size_t i = 0; i < names_.size(); ++i)
      if (names_[i] == name) return {i, false};
    names_.push_back(std::move(name));
    return {names_.size() - 1, true};
  }

 private:
  std::vector<std::string> names_;
};

class FewClaims {
 public:
  using Claims = std::vector<std::pair<std::string, size_t>>;
  std::pair<Claims::iterator, bool> emplace(std::string form, size_t i) {
    for (auto it = claims_.begin(); it != claims_.end(); ++it)
      if (it->first == form) return {it, false};
    claims_.emplace_back(std::move(form), i);
    return {claims_.end() - 1, true};
  }
  Claims::iterator begin() { return claims_.begin(); }
  Claims::iterator end() { return claims_.end(); }

 private:
  Claims claims_;
};

template <class Claims, class Taken>
std::vector<AssignedName> Assign(const std::vector<std::string>& hostNames, Claims& claim, Taken& taken) {
  const size_t n = hostNames.size();
  std::vector<AssignedName> out(n);
  std::vector<bool> named(n, false);

  // Valid names claim their upper-case form; the best claimant of each form keeps it.
  auto rank = [&](size_t i) {
    std::string_view base = StripLeadingDots(hostNames[i]);
    bool dotted = base.size() != hostNames[i].size();
    bool upper = base == UpperCase(base);
    return std::make_tuple(dotted, !upper, std::string_view(hostNames[i]));
  };
  for (size_t i = 0; i < n; ++i) {
    out[i].hidden = !hostNames[i].empty() && hostNames[i][0] == '.';
    std::string_view base = StripLeadingDots(hostNames[i]);
    if (!IsValidDosName(base)) continue;
    std::string upper = UpperCase(base);
    auto [it, inserted] = claim.emplace(upper, i);
    if (!inserted && rank(i) < rank(it->second)) it->second = i;
  }
  for (auto& [name, i] : claim) {
    out[i].dosName = name;
    named[i] = true;
    taken.insert(name);
  }

  // Everyone else, in host-name order: up to six characters, '~', a number, the last extension.
  std::vector<size_t> rest;
  for (size_t i = 0; i < n; ++i)
    if (!named[i]) rest.push_back(i);
  std::sort(rest.begin(), rest.end(), [&](size_t a, size_t b) { return hostNames[a] < hostNames[b]; });
  DosAliasNumbers numbers;
  for (size_t i : rest) out[i].dosName = numbers.Next(DosAliasParts(hostNames[i]), taken);
  return out;
}

}  // namespace

std::vector<AssignedName> AssignDosNames(const std::vector<std::string>& hostNames) {
  const size_t n = hostNames.size();
  if (n <= kFewNames) {
    FewClaims claim;
    FewNames taken;
    return Assign(hostNames, claim, taken);
  }
  std::unordered_map<std::string, size_t> claim;
  claim.reserve(n);
  std::unordered_set<std::string> taken;
  taken.reserve(n * 2);
  return Assign(hostNames, claim, taken);
}

}  // namespace pl
