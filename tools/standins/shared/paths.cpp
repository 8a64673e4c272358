// DOS paths, wildcards and the search for files.
#include <dirent.h>
#include <sys/stat.h>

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
  auto host = call.dos().HostPath(CleanDosPath(dosPath));
  struct stat st;
  if (!host || lstat(host->c_str(), &st) == 0) return host;
  // A link that leads nowhere (or round in a loop) is in no directory search, yet it holds the
  // name: it is what the name means, so that nothing is written beside it under another case.
  size_t slash = host->rfind('/');
  if (slash == std::string::npos) return host;
  std::string dir = slash == 0 ? "/" : host->substr(0, slash);
  std::string name = host->substr(slash + 1);
  DIR* d = opendir(dir.c_str());
  if (!d) return host;
  std::optional<std::string> link;
  while (dirent* e = readdir(d)) {
    if (!SameText(e->d_name, name)) continue;
    std::string path = dir + "/" + e->d_name;
    if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && stat(path.c_str(), &st) != 0) {
      link = path;
      break;
    }
  }
  closedir(d);
  return link ? link : host;
}

std::string InDosTerms(const Call& call, std::string text, std::string_view dosPath, const std::string& hostPath) {
  std::string dos = CleanDosPath(dosPath);
  std::string dosDir(DosDirectoryPart(dos));
  if (dosDir.empty()) call.tool.dos->GetCurrentDir(-1, dosDir);
  if (dosDir.size() > 3 && dosDir.back() == '\\') dosDir.pop_back();
  size_t slash = hostPath.rfind('/');
  std::string hostDir = slash == std::string::npos ? "" : hostPath.substr(0, slash);
  std::pair<std::string, std::string> forms[] = {{hostPath, dos}, {hostDir, dosDir}};
  for (const auto& [host, shown] : forms) {
    for (size_t at = text.find(host); !host.empty() && at != std::string::npos; at = text.find(host, at)) {
      text.replace(at, host.size(), shown);
      at += shown.size();
    }
  }
  return text;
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
