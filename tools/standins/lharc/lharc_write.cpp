// LHARC a f u m and d: the archive is written by our LZH writer into a temporary beside it, read
// back, and only then put in the old one's place; moved files go only after that.
#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <set>

#include "platform/text.h"
#include "standins/lharc/lharc_internal.h"

namespace pl::standin::lharc {
namespace {

constexpr std::string_view kNoNames = "no files were named";
constexpr std::string_view kNoSuchFile = ": no such file";
constexpr std::string_view kNothingToAdd = "no file to put into the archive";
constexpr std::string_view kArchiveItself = " is the archive itself; it is not put into it.";
constexpr std::string_view kNothingToFreshen = " does not exist; there is nothing to freshen";
constexpr std::string_view kAsItWas = ": nothing to add; the archive is as it was.";
constexpr std::string_view kAdded = "added ";
constexpr std::string_view kReplaced = "replaced ";
constexpr std::string_view kNotNewer = ": not newer than in the archive; left out.";
constexpr std::string_view kNotInArchive = ": not in the archive; left out.";
constexpr std::string_view kSuperseded = ": named twice; the later file went in.";
// Two files whose names differ only in case: an LZH member's name ignores case, as DOS names do.
constexpr std::string_view kSameNameInAnotherCase = ": left out; an LZH name ignores case, and ";
constexpr std::string_view kWentInUnderIt = " went in under it.";
// A backslash divides a member's name into folders: such a file would come back as a file in a folder.
constexpr std::string_view kBackslashInName = ": a backslash in a name would make a folder of it in the archive";
constexpr std::string_view kDeleted = "deleted ";
constexpr std::string_view kAmbiguous = " names more than one member";
constexpr std::string_view kNoMemberToDelete = "no member to delete";
constexpr std::string_view kDateNotSet = ": its date could not be set to its newest member's.";
constexpr std::string_view kWriteFailed = "cannot write ";

// "A.TXT (-lh5-, 12345 bytes packed into 6789)".
std::string MemberLine(const std::string& name, const lzh::NewMemberResult& r) {
  return name + " (" + r.method + ", " + std::to_string(r.original) + " bytes packed into " +
         std::to_string(r.packed) + ")";
}

using HostToDos = std::vector<std::pair<std::string, std::string>>;

// The last part of a host path: the file's own name on the disk.
std::string HostFileName(const std::string& hostPath) {
  const size_t cut = hostPath.rfind('/');
  return cut == std::string::npos ? hostPath : hostPath.substr(cut + 1);
}

// The new archive at `temp` reads back: every header is whole, the member count is the writer's,
// and each member written now decodes to its CRC (`fresh`: their names in capitals, with their
// index among the new members, which `checking` hears).
bool ReadsBack(const std::string& temp, int64_t start, const lzh::WriteResult& r,
               const std::map<std::string, size_t>& fresh, const lzh::AddProgress& checking, lzh::Listing& listing) {
  listing = lzh::ListArchive(temp, start);
  if (!listing.ok() || static_cast<int>(listing.members.size()) != r.members) return false;
  std::vector<lzh::MemberInfo> written;
  std::vector<size_t> added;
  for (const auto& m : listing.members) {
    if (auto f = fresh.find(UpperCase(m.name)); f != fresh.end()) {
      written.push_back(m);
      added.push_back(f->second);
    }
  }
  lzh::AddProgress progress;
  progress.step = checking.step;
  if (checking.report) {
    progress.report = [&](size_t i, uint64_t done, uint64_t total) { checking.report(added[i], done, total); };
  }
  return lzh::CheckMembers(temp, written, progress).empty();
}

struct Written {
  lzh::Listing listing;  // of the archive now in place
  bool changed = false;  // false: nothing was to be stored or left out, the archive is untouched
};

// Writes `change` into the archive (a new one when it does not exist), reads it back and puts it
// in place; false, with the failure said, when the archive was left as it was. `sources` names
// the new members' files in messages; `checking` hears how far the reading back of each new
// member has come.
bool WriteArchive(Call& call, const Archive& archive, const lzh::Change& change, const HostToDos& sources,
                  const lzh::AddProgress& checking, lzh::WriteResult& r, Written& written) {
  std::string error;
  auto rewrite = ArchiveRewrite::Begin(archive.hostPath, false, error);
  if (!rewrite) {
    Fail(call, InDosTerms(call, error, archive.dosPath, archive.hostPath));
    return false;
  }
  HostToDos names = {{rewrite->Temp(), archive.dosPath}, {rewrite->Target(), archive.dosPath}};
  names.insert(names.end(), sources.begin(), sources.end());
  r = archive.exists ? lzh::RewriteArchive(rewrite->Target(), rewrite->Temp(), change, archive.start)
                     : lzh::CreateArchive(rewrite->Temp(), change.add, change.storeOnly, change.progress);
  if (!r.ok()) {
    Fail(call, ReplaceHostPaths(r.error, names));
    return false;
  }
  bool stores = !r.removed.empty();
  std::map<std::string, size_t> fresh;
  for (size_t i = 0; i < r.added.size(); ++i) {
    if (!r.added[i].Stored()) continue;
    stores = true;
    fresh[UpperCase(change.add[i].storedName)] = i;
  }
  if (!stores) {
    Say(call, archive.dosPath + std::string(kAsItWas));
    written.listing = ListMembers(archive);
    return true;
  }
  const int64_t start = archive.exists ? archive.start : 0;
  if (!rewrite->Commit(
          [&](const std::string& temp) { return ReadsBack(temp, start, r, fresh, checking, written.listing); },
          error)) {
    Fail(call, std::string(kWriteFailed) + archive.dosPath + ": " + ReplaceHostPaths(error, names));
    return false;
  }
  written.changed = true;
  return true;
}

lzh::AddMode ModeOf(char command) {
  if (command == 'u') return lzh::AddMode::Update;
  if (command == 'f') return lzh::AddMode::Freshen;
  return lzh::AddMode::Add;  // a, and m, which then removes what it stored
}

void SayOutcome(Call& call, const lzh::Change& change, const lzh::WriteResult& written, size_t i) {
  const lzh::NewMember& member = change.add[i];
  const lzh::NewMemberResult& r = written.added[i];
  switch (r.outcome) {
    case lzh::Outcome::Added:
      Say(call, std::string(kAdded) + MemberLine(member.storedName, r));
      break;
    case lzh::Outcome::Replaced:
      Say(call, std::string(kReplaced) + MemberLine(member.storedName, r));
      break;
    case lzh::Outcome::NotNewer:
      Say(call, member.storedName + std::string(kNotNewer));
      break;
    case lzh::Outcome::NotInArchive:
      Say(call, member.storedName + std::string(kNotInArchive));
      break;
    case lzh::Outcome::Superseded: {
      // The file that went in at last, after any others of the name.
      size_t in = r.supersededBy;
      while (written.added[in].outcome == lzh::Outcome::Superseded) in = written.added[in].supersededBy;
      if (const std::string& later = change.add[in].storedName; later != member.storedName)
        Say(call, member.storedName + std::string(kSameNameInAnotherCase) + later + std::string(kWentInUnderIt));
      else
        Say(call, member.storedName + std::string(kSuperseded));
      break;
    }
  }
}

void DateIfAsked(Call& call, const Line& line, const Archive& archive, const Written& written) {
  if (line.Has('t') && written.changed && !DateLikeNewestMember(archive.hostPath, written.listing))
    Say(call, archive.dosPath + std::string(kDateNotSet));
}

}  // namespace

int Compress(Call& call, const Line& line) {
  auto archive = LocateArchive(call, line);
  if (!archive || !HoldForChange(call, *archive)) return 1;
  if (line.names.empty()) return Fail(call, kNoNames);
  if (line.command == 'f' && !archive->exists)
    return Fail(call, archive->dosPath + std::string(kNothingToFreshen));

  // The files, each once, without the archive itself.
  std::vector<SourceFile> sources;
  std::vector<FoundFile> files;
  struct stat archiveStat {};
  const bool archiveThere = archive->exists && stat(archive->hostPath.c_str(), &archiveStat) == 0;
  // Each directory is read once for all the names; a file is taken once however often it is named.
  FileSearch search(call);
  std::set<std::pair<dev_t, ino_t>> taken;
  for (const std::string& name : line.names) {
    std::vector<FoundFile> found = search.Find(name, line.Has('a'));
    if (found.empty()) Say(call, CleanDosPath(name) + std::string(kNoSuchFile));
    for (FoundFile& f : found) {
      if (archiveThere && f.dev == archiveStat.st_dev && f.ino == archiveStat.st_ino) {
        Say(call, archive->dosPath + std::string(kArchiveItself));
        continue;
      }
      if (!taken.insert({f.dev, f.ino}).second) continue;
      sources.push_back({f.hostPath, f.dosName, f.dev, f.ino, static_cast<off_t>(f.size), f.mtime});
      files.push_back(std::move(f));
    }
  }
  if (files.empty()) return Fail(call, kNothingToAdd);
  if (archive->exists) {
    const lzh::Listing listing = ListMembers(*archive);
    if (!listing.ok()) return Fail(call, archive->dosPath + ": " + listing.error);
  }

  // Each file is stored under its host name: the long name, blanks and a leading dot kept.
  lzh::Change change;
  change.mode = ModeOf(line.command);
  HostToDos names;
  for (const FoundFile& f : files) {
    if (HostFileName(f.hostPath).find('\\') != std::string::npos)
      return Fail(call, HostFileName(f.hostPath) + std::string(kBackslashInName));
    change.add.push_back({.source = f.hostPath,
                          .storedName = HostFileName(f.hostPath),
                          .date = f.date,
                          .time = f.time,
                          .attribute = f.attr});
    names.emplace_back(f.hostPath, f.dosPath);
  }
  // A big file shows how far our writer has coded it, and then how far it has read it back.
  ProgressLines progress(call, "packed", ProgressLines::Start::Right);
  change.progress.report = [&](size_t i, uint64_t done, uint64_t total) {
    if (total >= kProgressFrom) progress.Show(files[i].dosName, done, total);
  };
  ProgressLines tested(call, "tested", ProgressLines::Start::Right);
  lzh::AddProgress checking;
  checking.report = [&](size_t i, uint64_t done, uint64_t total) {
    if (total >= kProgressFrom) tested.Show(files[i].dosName, done, total);
  };
  lzh::WriteResult r;
  Written written;
  if (!WriteArchive(call, *archive, change, names, checking, r, written)) return 1;
  for (size_t i = 0; i < change.add.size(); ++i) SayOutcome(call, change, r, i);
  DateIfAsked(call, line, *archive, written);
  if (line.command != 'm') return 0;

  // Only the files that went in are removed, each only while it is still the file that was stored.
  std::vector<SourceFile> moved;
  std::vector<std::string> stored;
  for (size_t i = 0; i < sources.size(); ++i) {
    if (!r.added[i].Stored()) continue;
    moved.push_back(sources[i]);
    stored.push_back(files[i].dosName);  // the source's own name, as RecordSource noted it
  }
  return RemoveMovedSources(call, moved, archive->hostPath, stored) == 0 ? 0 : 1;
}

int Delete(Call& call, const Line& line) {
  auto archive = LocateArchive(call, line);
  if (!archive || !HoldForChange(call, *archive)) return 1;
  if (!archive->exists) return Fail(call, archive->dosPath + std::string(kNoArchiveFile));
  const lzh::Listing listing = ListMembers(*archive);
  if (!listing.ok()) return Fail(call, archive->dosPath + ": " + listing.error);

  // No names: every member goes (the caller asked the user first).
  const std::vector<std::string> members = NamesOf(listing);
  MemberSelection chosen;
  if (line.names.empty()) {
    for (size_t i = 0; i < members.size(); ++i) chosen.chosen.push_back(i);
  } else {
    chosen = SelectMembers(line.names, members);
  }
  if (!chosen.ambiguous.empty())
    return Fail(call, CleanDosPath(chosen.ambiguous[0]) + std::string(kAmbiguous));
  for (const auto& n : chosen.notFound) Say(call, CleanDosPath(n) + std::string(kNotAMember));
  if (chosen.chosen.empty()) return Fail(call, kNoMemberToDelete);

  lzh::Change change;
  for (size_t i : chosen.chosen) {
    if (std::find(change.remove.begin(), change.remove.end(), members[i]) == change.remove.end())
      change.remove.push_back(members[i]);
  }
  lzh::WriteResult r;
  Written written;
  if (!WriteArchive(call, *archive, change, {}, {}, r, written)) return 1;
  for (const auto& name : r.removed) Say(call, std::string(kDeleted) + name);
  DateIfAsked(call, line, *archive, written);
  return 0;
}

}  // namespace pl::standin::lharc
