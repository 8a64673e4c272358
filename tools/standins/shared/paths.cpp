// DOS paths, wildcards and the search for files.
#include "platform/dos/dos_names.h"
#include "platform/dos/wildcard.h"
#include "standins/shared/standin.h"

namespace pl::standin {

std::string CleanDosPath(std::string_view dosPath) {
  std::string out;
  for (char c : dosPath)
    if (c != '\\' || out.empty() || out.back() != '\\') out += c;
  return out;
}

std::optional<std::string> HostPathOf(Call& call, std::string_view dosPath) {
  if (dosPath.empty()) return std::nullopt;
  return call.dos().HostPath(CleanDosPath(dosPath));
}

std::string_view DosFileName(std::string_view dosPath) {
  size_t cut = dosPath.find_last_of("\\/:");
  return cut == std::string_view::npos ? dosPath : dosPath.substr(cut + 1);
}

std::string_view DosDirectoryPart(std::string_view dosPath) {
  return dosPath.substr(0, dosPath.size() - DosFileName(dosPath).size());
}

std::string WithDefaultExtension(std::string_view dosPath, std::string_view ext) {
  std::string out(dosPath);
  if (DosFileName(dosPath).find('.') == std::string_view::npos) out += ext;
  return out;
}

bool MatchesWildcard(std::string_view pattern, std::string_view dosName) {
  return MatchDosPattern(ParseDosPattern(pattern), dosName);
}

std::vector<FoundFile> FindFiles(Call& call, std::string_view dosPattern, bool hiddenToo) {
  std::vector<FoundFile> out;
  std::string pattern = CleanDosPath(dosPattern);
  std::string dir(DosDirectoryPart(pattern));
  uint8_t mask = hiddenToo ? attr::kHidden | attr::kSystem : 0;
  SearchRec rec;
  for (int rc = call.dos().FindFirst(pattern, mask, rec); rc == 0; rc = call.dos().FindNext(rec)) {
    if (rec.attr & (attr::kDirectory | attr::kVolumeId)) continue;
    FoundFile f{rec.name, dir + rec.name, {}, rec.attr, rec.time, rec.date, rec.size};
    auto host = call.dos().HostPath(f.dosPath);
    if (!host) continue;
    f.hostPath = *host;
    out.push_back(std::move(f));
  }
  return out;
}

}  // namespace pl::standin
