// Members of an archive: the names they answer to, which ones a request picks, and which names
// are never written.
#include "formats/member_name.h"
#include "platform/dos/dos_names.h"
#include "platform/text.h"
#include "standins/shared/standin.h"

namespace pl::standin {

namespace {

std::string_view LastPart(std::string_view storedName) {
  while (!storedName.empty() && (storedName.back() == '/' || storedName.back() == '\\'))
    storedName.remove_suffix(1);
  size_t cut = storedName.find_last_of("/\\");
  return cut == std::string_view::npos ? storedName : storedName.substr(cut + 1);
}

}  // namespace

std::string MemberKey(std::string_view storedName) {
  return UpperCase(LastPart(storedName).substr(0, 12));
}

MemberSelection SelectMembers(const std::vector<std::string>& requests,
                              const std::vector<std::string>& members) {
  MemberSelection out;
  std::vector<std::string> keys, names;
  for (const auto& m : members) {
    keys.push_back(MemberKey(m));
    names.push_back(UpperCase(LastPart(m)));
  }
  std::vector<bool> picked(members.size(), false);
  for (const auto& request : requests) {
    std::string clean = CleanDosPath(request);
    std::string_view asked = DosFileName(clean);
    bool wild = HasWildcards(asked);
    std::string key = MemberKey(asked);
    size_t matches = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
      // A wildcard sees the whole name, extension included; a plain name is compared as cut.
      if (wild ? !MatchesWildcard(asked, names[i]) : keys[i] != key) continue;
      ++matches;
      picked[i] = true;
    }
    if (matches == 0) out.notFound.push_back(request);
    if (matches > 1 && !wild) out.ambiguous.push_back(request);
  }
  for (size_t i = 0; i < picked.size(); ++i)
    if (picked[i]) out.chosen.push_back(i);
  return out;
}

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
