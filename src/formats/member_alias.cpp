#include "formats/member_alias.h"

#include "formats/member_name.h"
#include "platform/dos/dos_names.h"
#include "platform/term/cp437.h"
#include "platform/text.h"

namespace pl {
namespace {

// A file part that may keep its own name: a DOS name that a command line cannot take for a list
// file.
bool KeepsOwnName(std::string_view part) {
  return IsValidDosName(part) && part.front() != '@';
}

}  // namespace

std::string_view MemberFilePart(std::string_view storedName) {
  while (!storedName.empty() && IsMemberSeparator(storedName.back())) storedName.remove_suffix(1);
  const size_t cut = storedName.find_last_of("/\\");
  return cut == std::string_view::npos ? storedName : storedName.substr(cut + 1);
}

std::vector<std::string> MemberAliasTable(const std::vector<std::string>& storedNames) {
  const size_t n = storedNames.size();
  std::vector<std::string> out(n);
  DosNameSet taken;
  taken.Reserve(n);
  std::vector<size_t> rest;
  // DOS names claim their capitals first, in stored order, so that no alias can take one.
  for (size_t i = 0; i < n; ++i) {
    const std::string_view part = MemberFilePart(storedNames[i]);
    if (KeepsOwnName(part)) {
      std::string upper = UpperCase(part);
      if (taken.Insert(upper)) {
        out[i] = std::move(upper);
        continue;
      }
    }
    rest.push_back(i);
  }
  DosAliasNumbers numbers;
  for (size_t i : rest) {
    DosAliasStem parts = DosAliasParts(MemberFilePart(storedNames[i]));
    if (!parts.stem.empty() && parts.stem.front() == '@') parts.stem.front() = '_';
    out[i] = numbers.Next(parts, taken);
  }
  return out;
}

std::optional<size_t> FindMemberByAlias(const std::vector<std::string>& aliases, std::string_view name) {
  const std::string wanted = UpperCase(MemberFilePart(name));
  if (wanted.empty()) return std::nullopt;
  for (size_t i = 0; i < aliases.size(); ++i)
    if (aliases[i] == wanted) return i;
  return std::nullopt;
}

std::string StoredNameForScreen(std::string_view storedName) {
  std::string shown;
  shown.reserve(storedName.size());
  for (unsigned char c : storedName) shown += (c < 0x20 || c == 0x7F) ? '?' : static_cast<char>(c);
  return Utf8ToCp437(shown);
}

}  // namespace pl
