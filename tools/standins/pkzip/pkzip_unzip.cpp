// PKUNZIP by unzip: extract (-e, -o overwrite, -n newer, -f freshen; -d with the stored paths),
// test (-t), one member to standard output (-C, the member view), to the printer (-pa, -pb) and
// the listing (-v). Every member is checked before unzip runs: none is written outside the
// directory extracted into, whatever its name, and none through a link.
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <set>
#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "platform/dos/dir_listing.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/dos_time.h"
#include "platform/dos/posix_printer.h"
#include "platform/text.h"
#include "standins/pkzip/pkzip.h"
#include "standins/shared/work_dirs.h"

namespace pl::standin::pkzip {
namespace {

// Larger members are not collected for the printer in one piece.
constexpr uint64_t kMaxPrinted = 32u << 20;

constexpr std::string_view kNotADirectory = " is no directory";
constexpr std::string_view kIsLink = "is a symbolic link";
constexpr std::string_view kEncrypted = "is encrypted, and no password (-s) is given";
constexpr std::string_view kMember = "the member ";
constexpr std::string_view kThroughLink = " is a link; the member ";
constexpr std::string_view kIsLeftAlone = " is left alone.";
constexpr std::string_view kExists = " exists; it is not overwritten (-o overwrites).";
constexpr std::string_view kOnlyBeforeDamage = " is damaged; the members before the damage are read.";
constexpr std::string_view kInTheWay = ": something else of that name is here; not extracted.";
constexpr std::string_view kCannotWriteIn = "cannot write in ";
constexpr std::string_view kNotWrittenFull = ": not extracted, the disk is full";
constexpr std::string_view kNotWrittenDamaged = ": not extracted, its size or CRC is not the archive's";
constexpr std::string_view kNotWrittenAtAll = ": not extracted, unzip did not write it";
constexpr std::string_view kCannotPlace = ": cannot be put in place (";
constexpr std::string_view kOldKept = "; the file there is kept.";
constexpr std::string_view kFullStop = ".";
constexpr std::string_view kOneFailed = " member was not extracted.";
constexpr std::string_view kSomeFailed = " members were not extracted.";
// unzip's status when the disk filled up.
constexpr int kUnzipDiskFull = 50;
constexpr std::string_view kNoPrinter = "the printer is not ready (PL44_PRINTER is not set)";
constexpr std::string_view kPrinterNotReady = "the printer is not ready";
constexpr std::string_view kPrinterStopped = "the printer stopped";
constexpr std::string_view kTooLarge = " is too large for the printer; it is not printed.";
constexpr std::string_view kCannotPrint = "unzip cannot read ";

std::string_view NameAfterPath(std::string_view name) {
  size_t cut = name.find_last_of("/\\");
  return cut == std::string_view::npos ? name : name.substr(cut + 1);
}

// The name as unzip -j writes it: what follows the last "/".
std::string_view NameAfterSlash(std::string_view name) {
  size_t cut = name.rfind('/');
  return cut == std::string_view::npos ? name : name.substr(cut + 1);
}

std::string JoinDos(std::string_view dir, std::string_view name) {
  std::string out(dir);
  if (!out.empty() && out.back() != '\\' && out.back() != ':') out += '\\';
  for (char c : name) out += c == '/' ? '\\' : c;
  return out;
}

// True when a part of `relative` below `base` exists and is a symbolic link; `dosPart` is the path
// down to it.
bool LinkOnTheWay(const std::string& base, std::string_view relative, std::string& dosPart) {
  std::string path = base;
  std::string_view rest = relative;
  dosPart.clear();
  while (!rest.empty()) {
    size_t sep = rest.find_first_of("/\\");
    std::string_view part = rest.substr(0, sep);
    rest = sep == std::string_view::npos ? std::string_view() : rest.substr(sep + 1);
    if (part.empty() || part == ".") continue;
    path += "/" + std::string(part);
    dosPart += (dosPart.empty() ? "" : "\\") + std::string(part);
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return false;
    if (S_ISLNK(st.st_mode)) return true;
  }
  return false;
}

// The directory extracted into, read once: the file a member's name meets there, found as the
// DOS paths of the command line find it (the name itself, a DOS name in any case, an alias, a link
// of that name leading nowhere), without a read of the directory for each member.
class TargetFiles {
 public:
  explicit TargetFiles(const std::string& host) : host_(host) {
    fd_ = open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int err = 0;
    listing_ = ReadDirListing(host, err);
    if (DIR* d = opendir(host.c_str())) {
      read_ = true;
      while (dirent* e = readdir(d)) {
        names_.emplace(e->d_name);
        if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) links_.emplace_back(e->d_name);
      }
      closedir(d);
    }
  }

  ~TargetFiles() {
    if (fd_ >= 0) close(fd_);
  }
  TargetFiles(const TargetFiles&) = delete;
  TargetFiles& operator=(const TargetFiles&) = delete;

  // What is there under the file name `name` (no directory part): its path, with its lstat in `st`;
  // `exactLink` tells whether it is a link under that very name.
  std::optional<std::string> Existing(std::string_view name, struct stat& st, bool& exactLink) const {
    std::string path = host_ + (host_.ends_with('/') ? "" : "/");
    const std::string exact(name);
    exactLink = false;
    // A name the directory did not hold when it was read is not looked at again: a file that
    // appears under it later is still never overwritten (the move into place does not replace).
    const bool maybeThere = !read_ || names_.count(exact);
    if (maybeThere && (fd_ >= 0 ? fstatat(fd_, exact.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0
                                : lstat((path + exact).c_str(), &st) == 0)) {
      exactLink = S_ISLNK(st.st_mode);
      return path + exact;
    }
    std::optional<std::string> form = DosFormOfName(name);
    if (listing_) {
      const ListedEntry* e = listing_->Find(name);
      if (!e && form) e = listing_->FindByDosName(*form);
      if (e && lstat((path + e->hostName).c_str(), &st) == 0) return path + e->hostName;
    }
    // A link that leads nowhere is in no listing, yet it holds the name.
    if (!form) return std::nullopt;
    for (const auto& link : links_) {
      if (!SameText(link, *form)) continue;
      struct stat to;
      if (lstat((path + link).c_str(), &st) == 0 && S_ISLNK(st.st_mode) && stat((path + link).c_str(), &to) != 0)
        return path + link;
    }
    return std::nullopt;
  }

 private:
  std::string host_;
  int fd_ = -1;
  std::shared_ptr<DirListing> listing_;
  std::vector<std::string> links_;
  bool read_ = false;
  std::unordered_set<std::string> names_;  // every name the directory held
};

// A member encrypted under a password the line does not give is left alone: unzip would ask for the
// password on the terminal, which a backend run in a process group of its own cannot read.
bool Locked(const Call& call, const UnzipCommand& cmd, const ZipMember& m) {
  if (!m.Encrypted() || cmd.password) return false;
  SayLeftAlone(call, m.name, kEncrypted);
  return true;
}

// The picked members without the locked ones.
std::vector<size_t> Unlocked(const Call& call, const UnzipCommand& cmd, const ZipDirectory& dir,
                             const std::vector<size_t>& picked, int& refused) {
  std::vector<size_t> out;
  for (size_t i : picked) {
    if (Locked(call, cmd, dir.members[i]))
      ++refused;
    else
      out.push_back(i);
  }
  return out;
}

BackendRun Unzip(const Tools& tools, const UnzipCommand& cmd, std::vector<std::string> options) {
  BackendRun run;
  run.program = tools.unzip;
  run.args = std::move(options);
  if (cmd.password) run.args.insert(run.args.end(), {"-P", *cmd.password});
  return run;
}

void AddPatterns(BackendRun& run, const ZipDirectory& dir, const std::vector<size_t>& members) {
  for (size_t i : members) run.args.push_back(UnzipPattern(dir.members[i].name));
}

int Finish(const Call& call, const BackendRun& run, int refused) {
  BackendResult result = RunBackend(run);
  if (!result.started || result.timedOut || result.interrupted) return Fail(call, result.error);
  return result.status != 0 ? result.status : refused ? 1 : 0;
}

// One file member to be put in place, where it goes and the file it replaces.
struct PlannedFile {
  size_t member;
  std::string out;     // its path below the target, '/' between parts
  std::string outDos;  // the same as the user reads it
  std::optional<std::string> existing;
  bool placed = false;  // put in place while unzip was still at work, as the file below
  dev_t dev = 0;
  ino_t ino = 0;
};

// Whether the file `name` unzip made in the directory `stagedDir` is the member's: a regular file
// (opened not through a link, and never waiting on something that is no file) holding exactly the
// member's size and CRC. `got` is what it is. `buf` is reused from file to file.
bool MadeWhole(int stagedDir, const std::string& name, const ZipMember& m, struct stat& got,
               std::vector<uint8_t>& buf) {
  if (stagedDir < 0) return false;
  // Its access time stays as unzip set it: the check is no use of the file.
  constexpr int kFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  int fd = openat(stagedDir, name.c_str(), kFlags | O_NOATIME);
  if (fd < 0 && errno == EPERM) fd = openat(stagedDir, name.c_str(), kFlags);
  if (fd < 0) return false;
  bool whole = fstat(fd, &got) == 0 && S_ISREG(got.st_mode) && static_cast<uint64_t>(got.st_size) == m.unpacked;
  if (whole) {
    auto crc = ExactFileCrc32(fd, m.unpacked, buf);
    whole = crc && *crc == m.crc;
  }
  close(fd);
  return whole;
}

// Puts unzip's files in place while it is still at work on the next ones. unzip writes the
// members one at a time in the order of the archive's directory, and is done with each (its mode
// and date set) before it makes the next: a file is finished once the file of a later member is
// there. Only a file of its own name in the directory extracted into, with nothing there and no
// other member of that name, is taken early, and only when it checks whole; every other file waits
// for the end of unzip's run and is dealt with there as always.
//
// A file taken early is linked into place (which never replaces a file either), then its name in
// the private directory is dropped: a rename out of it would hold the private directory while it
// makes the new name, and unzip waits on that to make its next file there.
class EarlyPlacement {
 public:
  EarlyPlacement(int stagedDir, int targetDir, const ZipDirectory& dir, std::vector<PlannedFile>& planned)
      : stagedDir_(stagedDir), targetDir_(targetDir), dir_(dir), planned_(planned) {
    if (stagedDir < 0 || targetDir < 0) return;
    // A name two members share tells nothing of which of them unzip has made; on a directory that
    // ignores case, names apart only in case are one name.
    std::unordered_map<std::string, size_t> count;
    for (const auto& p : planned) ++count[UpperCase(p.out)];
    size_t early = 0;
    for (const auto& p : planned) {
      unique_.push_back(count[UpperCase(p.out)] == 1);
      eligible_.push_back(unique_.back() && !p.existing && p.out.find('/') == std::string::npos);
      early += eligible_.back();
    }
    active_ = early >= 2;
  }

  // Whether unzip's run is followed at all.
  bool Active() const { return active_; }

  // Places the files unzip has finished since the last look.
  void Take() {
    while (active_ && next_ < planned_.size()) {
      // The file of the next later member of a name of its own tells that unzip is past this one.
      size_t later = std::max(signal_, next_ + 1);
      while (later < planned_.size() && !unique_[later]) ++later;
      if (later >= planned_.size()) return;
      struct stat st;
      if (fstatat(stagedDir_, planned_[later].out.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        signal_ = later;
        return;
      }
      for (; next_ < later && active_; ++next_)
        if (eligible_[next_]) Settle(next_);
      signal_ = later + 1;
    }
  }

  // After a stop: the files placed early are taken out again (each only while it is still the
  // file placed), so that the directory is as it was.
  void TakeBack() {
    for (auto k = placedOrder_.rbegin(); k != placedOrder_.rend(); ++k) {
      PlannedFile& p = planned_[*k];
      struct stat st;
      if (fstatat(targetDir_, p.out.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_dev == p.dev &&
          st.st_ino == p.ino)
        unlinkat(targetDir_, p.out.c_str(), 0);
      p.placed = false;
    }
    placedOrder_.clear();
  }

 private:
  void Settle(size_t k) {
    PlannedFile& p = planned_[k];
    if (p.placed) return;
    struct stat got;
    if (!MadeWhole(stagedDir_, p.out, dir_.members[p.member], got, buf_)) return;
    if (linkat(stagedDir_, p.out.c_str(), targetDir_, p.out.c_str(), 0) != 0) {
      // A file system without links: the rest waits for the end of the run.
      if (errno != EEXIST) active_ = false;
      return;
    }
    p.placed = true;
    p.dev = got.st_dev;
    p.ino = got.st_ino;
    placedOrder_.push_back(k);
    unlinkat(stagedDir_, p.out.c_str(), 0);
  }

  bool active_ = false;
  int stagedDir_, targetDir_;
  const ZipDirectory& dir_;
  std::vector<PlannedFile>& planned_;
  std::vector<bool> unique_;    // of a name no other member has
  std::vector<bool> eligible_;  // may go early
  size_t next_ = 0;             // the first file not yet known to be finished
  size_t signal_ = 0;           // the first file not yet seen made
  std::vector<size_t> placedOrder_;
  std::vector<uint8_t> buf_;
};

// Puts the checked file `staged` in its place below `targetHost`: over the file it replaces (whose
// mode it takes), or under its own name, never over a file that appeared meanwhile. The directories
// it needs are made. Empty when it worked, else why not.
std::string PlaceFile(const std::string& staged, const std::string& targetHost, const std::string& out,
                      const std::optional<std::string>& existing) {
  struct stat old;
  if (existing && stat(existing->c_str(), &old) == 0) {
    if (chmod(staged.c_str(), old.st_mode & 07777) != 0 || rename(staged.c_str(), existing->c_str()) != 0)
      return std::strerror(errno);
    return {};
  }
  std::string target = targetHost;
  std::vector<std::string> parts = SplitAt(out, "/");
  for (size_t k = 0; k + 1 < parts.size(); ++k) {
    target += "/" + parts[k];
    if (mkdir(target.c_str(), 0777) != 0 && errno != EEXIST) return std::strerror(errno);
  }
  return MoveNoReplace(staged, target + "/" + parts.back());
}

int Extract(Call& call, const UnzipCommand& cmd, const ArchiveFile& archive, const ZipDirectory& dir,
            const Tools& tools, const std::vector<std::string>& requests) {
  std::string targetDos;
  if (cmd.target)
    targetDos = *cmd.target;
  else
    call.dos().GetCurrentDir(-1, targetDos);
  auto targetHost = HostPathOf(call, cmd.target ? *cmd.target : ".");
  struct stat st;
  if (!targetHost || stat(targetHost->c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    return Fail(call, targetDos + std::string(kNotADirectory));

  auto picked = PickMembers(call, dir, requests, false);
  if (!picked) return 1;
  int refused = picked->refused;
  bool everything = requests.empty() && refused == 0;
  const TargetFiles here(*targetHost);
  std::vector<size_t> chosen;
  std::vector<PlannedFile> planned;
  for (size_t i : picked->chosen) {
    const ZipMember& m = dir.members[i];
    if (Locked(call, cmd, m)) {
      ++refused;
      everything = false;
      continue;
    }
    if (m.IsLink()) {
      SayLeftAlone(call, m.name, kIsLink);
      ++refused;
      everything = false;
      continue;
    }
    if (!cmd.paths && m.IsDirectory()) continue;  // without paths unzip makes no directories
    std::string_view out = cmd.paths ? std::string_view(m.name) : NameAfterPath(m.name);
    // A file of the member's name is there as the file window sees it too: "a.txt" is A.TXT.
    const bool flat = out.find_first_of("/\\") == std::string_view::npos && !out.empty() && out != ".";
    std::optional<std::string> existing;
    bool exactLink = false;
    if (flat) existing = here.Existing(out, st, exactLink);
    std::string linkDos = flat ? std::string(out) : std::string();
    if (flat ? exactLink : LinkOnTheWay(*targetHost, out, linkDos)) {
      Say(call, JoinDos(targetDos, linkDos) + std::string(kThroughLink) + Shown(m.name) +
                    std::string(kIsLeftAlone));
      ++refused;
      everything = false;
      continue;
    }
    std::string outDos = JoinDos(targetDos, out);
    if (!flat) {
      auto host = MemberTargetPath(*targetHost, out);
      auto dosHost = HostPathOf(call, outDos);
      if (host && lstat(host->c_str(), &st) == 0)
        existing = *host;
      else if (dosHost && lstat(dosHost->c_str(), &st) == 0)
        existing = *dosHost;
    }
    if (m.IsDirectory()) {
      chosen.push_back(i);
      continue;
    }
    if (existing && !S_ISREG(st.st_mode)) {
      Say(call, outDos + std::string(kInTheWay));
      ++refused;
      everything = false;
      continue;
    }
    // -n takes a member newer than the file there (or with none there), -f only a newer one over a
    // file there, -o any; without them a file there is kept.
    bool take = true;
    if (cmd.freshen || cmd.newer) {
      if (existing) {
        DosDateTime onDisk = PackDosTime(st.st_mtime);
        take = m.DateTime() > ((static_cast<uint32_t>(onDisk.date) << 16) | onDisk.time);
      } else {
        take = !cmd.freshen;
      }
    } else if (existing && !cmd.overwrite) {
      Say(call, outDos + std::string(kExists));
      take = false;
    }
    if (!take) {
      everything = false;
      continue;
    }
    chosen.push_back(i);
    planned.push_back({i, std::string(out), outDos, existing});
  }
  if (chosen.empty()) return refused ? 1 : 0;

  // unzip writes into a private directory beside the files it may replace; each file it made is
  // checked against its member's size and CRC and only then takes its place, so that a full disk,
  // a damaged member or a stopped run leaves every file here as it was.
  std::string error;
  auto staging = WorkDir::Create(*targetHost, "unzip", error);
  if (!staging) return Fail(call, std::string(kCannotWriteIn) + targetDos + " (" + error + ")");
  std::vector<std::string> options = {"-o"};
  if (!cmd.paths) options.push_back("-j");
  BackendRun run = Unzip(tools, cmd, options);
  run.args.push_back(archive.hostPath);
  if (!everything) AddPatterns(run, dir, chosen);
  run.workDir = staging->Path();
  // Each file is looked at and moved relative to the two directories, held open once.
  const int stagedDir = open(staging->Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const int targetDir = open(targetHost->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  auto closeDirs = [&] {
    if (stagedDir >= 0) close(stagedDir);
    if (targetDir >= 0) close(targetDir);
  };
  EarlyPlacement early(stagedDir, targetDir, dir, planned);
  if (early.Active()) run.watch = [&](pid_t) { early.Take(); };
  // A big member shows how far its file has grown.
  ProgressWatch progress({call, "unpacked"});
  for (const auto& p : planned) {
    std::string path = staging->Path() + "/" + p.out;
    progress.AddGrowing(p.outDos, dir.members[p.member].unpacked, [path] { return path; });
  }
  progress.Attach(run);
  BackendResult result = RunBackend(run);
  if (!result.started || result.timedOut || result.interrupted) {
    early.TakeBack();
    closeDirs();
    return Fail(call, result.error);
  }
  const bool diskFull = result.status == kUnzipDiskFull;

  int failed = 0;
  // The folders chosen are made first (`chosen` is in the archive's order).
  for (size_t i : chosen) {
    const ZipMember& m = dir.members[i];
    if (!m.IsDirectory() || !cmd.paths) continue;
    std::string made = *targetHost;
    for (const auto& part : SplitAt(m.name, "/\\")) {
      made += "/" + part;
      if (mkdir(made.c_str(), 0777) != 0 && errno != EEXIST) break;
    }
  }
  // Without paths, members of one name in several folders leave the last one written.
  std::set<std::string> placed;
  std::vector<uint8_t> buf;
  for (auto p = planned.rbegin(); p != planned.rend(); ++p) {
    if (p->placed) continue;
    if (!placed.insert(p->out).second) continue;
    const ZipMember& m = dir.members[p->member];
    std::string staged = staging->Path() + "/" + p->out;
    struct stat got;
    // Without paths unzip keeps what follows the last "/": a name with a backslash (the file part
    // after it is the one shown) comes out whole, and takes the file part's name here.
    if (const std::string made = std::string(NameAfterSlash(m.name)); !cmd.paths && made != p->out &&
        stagedDir >= 0 && MadeWhole(stagedDir, made, m, got, buf))
      renameat(stagedDir, made.c_str(), stagedDir, p->out.c_str());
    if (!MadeWhole(stagedDir, p->out, m, got, buf)) {
      struct stat any;
      const bool none = stagedDir >= 0 && fstatat(stagedDir, p->out.c_str(), &any, AT_SYMLINK_NOFOLLOW) != 0;
      Say(call, p->outDos + std::string(diskFull ? kNotWrittenFull : none ? kNotWrittenAtAll : kNotWrittenDamaged) +
                    std::string(p->existing ? kOldKept : kFullStop));
      ++failed;
      continue;
    }
    // A file of its own name, with nothing there: one move between the two directories.
    if (!p->existing && stagedDir >= 0 && targetDir >= 0 && p->out.find('/') == std::string::npos &&
        renameat2(stagedDir, p->out.c_str(), targetDir, p->out.c_str(), RENAME_NOREPLACE) == 0)
      continue;
    if (std::string why = PlaceFile(staged, *targetHost, p->out, p->existing); !why.empty()) {
      Say(call, p->outDos + std::string(kCannotPlace) + why + ")" + std::string(p->existing ? kOldKept : kFullStop));
      ++failed;
    }
  }
  closeDirs();
  if (failed) Say(call, std::to_string(failed) + std::string(failed == 1 ? kOneFailed : kSomeFailed));
  if (result.status != 0 && !failed && !diskFull) return result.status;
  return failed || refused ? 1 : 0;
}

int Print(Call& call, const UnzipCommand& cmd, const ArchiveFile& archive, const ZipDirectory& dir,
          const Tools& tools, const std::vector<std::string>& requests) {
  const char* setting = std::getenv("PL44_PRINTER");
  if (!setting || !*setting) return Fail(call, kNoPrinter);
  auto printer = MakePosixPrinter();
  if (!printer->Ready()) return Fail(call, kPrinterNotReady);
  auto picked = PickMembers(call, dir, requests, false);
  if (!picked) return 1;
  int failed = picked->refused;
  for (size_t i : Unlocked(call, cmd, dir, picked->chosen, failed)) {
    const ZipMember& m = dir.members[i];
    if (m.IsDirectory()) continue;
    if (m.unpacked > kMaxPrinted) {
      Say(call, std::string(kMember) + m.name + std::string(kTooLarge));
      ++failed;
      continue;
    }
    BackendRun run = Unzip(tools, cmd, {"-p"});
    run.args.push_back(archive.hostPath);
    AddPatterns(run, dir, {i});
    std::string bytes;
    run.output = &bytes;
    if (!RunBackend(run).Succeeded()) {
      Say(call, std::string(kCannotPrint) + m.name + ".");
      ++failed;
      continue;
    }
    // ASCII mode sends the text with the line ends a printer wants.
    if (cmd.asciiPrint) {
      std::string text;
      for (size_t k = 0; k < bytes.size(); ++k) {
        if (bytes[k] == '\n' && (k == 0 || bytes[k - 1] != '\r')) text += '\r';
        text += bytes[k];
      }
      bytes.swap(text);
    }
    if (!printer->Print(bytes)) return Fail(call, kPrinterStopped);
  }
  return failed ? 1 : 0;
}

}  // namespace

int RunPkunzip(Call& call) {
  std::string complaint;
  auto cmd = ParseUnzipCommand(call, complaint);
  if (!cmd) return Fail(call, complaint);
  auto archive = FindArchive(call, cmd->archive, true, complaint);
  if (!archive) return Fail(call, complaint);
  cmd->notes.SayAll(call);
  auto tools = FindTools(call, false, true, false, false);
  if (!tools) return 1;
  if (cmd->op == UnzipOp::View) return Finish(call, Unzip(*tools, *cmd, {"-lv", archive->hostPath}), 0);
  // A damaged archive (cut short, its directory spoiled) gives the members before the damage, as
  // the archive window lists them: they are read from a copy zip -FF salvages, each checked as any.
  std::unique_ptr<WorkDir> salvaged;
  std::string why;
  auto dir = ReadZipMembers(archive->hostPath, why);
  if (!dir && cmd->op != UnzipOp::Print) {
    std::string error;
    auto zip = FindTool("zip");
    if (zip) salvaged = WorkDir::Create(TempRoot(), "salvage", error);
    std::string copy = salvaged ? salvaged->Path() + "/SALVAGED.ZIP" : "";
    std::string said;
    if (salvaged && SalvageCopy(*zip, archive->hostPath, copy, nullptr, &said)) dir = ReadZipMembers(copy, error);
    if (dir && !dir->members.empty()) {
      Say(call, archive->dosPath + std::string(kOnlyBeforeDamage));
      archive->hostPath = copy;
    } else {
      dir.reset();
    }
  }
  if (!dir) return Fail(call, archive->dosPath + " " + why);
  auto requests = ExpandOperands(call, cmd->operands);
  if (!requests) return 1;
  switch (cmd->op) {
    case UnzipOp::Test:
    case UnzipOp::Console: {
      // A test writes nothing: with no names it takes every member, whatever its name.
      PickedMembers picked;
      if (cmd->op == UnzipOp::Test && requests->empty()) {
        for (size_t i = 0; i < dir->members.size(); ++i) picked.chosen.push_back(i);
      } else if (auto some = PickMembers(call, *dir, *requests, false)) {
        picked = *some;
      } else {
        return 1;
      }
      std::vector<size_t> chosen = Unlocked(call, *cmd, *dir, picked.chosen, picked.refused);
      if (chosen.empty() && !dir->members.empty()) return 1;
      BackendRun run = Unzip(*tools, *cmd, {cmd->op == UnzipOp::Test ? "-t" : "-p"});
      run.args.push_back(archive->hostPath);
      if (!requests->empty() || chosen.size() != dir->members.size()) AddPatterns(run, *dir, chosen);
      return Finish(call, run, picked.refused);
    }
    case UnzipOp::Print:
      return Print(call, *cmd, *archive, *dir, *tools, *requests);
    default:
      return Extract(call, *cmd, *archive, *dir, *tools, *requests);
  }
}

}  // namespace pl::standin::pkzip
