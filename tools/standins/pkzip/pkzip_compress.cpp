// PKZIP's commands that change an archive: add, freshen, update and their moves (zip where the
// files are, or in a staging directory of links under the files' host names), delete (zip -d on exact member names) and comments (zipnote). Each works
// in a copy of the archive that takes its place only after it read back; a moved file goes only
// after that, and only when the archive holds it as it is.
#include <algorithm>
#include <chrono>
#include <future>
#include <map>
#include <unordered_map>

#include <fcntl.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include "common/child_process.h"
#include "formats/host_file_source.h"
#include "formats/le_bytes.h"
#include "formats/zip_central_directory.h"
#include "platform/term/cp437.h"
#include "platform/text.h"
#include "standins/pkzip/pkzip.h"

namespace pl::standin::pkzip {
namespace {

constexpr int kZipNothingToDo = 12;

constexpr std::string_view kNothingToDo = "nothing needed to be put into ";
constexpr std::string_view kNotChanged = "; it was not changed.";
constexpr std::string_view kDoesNotHold = "does not hold ";
constexpr std::string_view kAsItIs = " as it is";
constexpr std::string_view kNotMoved = " is not in the archive as it is now; it was not removed.";
constexpr std::string_view kNothingToDelete = "no member to delete is named";
constexpr std::string_view kStillHolds = "still holds ";
constexpr std::string_view kLost = "lost ";
constexpr std::string_view kLostMembers = "lost members";
constexpr std::string_view kNoCommentChanged = "no comment was changed; ";
constexpr std::string_view kAsItWas = " is as it was.";
constexpr std::string_view kStopped = "stopped while the comments were asked for";
constexpr std::string_view kCommentNotWritten = "has another comment for ";

// zip's stdin list: one name a line (a DOS name holds no newline).
std::string NameList(const std::vector<std::string>& names) {
  std::string list;
  for (const auto& n : names) list += n + "\n";
  return list;
}

// The members of a directory by their stored names: the first of each name, as a search from the
// start finds it.
class MemberIndex {
 public:
  explicit MemberIndex(const ZipDirectory& dir) {
    byName_.reserve(dir.members.size());
    for (const auto& m : dir.members) byName_.emplace(m.name, &m);
  }
  const ZipMember* Find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
  }

 private:
  std::unordered_map<std::string_view, const ZipMember*> byName_;
};

// True when the archive holds the file under its name with the same size and, with `sameBytes`,
// the same CRC as the file has now.
bool HoldsAsItIs(const MemberIndex& dir, const ZipSource& source, bool sameBytes) {
  const ZipMember* m = dir.Find(source.stored);
  if (!m || m->unpacked != static_cast<uint64_t>(source.file.size)) return false;
  if (!sameBytes) return true;
  auto crc = FileCrc32(source.file.hostPath);
  return crc && *crc == m->crc;
}

// The directory in which zip finds every file under the name it is stored as (the files of one
// directory, a path below it with -p): zip runs there and nothing needs to be staged. Nothing
// when the files lie apart, or a name is one the staging directory would refuse.
std::optional<std::string> WorkDirOfAll(const std::vector<ZipSource>& sources) {
  std::optional<std::string> common;
  for (const auto& s : sources) {
    const std::string& host = s.file.hostPath;
    const std::string& name = s.stored;
    if (UnsafeMemberName(name) || name.find('\\') != std::string::npos) return std::nullopt;
    for (const auto& part : SplitAt(name, "/"))
      if (part.empty() || part == "." || part == "..") return std::nullopt;
    if (host.size() < name.size() + 2 || !host.ends_with(name) || host[host.size() - name.size() - 1] != '/')
      return std::nullopt;
    std::string dir = host.substr(0, host.size() - name.size() - 1);
    if (dir.empty() || dir[0] != '/' || (common && *common != dir)) return std::nullopt;
    common = std::move(dir);
  }
  return common;
}

// A move's end, once the archive holding the files is written and read back: a file goes only when
// the archive holds it as it is.
void RemoveMoved(const Call& call, const std::vector<ZipSource>& sources, const std::vector<bool>& asItIs,
                 const ArchiveFile& archive) {
  for (size_t i = 0; i < sources.size(); ++i) {
    if (asItIs[i])
      RemoveMovedSources(call, {sources[i].file}, archive.hostPath, {sources[i].file.dosName});
    else
      Say(call, sources[i].file.dosName + std::string(kNotMoved));
  }
}

// Whether an archive-changing run of zip (or zipnote) did its work; false after the failure line.
bool Changed(const Call& call, const BackendResult& result, std::string_view tool, int* status = nullptr) {
  if (status) *status = result.status;
  if (result.started && !result.timedOut && !result.interrupted &&
      (result.status == 0 || (status && result.status == kZipNothingToDo)))
    return true;
  Fail(call, BackendFailure(tool, result));
  return false;
}

bool RunChanging(const Call& call, BackendRun run, std::string_view tool, int* status = nullptr) {
  return Changed(call, RunBackend(run), tool, status);
}

// Lists this long are looked at while zip already works on them (a shorter one is looked at
// sooner than a thread is made for it).
constexpr size_t kEarlyFrom = 200;

bool SameStoredNames(const std::vector<ZipSource>& a, const std::vector<ZipSource>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].stored != b[i].stored || a[i].file.hostPath != b[i].file.hostPath) return false;
  return true;
}

constexpr uint16_t kUtf8Flag = 0x0800;
constexpr int64_t kCentralFlags = 8, kLocalFlags = 6;
constexpr std::string_view kCannotMarkUtf8 = "cannot mark the UTF-8 names of the new archive";

// A name of UTF-8 characters, one of them at least beyond ASCII.
bool IsUtf8BeyondAscii(std::string_view name) {
  bool beyond = false;
  for (size_t at = 0; at < name.size();) {
    // An ASCII character is a byte of its own (the reader below takes the longer sequences).
    if (static_cast<unsigned char>(name[at]) < 0x80) {
      ++at;
      continue;
    }
    char32_t cp = 0;
    size_t len = 0;
    if (ReadUtf8(name, at, cp, len) != Utf8Read::Complete) return false;
    beyond |= cp >= 0x80;
    at += len;
  }
  return beyond;
}

// zip writes the host's UTF-8 names as they are, without the language-encoding flag (bit 11) that
// tells a reader so: it is set here, in the central entry and the local header of every member
// whose name is UTF-8 beyond ASCII, so that no reader takes the name as code page 437.
bool MarkUtf8Names(const std::string& hostPath, std::string& why) {
  std::vector<int64_t> flagsAt;
  {
    int err = 0;
    auto raw = HostFileSource::Open(hostPath, err);
    if (!raw) return false;
    BufferedSource directory(*raw), locals(*raw);
    BufferedSource* file = &locals;
    auto reader = ZipCentralReader::Open(directory);
    if (!reader) return false;
    ZipCentralEntry e;
    std::string name;
    while (reader->Next(e, &name)) {
      if ((e.flags & kUtf8Flag) || !IsUtf8BeyondAscii(name)) continue;
      const int64_t local = reader->Bias() + e.localOffset;
      if (!ZipLocalHeaderAt(*file, local)) {
        why = std::string(kCannotMarkUtf8);
        return false;
      }
      flagsAt.push_back(e.entryOffset + kCentralFlags);
      flagsAt.push_back(local + kLocalFlags);
    }
  }
  if (flagsAt.empty()) return true;
  const int fd = open(hostPath.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  bool ok = fd >= 0;
  for (int64_t at : flagsAt) {
    uint8_t f[2];
    if (!ok || pread(fd, f, 2, at) != 2) {
      ok = false;
      break;
    }
    PutLe16(f, static_cast<uint16_t>(Le16(f) | kUtf8Flag));
    ok = pwrite(fd, f, 2, at) == 2;
  }
  if (fd >= 0 && close(fd) != 0) ok = false;
  if (!ok) why = std::string(kCannotMarkUtf8);
  return ok;
}

}  // namespace

int RunZipCompress(Call& call, ZipCommand& cmd) {
  std::string complaint;
  auto archive = FindArchive(call, cmd.archive, cmd.op == ZipOp::Freshen, complaint);
  if (!archive) return Fail(call, complaint);
  if (!HoldForChange(call, *archive)) return 1;
  auto tools = FindTools(call, true, true, false, cmd.fileComments || cmd.archiveComment);
  if (!tools) return 1;
  std::optional<ZipDirectory> old;
  if (archive->exists && !(old = ReadArchive(call, *archive))) return 1;
  auto names = SourceNames(call, cmd);
  if (!names) return 1;

  // zip's run over files it stores under their names (`stored`), started in `workDir`.
  auto zipRun = [&](const std::string& temp, const std::string& workDir, const std::vector<ZipSource>& files) {
    BackendRun run;
    run.program = tools->zip;
    if (cmd.op == ZipOp::Freshen) run.args.push_back("-f");
    // An archive not there yet is made as an add makes it (zip -u would warn of its scratch copy).
    if ((cmd.op == ZipOp::Update || cmd.op == ZipOp::AddChanged) && old) run.args.push_back("-u");
    // No extra fields and no directory entries, as a DOS archive holds; names taken as they are.
    run.args.insert(run.args.end(), {"-X", "-D", "-nw"});
    if (cmd.password) run.args.insert(run.args.end(), {"-P", *cmd.password});
    run.args.insert(run.args.end(), {temp, "-@"});
    run.workDir = workDir;
    std::vector<std::string> stored;
    stored.reserve(files.size());
    for (const auto& s : files) stored.push_back(s.stored);
    run.input = NameList(stored);
    return run;
  };
  std::optional<std::vector<ZipSource>> sources;
  std::unique_ptr<ZipRewrite> rewrite;
  int status = 0;

  // A long plain list of files of one directory (the tagged files of a window): zip starts on them
  // as the directory lists them while each file is looked at on another thread. zip packs into the
  // rewrite's private directory as it likes, but what it says is held back until the files found
  // are known to be exactly those it was given; else zip is stopped (or its archive, if it has
  // ended, dropped) unheard, and the run is made again on what was found.
  SourceCollection early(call, cmd, *archive);
  std::optional<std::vector<ZipSource>> listed;
  if (names->size() >= kEarlyFrom) listed = early.Listed(*names);
  if (std::optional<std::string> listedDir = listed ? WorkDirOfAll(*listed) : std::nullopt) {
    // The look, done, wakes zip's run to judge it at once. (Closed after the look has ended: the
    // future below waits for it when it goes.)
    struct Closer {
      int fd;
      ~Closer() {
        if (fd >= 0) close(fd);
      }
    } lookDone{eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)};
    // The look begins once zip has started: begun before, it held up zip's start by more than the
    // start takes. zip's input ends at once, so that zip has its list without waiting for the look.
    std::shared_future<std::optional<std::vector<ZipSource>>> found;
    auto startLook = [&] {
      found = std::async(std::launch::async, [&] {
                // Stopping signals are this program's main thread's to take (it guards its work there).
                sigset_t stops;
                sigemptyset(&stops);
                for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) sigaddset(&stops, sig);
                pthread_sigmask(SIG_BLOCK, &stops, nullptr);
                auto got = early.Quietly(*names);
                if (lookDone.fd >= 0) eventfd_write(lookDone.fd, 1);
                return got;
              }).share();
    };
    rewrite = ZipRewrite::Begin(call, *tools, *archive, old ? &*old : nullptr);
    if (!rewrite) return 1;
    BackendRun run = zipRun(rewrite->Temp(), *listedDir, *listed);
    run.started = startLook;
    // A big file shows how far zip has read it once it has been looked at.
    ProgressWatch progress({call, "packed"});
    std::function<void(pid_t)> look;
    bool seen = false;
    run.progress = [&](pid_t pid) {
      if (!seen && found.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        seen = true;
        if (found.get())
          for (const auto& s : *found.get())
            progress.AddRead(s.file.dosName, static_cast<uint64_t>(s.file.size), s.file.hostPath);
        BackendRun hooked;
        progress.Attach(hooked);
        look = hooked.progress;
      }
      if (look) look(pid);
    };
    bool judged = false, agreed = false;
    run.watch = [&](pid_t pid) {
      if (judged || found.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
      judged = true;
      eventfd_t told;
      if (lookDone.fd >= 0) eventfd_read(lookDone.fd, &told);
      agreed = found.get() && SameStoredNames(*found.get(), *listed);
      // Killed outright: stopped by a signal it could catch, zip would say it was interrupted.
      if (!agreed) kill(pid, SIGKILL);
    };
    // What zip says is shown once the look agrees, and never for a run that is dropped.
    run.passOn = [&]() -> std::optional<bool> {
      if (!judged) return std::nullopt;
      return agreed;
    };
    run.wakeFd = lookDone.fd;
    BackendResult result = RunBackend(run);
    // zip that did not start: the look is made all the same, for the ordinary path's messages.
    if (!found.valid()) startLook();
    const auto& got = found.get();
    const bool same = got && SameStoredNames(*got, *listed);
    // zip may have ended before the look did: what it said waits for the look's answer.
    if (same) {
      tools::WriteAll(1, result.heldOut);
      tools::WriteAll(2, result.heldErr);
    }
    if (same || result.interrupted || result.timedOut) {
      if (!Changed(call, result, "zip", &status)) return 1;
      sources = got;
    } else {
      rewrite.reset();
    }
  }

  if (!sources) {
    sources = CollectSources(call, cmd, *archive, *names);
    if (!sources) return 1;
    // zip stores the names it is given: it runs where the files are under those names, or else in
    // a staging directory of links that gives them those names.
    std::string error;
    std::unique_ptr<StagingDir> staging;
    std::optional<std::string> workDir = WorkDirOfAll(*sources);
    if (!workDir) {
      staging = StagingDir::Create(error);
      if (!staging) return Fail(call, error);
      for (const auto& s : *sources)
        if (!staging->AddHostPath(s.file.hostPath, s.stored, error)) return Fail(call, error);
      workDir = staging->Path();
    }
    rewrite = ZipRewrite::Begin(call, *tools, *archive, old ? &*old : nullptr);
    if (!rewrite) return 1;
    BackendRun run = zipRun(rewrite->Temp(), *workDir, *sources);
    // A big file shows how far zip has read it.
    ProgressWatch progress({call, "packed"});
    for (const auto& s : *sources)
      progress.AddRead(s.file.dosName, static_cast<uint64_t>(s.file.size), s.file.hostPath);
    progress.Attach(run);
    if (!RunChanging(call, run, "zip", &status)) return 1;
  }
  if (status == kZipNothingToDo) {
    Say(call, std::string(kNothingToDo) + archive->dosPath + std::string(kNotChanged));
    // The archive already holds the files of a move: they go once it tests good.
    if (cmd.move && old) {
      const MemberIndex index(*old);
      std::vector<bool> asItIs;
      std::vector<size_t> held;
      for (const auto& s : *sources) {
        // A copy encrypted under a password not given cannot be tested: its file stays.
        const ZipMember* m = index.Find(s.stored);
        asItIs.push_back(HoldsAsItIs(index, s, true) && (cmd.password || !m->Encrypted()));
        if (asItIs.back()) held.push_back(static_cast<size_t>(m - old->members.data()));
      }
      std::string said;
      if (!held.empty() && !TestMembers(*tools, archive->hostPath, *old, held, cmd.password, said)) {
        tools::WriteAll(2, said);
        return Fail(call, archive->dosPath + " " + std::string(kFailsTheTest));
      }
      // An archive written by a run that erased nothing may not have its name on the disk yet.
      if (!held.empty()) SyncDirectory(HostDirOf(archive->hostPath));
      RemoveMoved(call, *sources, asItIs, *archive);
    }
    return 0;
  }

  // zip has written the new archive: its data starts for the disk while it is read back.
  rewrite->StartWriteback();
  std::string why;
  // A new archive holds only what zip was given: names all ASCII need no mark.
  const bool asciiOnly = !old && std::all_of(sources->begin(), sources->end(), [](const ZipSource& s) {
    return std::all_of(s.stored.begin(), s.stored.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  });
  if (!asciiOnly && !MarkUtf8Names(rewrite->Temp(), why))
    return Fail(call, why.empty() ? std::string(kCannotMarkUtf8) : why);
  auto written = ReadZipMembers(rewrite->Temp(), why);
  if (!written) return Fail(call, std::string(kNewArchive) + why);
  std::vector<bool> asItIs;
  std::set<std::string> writtenNow;
  const MemberIndex writtenIndex(*written);
  // An add writes every file it is given; freshen and update leave out those not newer, and a
  // moved file goes only when the archive holds its bytes: those are compared by their CRC.
  const bool sameBytes = cmd.move || cmd.op != ZipOp::Add;
  for (const auto& s : *sources) {
    asItIs.push_back(HoldsAsItIs(writtenIndex, s, sameBytes));
    if (asItIs.back()) writtenNow.insert(s.stored);
    // An add puts every file in; one missing means zip did not do what it said.
    if (cmd.op == ZipOp::Add && !asItIs.back())
      return Fail(
          call, std::string(kNewArchive) + std::string(kDoesNotHold) + s.file.dosName + std::string(kAsItIs));
  }
  bool commented = false;
  if (cmd.fileComments || cmd.archiveComment) {
    std::vector<size_t> asked;
    for (size_t i = 0; i < written->members.size(); ++i)
      if (writtenNow.count(written->members[i].name)) asked.push_back(i);
    CommentAnswers answers =
        AskComments(call, *written, cmd.fileComments ? asked : std::vector<size_t>{}, cmd.archiveComment);
    if (answers.stopped) return Fail(call, kStopped);
    if (!answers.Empty() && !WriteComments(call, *tools, rewrite->Temp(), answers)) return 1;
    commented = !answers.Empty();
  }
  auto expect = [&](const ZipDirectory& dir, std::string& why) {
    // The very directory checked above: each member is what it was.
    if (&dir == &*written) return true;
    const MemberIndex now(dir);
    for (const auto& s : *sources) {
      const ZipMember* before = writtenIndex.Find(s.stored);
      const ZipMember* after = now.Find(s.stored);
      if (before && (!after || after->crc != before->crc)) {
        why = std::string(kDoesNotHold) + s.file.dosName + std::string(kAsItIs);
        return false;
      }
    }
    return true;
  };
  // Unless comments were written, the directory read just now is the new archive's as it stays.
  if (!rewrite->Commit(call, *tools, cmd.password, writtenNow, cmd.newestDate, cmd.keepDate, expect, cmd.move,
                       commented ? nullptr : &*written))
    return 1;

  if (cmd.move) RemoveMoved(call, *sources, asItIs, *archive);
  return 0;
}

int RunZipDelete(Call& call, const ArchiveFile& archive, const std::vector<std::string>& requests,
                 const std::optional<std::string>& password, bool newestDate, bool keepDate) {
  auto tools = FindTools(call, true, true, false, false);
  if (!tools) return 1;
  auto old = ReadArchive(call, archive);
  if (!old) return 1;
  auto names = ExpandOperands(call, requests);
  if (!names) return 1;
  if (names->empty()) return Fail(call, kNothingToDelete);
  auto picked = PickMembers(call, *old, *names, true);
  if (!picked) return 1;
  if (picked->chosen.empty()) return Fail(call, kNothingToDelete);

  std::vector<std::string> gone;
  std::map<std::string, int> left;
  for (const auto& m : old->members) ++left[m.name];
  for (size_t i : picked->chosen) {
    gone.push_back(old->members[i].name);
    --left[old->members[i].name];
  }
  auto rewrite = ZipRewrite::Begin(call, *tools, archive, &*old);
  if (!rewrite) return 1;
  BackendRun run;
  run.program = tools->zip;
  run.args = {"-d", "-nw", rewrite->Temp(), "-@"};
  run.input = NameList(gone);
  if (!RunChanging(call, run, "zip")) return 1;
  auto expect = [&](const ZipDirectory& dir, std::string& why) {
    std::map<std::string, int> now;
    for (const auto& m : dir.members) ++now[m.name];
    for (const auto& [name, count] : left) {
      if (now[name] == count) continue;
      why = (now[name] > count ? std::string(kStillHolds) : std::string(kLost)) + Shown(name);
      return false;
    }
    return true;
  };
  if (!rewrite->Commit(call, *tools, password, {}, newestDate, keepDate, expect, false)) return 1;
  return picked->refused ? 1 : 0;
}

int RunZipComments(Call& call, ZipCommand& cmd) {
  std::string complaint;
  auto archive = FindArchive(call, cmd.archive, true, complaint);
  if (!archive) return Fail(call, complaint);
  if (!HoldForChange(call, *archive)) return 1;
  auto tools = FindTools(call, true, true, false, true);
  if (!tools) return 1;
  auto old = ReadArchive(call, *archive);
  if (!old) return 1;
  auto names = ExpandOperands(call, cmd.operands);
  if (!names) return 1;
  // The directory the archive window's line ends with is where extractions go; it names no member.
  std::erase_if(
      *names, [](const std::string& n) { return CleanDosPath(n).find_first_of(":\\") != std::string::npos; });
  std::vector<size_t> asked;
  if (cmd.fileComments) {
    auto picked = PickMembers(call, *old, *names, false);
    if (!picked) return 1;
    asked = picked->chosen;
  }
  CommentAnswers answers = AskComments(call, *old, asked, cmd.archiveComment);
  if (answers.stopped) return Fail(call, kStopped);
  if (answers.Empty()) {
    Say(call, std::string(kNoCommentChanged) + archive->dosPath + std::string(kAsItWas));
    return 0;
  }
  auto rewrite = ZipRewrite::Begin(call, *tools, *archive, &*old);
  if (!rewrite) return 1;
  if (!WriteComments(call, *tools, rewrite->Temp(), answers)) return 1;
  auto expect = [&](const ZipDirectory& dir, std::string& why) {
    if (MemberNames(dir) != MemberNames(*old)) {
      why = kLostMembers;
      return false;
    }
    const MemberIndex index(dir);
    for (const auto& [name, comment] : answers.files) {
      const ZipMember* m = index.Find(name);
      if (!m || m->comment != comment) {
        why = std::string(kCommentNotWritten) + Shown(name);
        return false;
      }
    }
    return true;
  };
  return rewrite->Commit(call, *tools, cmd.password, {}, cmd.newestDate, cmd.keepDate, expect, false) ? 0 : 1;
}

}  // namespace pl::standin::pkzip
