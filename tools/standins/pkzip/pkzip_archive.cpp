// The archive a PKZIP-family command names, the members it picks, and the rewrite every changing
// command goes through: backends work in a copy, which is read back (directory, expected members,
// the test of every member) before it takes the archive's place.
#include <fcntl.h>
#include <sys/stat.h>

#include "common/child_process.h"
#include "platform/dos/dos_time.h"
#include "standins/pkzip/pkzip.h"
#include "standins/shared/work_dirs.h"

namespace pl::standin::pkzip {
namespace {

constexpr std::string_view kCannotFind = "cannot find ";
constexpr std::string_view kIsDirectory = " is a directory";
constexpr std::string_view kDoesNotExist = " does not exist";
constexpr std::string_view kCannotAdjust = "cannot adjust the offsets of the self-extracting program ";
constexpr std::string_view kNoSuchMember = "no member is called ";
constexpr std::string_view kAmbiguous = " is the name of more than one member";
constexpr std::string_view kMember = "the member ";
constexpr std::string_view kRefused = "; it is left alone.";
constexpr std::string_view kCannotDate = "cannot date the new archive";
constexpr std::string_view kEmptyList = "the list of names is empty";
constexpr std::string_view kEnded = " ended with status ";
constexpr size_t kSyncBesideTestFrom = 2000;

std::optional<timespec> ModificationTime(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return std::nullopt;
  return st.st_mtim;
}

bool SetModificationTime(const std::string& path, timespec when) {
  timespec times[2] = {{0, UTIME_OMIT}, when};
  return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

}  // namespace

std::optional<ArchiveFile> FindArchive(Call& call, std::string_view dosPath, bool mustExist,
                                       std::string& complaint) {
  ArchiveFile archive;
  archive.dosPath = WithDefaultExtension(CleanDosPath(dosPath), ".ZIP");
  auto host = HostPathOf(call, archive.dosPath);
  if (!host) {
    complaint = std::string(kCannotFind) + archive.dosPath;
    return std::nullopt;
  }
  archive.hostPath = *host;
  struct stat st;
  archive.exists = stat(host->c_str(), &st) == 0;
  if (archive.exists && S_ISDIR(st.st_mode)) {
    complaint = archive.dosPath + std::string(kIsDirectory);
    return std::nullopt;
  }
  if (!archive.exists && mustExist) {
    complaint = archive.dosPath + std::string(kDoesNotExist);
    return std::nullopt;
  }
  return archive;
}

bool HoldForChange(const Call& call, ArchiveFile& archive) {
  std::string error;
  if (!LockArchive(archive.hostPath, call.name, error)) {
    Fail(call, error);
    return false;
  }
  struct stat st;
  archive.exists = stat(archive.hostPath.c_str(), &st) == 0;
  return true;
}

bool SalvageCopy(const std::string& zipTool, const std::string& damaged, const std::string& out,
                 BackendResult* result, std::string* said) {
  BackendRun run;
  run.output = said;
  run.program = zipTool;
  run.args = {"-FF", damaged, "--out", out};
  // zip -FF asks whether the archive is a single one (it is), and, when it finds no end, for the
  // next part of a split archive: q ends the search. A question after the end of its input repeats
  // for ever.
  run.input = std::string("y\nq\n");
  BackendResult r = RunBackend(run);
  if (result) *result = r;
  return r.Succeeded();
}

std::optional<ZipDirectory> ReadArchive(const Call& call, const ArchiveFile& archive) {
  std::string why;
  auto dir = ReadZipMembers(archive.hostPath, why);
  if (!dir) Fail(call, archive.dosPath + " " + why);
  return dir;
}

std::optional<std::vector<std::string>> ExpandOperands(Call& call, const std::vector<std::string>& operands) {
  std::vector<std::string> names;
  for (const auto& operand : operands) {
    if (!IsResponseFileWord(operand)) {
      names.push_back(operand);
      continue;
    }
    std::string error;
    auto listed = ReadResponseFile(call, operand, error);
    if (!listed) {
      Fail(call, error);
      return std::nullopt;
    }
    names.insert(names.end(), listed->begin(), listed->end());
  }
  // Names that were asked for and came to none are no request for every file or member.
  if (!operands.empty() && names.empty()) {
    Fail(call, kEmptyList);
    return std::nullopt;
  }
  return names;
}

std::optional<Tools> FindTools(const Call& call, bool zip, bool unzip, bool zipinfo, bool zipnote) {
  Tools tools;
  std::pair<bool, std::string*> wanted[] = {
      {zip, &tools.zip}, {unzip, &tools.unzip}, {zipinfo, &tools.zipinfo}, {zipnote, &tools.zipnote}};
  const char* names[] = {"zip", "unzip", "zipinfo", "zipnote"};
  for (size_t i = 0; i < std::size(wanted); ++i) {
    if (!wanted[i].first) continue;
    auto found = RequireTool(call, names[i]);
    if (!found) return std::nullopt;
    *wanted[i].second = *found;
  }
  return tools;
}

std::unique_ptr<ZipRewrite> ZipRewrite::Begin(const Call& call, const Tools& tools,
                                              const ArchiveFile& archive, const ZipDirectory* old) {
  std::unique_ptr<ZipRewrite> out(new ZipRewrite);
  std::string error;
  out->rewrite_ = ArchiveRewrite::Begin(archive.hostPath, archive.exists, error);
  if (!out->rewrite_) {
    Fail(call, InDosTerms(call, error, archive.dosPath, archive.hostPath));
    return nullptr;
  }
  if (archive.exists) out->oldTime_ = ModificationTime(archive.hostPath);
  if (old && old->bias != 0) {
    BackendRun run;
    run.program = tools.zip;
    run.args = {"-A", out->Temp()};
    std::string said;
    run.output = &said;
    if (!RunBackend(run).Succeeded()) {
      Fail(call, std::string(kCannotAdjust) + archive.dosPath);
      return nullptr;
    }
  }
  return out;
}

bool ZipRewrite::Commit(const Call& call, const Tools& tools, const std::optional<std::string>& password,
                        const std::set<std::string>& writtenNow, bool newestDate, bool keepDate,
                        const std::function<bool(const ZipDirectory&, std::string& why)>& expect,
                        bool erasesAfter, const ZipDirectory* readBack) {
  const std::string& temp = Temp();
  std::string why;
  std::optional<ZipDirectory> reread;
  if (!readBack && (reread = ReadZipMembers(temp, why))) readBack = &*reread;
  const ZipDirectory* dir = readBack;
  if (!dir || (expect && !expect(*dir, why))) {
    Fail(call, std::string(kNewArchive) + why);
    return false;
  }
  // The date the new archive gets: the old one's (kept), or its newest member's, or none.
  timespec when{0, 0};
  bool dated = keepDate && oldTime_;
  if (dated) when = *oldTime_;
  if (newestDate && !dir->members.empty()) {
    uint32_t newest = 0;
    for (const auto& m : dir->members) newest = std::max(newest, m.DateTime());
    when = timespec{UnpackDosTime(static_cast<uint16_t>(newest), static_cast<uint16_t>(newest >> 16)), 0};
    dated = true;
  }
  if (dated && !SetModificationTime(temp, when)) {
    Fail(call, kCannotDate);
    return false;
  }
  // The new archive is complete: its private directory goes while it is tested, and a long test
  // runs beside its sync (a thread costs more than the test of a few members).
  rewrite_->LeaveWorkDir();
  if (dir->members.size() >= kSyncBesideTestFrom) rewrite_->SyncAhead();
  // Members encrypted under a password we were not given cannot be tested; zip copied them as
  // they were.
  std::vector<size_t> testable;
  for (size_t i = 0; i < dir->members.size(); ++i) {
    const ZipMember& m = dir->members[i];
    if (!m.Encrypted() || (password && writtenNow.count(m.name))) testable.push_back(i);
  }
  std::string said;
  BackendResult ended;
  if (!TestMembers(tools, temp, *dir, testable, password, said, &ended)) {
    // A test that was stopped or ran out of time found nothing wrong: it says what ended it.
    if (ended.interrupted || ended.timedOut) {
      Fail(call, BackendFailure("unzip", ended));
      return false;
    }
    tools::WriteAll(2, said);
    Fail(call, std::string(kNewArchive) + std::string(kFailsTheTest));
    return false;
  }
  std::string error;
  if (!rewrite_->Commit({}, error, erasesAfter)) {
    Fail(call, error);
    return false;
  }
  return true;
}

std::string BackendFailure(std::string_view tool, const BackendResult& result) {
  if (!result.error.empty()) return result.error;
  return std::string(tool) + std::string(kEnded) + std::to_string(result.status);
}

bool UnzipTests(const Tools& tools, const std::string& hostPath, const std::optional<std::string>& password,
                const std::vector<std::string>& names, std::string& said, BackendResult* ended) {
  BackendRun run;
  run.program = tools.unzip;
  run.args = {"-tqq"};
  if (password) run.args.insert(run.args.end(), {"-P", *password});
  run.args.push_back(hostPath);
  for (const auto& n : names) run.args.push_back(UnzipPattern(n));
  run.output = &said;
  BackendResult result = RunBackend(run);
  if (ended) *ended = result;
  return result.Succeeded();
}

void SayLeftAlone(const Call& call, std::string_view name, std::string_view why) {
  Say(call, std::string(kMember) + Shown(name) + " " + std::string(why) + std::string(kRefused));
}

std::optional<PickedMembers> PickMembers(const Call& call, const ZipDirectory& dir,
                                         const std::vector<std::string>& requests, bool refuseAmbiguous) {
  PickedMembers out;
  std::vector<size_t> chosen;
  if (requests.empty()) {
    for (size_t i = 0; i < dir.members.size(); ++i) chosen.push_back(i);
  } else {
    MemberSelection sel = SelectMembers(requests, MemberNames(dir));
    if (refuseAmbiguous && !sel.ambiguous.empty()) {
      Fail(call, CleanDosPath(sel.ambiguous.front()) + std::string(kAmbiguous));
      return std::nullopt;
    }
    // Nothing picked is a failure of its own; otherwise the names that picked nothing are told.
    if (sel.chosen.empty()) {
      std::string names;
      for (const auto& r : sel.notFound) names += (names.empty() ? "" : ", ") + CleanDosPath(r);
      Fail(call, std::string(kNoSuchMember) + names);
      return std::nullopt;
    }
    for (const auto& r : sel.notFound) Say(call, std::string(kNoSuchMember) + CleanDosPath(r) + ".");
    chosen = sel.chosen;
  }
  for (size_t i : chosen) {
    const ZipMember& m = dir.members[i];
    if (auto why = UnsafeMemberName(m.name)) {
      SayLeftAlone(call, m.name, *why);
      ++out.refused;
      continue;
    }
    out.chosen.push_back(i);
  }
  return out;
}

}  // namespace pl::standin::pkzip
