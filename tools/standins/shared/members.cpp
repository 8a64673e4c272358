// Members of an archive: the names they answer to, which ones a request picks, and which names
// are never written.
#include "formats/member_alias.h"
#include "formats/member_name.h"
#include "platform/dos/dos_names.h"
#include "platform/text.h"
#include "standins/shared/standin.h"

namespace pl::standin {

namespace {

// Trailing separators go first, so that a directory entry such as "DOCS/" yields "DOCS" and not an
// empty name.
std::string_view LastPart(std::string_view storedName) {
  while (!storedName.empty() && (storedName.back() == '/' || storedName.back() == '\\'))
    storedName.remove_suffix(1);
  size_t cut = storedName.find_last_of("/\\");
  return cut == std::string_view::npos ? storedName : storedName.substr(cut + 1);
}

}  // namespace

// Both sides of a comparison must pass through here: "src/readme.txt" and "README.TXT" give the
// same key. The cut at 12 is the length of a full 8.3 name with its dot.
std::string MemberKey(std::string_view storedName) {
  return UpperCase(LastPart(storedName).substr(0, 12));
}

// The chosen indices come out in archive order, each once, however many requests hit the same
// member. A request that matches nothing goes to notFound as the user typed it.
MemberSelection SelectMembers(const std::vector<std::string>& requests,
                              const std::vector<std::string>& members) {
  MemberSelection out;
  // The names the archive window shows: one table, so that a name leads back to its one member.
  const std::vector<std::string> aliases = MemberAliasTable(members);
  std::vector<bool> picked(members.size(), false);
  for (const auto& request : requests) {
    std::string clean = CleanDosPath(request);
    // Only the last part of a request counts; a drive or directory before it is dropped.
    std::string_view asked = DosFileName(clean);
    if (HasWildcards(asked)) {
      size_t matches = 0;
      for (size_t i = 0; i < aliases.size(); ++i) {
        if (!MatchesWildcard(asked, aliases[i])) continue;
        ++matches;
        picked[i] = true;
      }
      if (matches == 0) out.notFound.push_back(request);
      continue;
    }
    if (std::optional<size_t> i = FindMemberByAlias(aliases, asked)) {
      picked[*i] = true;
    } else {
      out.notFound.push_back(request);
    }
  }
  for (size_t i = 0; i < picked.size(); ++i)
    if (picked[i]) out.chosen.push_back(i);
  return out;
}

// Both kinds of separator become '/', and empty or "." parts vanish: "docs\read.me" under "/tmp/x"
// gives "/tmp/x/docs/read.me". Nothing is created here, and nullopt means the member must not be
// written.
std::optional<std::string> MemberTargetPath(const std::string& targetDir, std::string_view storedName) {
  if (UnsafeMemberName(storedName)) return std::nullopt;
  std::string out = targetDir;
  std::string_view rest = storedName;
  while (!rest.empty()) {
    size_t sep = rest.find_first_of("/\\");
    std::string_view part = rest.substr(0, sep);
    rest = sep == std::string_view::npos ? std::string_view() : rest.substr(sep + 1);
    if (part.empty() || part == ".") continue;
    if (out.empty() || out.back() != '/') out += '/';
    out += part;
  }
  return out;
}

}  // namespace pl::standin
