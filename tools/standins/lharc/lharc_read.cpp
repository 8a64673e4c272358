// LHARC x, t and p through lhasa. Extraction goes into a private directory beside the target first;
// each file lhasa made there is checked against its member's size and CRC and only then takes its
// place in the current directory, so that a failed, stopped or damaged run leaves the files there as
// they were. lhasa shows DOS members' names in small letters and with "/" for "\": members are
// picked for it by both forms of their stored names.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <set>

#include "common/child_process.h"
#include "formats/checksums.h"
#include "lzh/lh5_codec.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/dos_time.h"
#include "platform/text.h"
#include "standins/lharc/lharc_internal.h"
#include "standins/shared/work_dirs.h"

namespace pl::standin::lharc {
namespace {

constexpr std::string_view kNoMembers = " holds no members";
constexpr std::string_view kNoMemberChosen = "none of the names is a member";
constexpr std::string_view kOnlyBefore = "; only the members before it are read.";
constexpr std::string_view kTheMember = "the member ";
constexpr std::string_view kCannotCopy = "cannot copy the archive out of its program: ";
constexpr std::string_view kCannotStage = "cannot write in the current directory: ";
constexpr std::string_view kExists = " is here already; replace it? (Y)es, (N)o, (A)ll: ";
constexpr std::string_view kNoAnswer = "no answer; the files here are kept.";
constexpr std::string_view kKept = ": kept.";
constexpr std::string_view kNotNewer = ": not newer than the file here; kept.";
constexpr std::string_view kReadOnly = ": the file here is read-only; kept.";
constexpr std::string_view kInTheWay = ": something else of that name is here; not extracted.";
constexpr std::string_view kDamaged = ": its size or CRC is not the archive's; not extracted.";
constexpr std::string_view kNotWhole = ": lhasa could not extract it whole (see above); not extracted.";
constexpr std::string_view kNotPlaced = ": cannot be put here (";
constexpr std::string_view kExtracted = "extracted ";
constexpr std::string_view kNothingToExtract = "nothing to extract.";
constexpr std::string_view kOneNotExtracted = " member was not extracted";
constexpr std::string_view kSomeNotExtracted = " members were not extracted";
constexpr std::string_view kTested = " tested, no errors found.";
constexpr std::string_view kTestFailed = ": errors were found (see above)";
constexpr std::string_view kPrintFailed = ": not every member could be shown (see above)";

std::string Errno() {
  return std::strerror(errno);
}

// The stored name's parts ("SUB\C.TXT": SUB, C.TXT), "." and empty parts left out.
std::vector<std::string> PartsOf(std::string_view name) {
  std::vector<std::string> parts;
  while (!name.empty()) {
    const size_t sep = name.find_first_of("/\\");
    std::string_view part = name.substr(0, sep);
    name = sep == std::string_view::npos ? std::string_view() : name.substr(sep + 1);
    if (!part.empty() && part != ".") parts.emplace_back(part);
  }
  return parts;
}

// The names lhasa may show for a stored name: with "/" for "\", and that in small letters (it
// writes DOS names so); both are given, so that the member is found whichever it chose.
std::vector<std::string> LhasaForms(const std::string& stored) {
  std::string shown = stored;
  for (char& c : shown)
    if (c == '\\') c = '/';
  std::vector<std::string> forms = {shown};
  if (std::string lower = LowerAscii(shown); lower != shown) forms.push_back(lower);
  return forms;
}

// The members the line picks: the ones named after the archive, or every one. Names that pick
// none are said; nothing when none is left.
std::optional<std::vector<size_t>> Choose(Call& call, const Line& line, const Archive& archive,
                                          const lzh::Listing& listing) {
  std::vector<size_t> chosen;
  if (line.names.empty()) {
    for (size_t i = 0; i < listing.members.size(); ++i) chosen.push_back(i);
    if (chosen.empty()) Fail(call, archive.dosPath + std::string(kNoMembers));
  } else {
    MemberSelection picked = SelectMembers(line.names, NamesOf(listing));
    for (const auto& n : picked.notFound) Say(call, CleanDosPath(n) + std::string(kNotAMember));
    chosen = std::move(picked.chosen);
    if (chosen.empty()) Fail(call, kNoMemberChosen);
  }
  if (chosen.empty()) return std::nullopt;
  return chosen;
}

// A private directory (mode 0700) made from the mkdtemp template `templ`, removed with whatever is
// left in it; its path is empty when it could not be made.
class PrivateDir {
 public:
  explicit PrivateDir(std::string templ) : path_(std::move(templ)) {
    if (!mkdtemp(path_.data())) path_.clear();
  }
  ~PrivateDir() {
    if (path_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  PrivateDir(const PrivateDir&) = delete;
  PrivateDir& operator=(const PrivateDir&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// The archive as lhasa reads it: the file itself, or the archive copied out of the program of a
// self-extracting file (into a private directory), so that lhasa reads the members our reader found.
struct LhasaArchive {
  std::string path;
  std::unique_ptr<PrivateDir> copy;
};

std::optional<LhasaArchive> ArchiveForLhasa(const Archive& archive, std::string& error) {
  if (archive.start == 0) return LhasaArchive{archive.hostPath, nullptr};
  auto dir = std::make_unique<PrivateDir>(TempRoot() + "/pl44-lzh-XXXXXX");
  if (dir->Path().empty()) {
    error = std::string(kCannotCopy) + Errno();
    return std::nullopt;
  }
  LhasaArchive made{dir->Path() + "/archive.lzh", std::move(dir)};
  const int in = open(archive.hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  const int out = open(made.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  bool ok = in >= 0 && out >= 0 && lseek(in, archive.start, SEEK_SET) == archive.start;
  char buf[65536];
  for (ssize_t got = 0; ok && (got = read(in, buf, sizeof buf)) != 0;) {
    if (got < 0 && errno == EINTR) continue;
    ok = got > 0 && tools::WriteAll(out, std::string_view(buf, static_cast<size_t>(got)));
  }
  if (out >= 0 && close(out) != 0) ok = false;
  if (in >= 0) close(in);
  if (!ok) {
    error = std::string(kCannotCopy) + Errno();
    return std::nullopt;
  }
  return made;
}

// What an operation needs before it runs lhasa: the archive, its members, the tool.
struct Opened {
  Archive archive;
  lzh::Listing listing;
  std::string lhasa;
  LhasaArchive input;
};

std::optional<Opened> Open(Call& call, const Line& line) {
  auto archive = LocateArchive(call, line);
  if (!archive) return std::nullopt;
  if (!archive->exists) {
    Fail(call, archive->dosPath + std::string(kNoArchiveFile));
    return std::nullopt;
  }
  Opened o{*archive, ListMembers(*archive), {}, {}};
  if (o.listing.members.empty() && !o.listing.ok()) {
    Fail(call, o.archive.dosPath + ": " + o.listing.error);
    return std::nullopt;
  }
  if (!o.listing.ok()) Say(call, o.archive.dosPath + ": " + o.listing.error + std::string(kOnlyBefore));
  auto lhasa = RequireTool(call, "lhasa");
  if (!lhasa) return std::nullopt;
  o.lhasa = *lhasa;
  std::string error;
  auto input = ArchiveForLhasa(o.archive, error);
  if (!input) {
    Fail(call, error);
    return std::nullopt;
  }
  o.input = std::move(*input);
  return o;
}

// lhasa's arguments for `command` over the chosen members; every member when `all`.
std::vector<std::string> LhasaArgs(std::string command, const Opened& o, const std::vector<size_t>& chosen,
                                   bool all) {
  std::vector<std::string> args = {std::move(command), o.input.path};
  if (all) return args;
  std::set<std::string> given;
  for (size_t i : chosen) {
    for (auto& form : LhasaForms(o.listing.members[i].name))
      if (given.insert(form).second) args.push_back(form);
  }
  return args;
}

// Any stored name that is not safe to write (or to show) stops the run before it begins.
bool RefuseUnsafe(Call& call, const lzh::Listing& listing, const std::vector<size_t>& chosen) {
  for (size_t i : chosen) {
    const std::string& name = listing.members[i].name;
    if (auto why = UnsafeMemberName(name)) {
      Fail(call, std::string(kTheMember) + name + " " + *why);
      return true;
    }
  }
  return false;
}

// ----- Extraction -----

// The entry of directory `dir` named `name` in any case (the exact name first); nothing when none.
std::optional<std::string> EntryIgnoringCase(const std::string& dir, const std::string& name) {
  struct stat st;
  if (lstat((dir + "/" + name).c_str(), &st) == 0) return name;
  DIR* d = opendir(dir.c_str());
  if (!d) return std::nullopt;
  std::optional<std::string> found;
  while (dirent* e = readdir(d)) {
    if (SameText(e->d_name, name)) {
      found = e->d_name;
      break;
    }
  }
  closedir(d);
  return found;
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The path of the file lhasa made for `parts` below `dir`, whatever case it gave the names.
std::optional<std::string> Staged(const std::string& dir, const std::vector<std::string>& parts) {
  std::string path = dir;
  for (const auto& part : parts) {
    auto name = EntryIgnoringCase(path, part);
    if (!name) return std::nullopt;
    path += "/" + *name;
  }
  return path;
}

// The file is the member: its size and CRC-16 are the header's.
bool IsTheMember(const std::string& path, const lzh::MemberInfo& m) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != m.original) return false;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  uint16_t crc = 0;
  uint8_t buf[65536];
  ssize_t got = 0;
  while ((got = read(fd, buf, sizeof buf)) > 0 || (got < 0 && errno == EINTR))
    if (got > 0) crc = Crc16({buf, static_cast<size_t>(got)}, crc);
  close(fd);
  return got == 0 && crc == m.crc;
}

// One member to be extracted and the file it replaces, if any.
struct Planned {
  size_t member;
  std::vector<std::string> parts;
  std::optional<std::string> existing;  // host path of the file it replaces
};

// Where the member's directories lead in the current directory so far, and the file of its name
// already there.
void FindExisting(const std::string& here, Planned& p) {
  std::string dir = here;
  for (size_t k = 0; k + 1 < p.parts.size(); ++k) {
    auto name = EntryIgnoringCase(dir, p.parts[k]);
    if (!name) return;
    dir += "/" + *name;
  }
  if (auto name = EntryIgnoringCase(dir, p.parts.back())) p.existing = dir + "/" + *name;
}

enum class Answer { Yes, No, All, None };

// The user's answer from the terminal; None at the end of the input.
Answer Ask(const Call& call, const std::string& name) {
  tools::WriteAll(2, call.name + ": " + name + std::string(kExists));
  std::string reply;
  char c = 0;
  ssize_t got = 0;
  while ((got = read(0, &c, 1)) == 1 || (got < 0 && errno == EINTR)) {
    if (got == 1 && c == '\n') break;
    if (got == 1) reply += c;
  }
  if (got <= 0 && reply.empty()) {
    tools::WriteAll(2, "\n");
    return Answer::None;
  }
  const size_t first = reply.find_first_not_of(" \t\r");
  const char a = first == std::string::npos
                     ? 'n'
                     : static_cast<char>(std::tolower(static_cast<unsigned char>(reply[first])));
  return a == 'y' ? Answer::Yes : a == 'a' ? Answer::All : Answer::No;
}

// Puts the staged file in its place: over the file it replaces (whose name and mode it keeps), or
// under its stored name as stored (lhasa gives DOS names in small letters), never over a file that
// appeared meanwhile. The directories it needs are made, under their stored names too.
std::string Place(const std::string& here, const std::string& staging, const Planned& p,
                  const std::string& staged) {
  std::string dir = here, stagedDir = staging;
  for (size_t k = 0; k + 1 < p.parts.size(); ++k) {
    auto stagedName = EntryIgnoringCase(stagedDir, p.parts[k]);
    stagedDir += "/" + stagedName.value_or(p.parts[k]);
    if (auto name = EntryIgnoringCase(dir, p.parts[k])) {
      dir += "/" + *name;
      if (!IsDirectory(dir)) return "a file is in the way of its directory";
      continue;
    }
    dir += "/" + p.parts[k];
    if (mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) return Errno();
  }
  struct stat old;
  if (p.existing && stat(p.existing->c_str(), &old) == 0) {
    if (chmod(staged.c_str(), old.st_mode & 07777) != 0 || rename(staged.c_str(), p.existing->c_str()) != 0)
      return Errno();
    return {};
  }
  const std::string target = dir + "/" + p.parts.back();
  if (chmod(staged.c_str(), NewFileMode()) != 0) return Errno();
  return MoveNoReplace(staged, target);
}

}  // namespace

int Extract(Call& call, const Line& line) {
  auto o = Open(call, line);
  if (!o) return 1;
  auto chosen = Choose(call, line, o->archive, o->listing);
  if (!chosen || RefuseUnsafe(call, o->listing, *chosen)) return 1;
  char cwd[PATH_MAX];
  if (!getcwd(cwd, sizeof cwd)) return Fail(call, std::string(kCannotStage) + Errno());
  const std::string here = cwd;

  // Each file once, as its last member gives it; directories of their own are made when placed.
  std::vector<Planned> plan;
  std::set<std::string> seen;
  for (auto i = chosen->rbegin(); i != chosen->rend(); ++i) {
    Planned p{*i, PartsOf(o->listing.members[*i].name), std::nullopt};
    std::string key;
    for (const auto& part : p.parts) key += UpperCase(part) + "\\";
    if (p.parts.empty() || !seen.insert(key).second) continue;
    plan.insert(plan.begin(), std::move(p));
  }

  // A directory that cannot be written in is said before the user is asked anything; the private
  // directory itself is made only after the questions, which Ctrl-C may end.
  SweepLeftovers(here);
  if (PrivateDir probe(WorkDirTemplate(here, "lharc")); probe.Path().empty())
    return Fail(call, std::string(kCannotStage) + Errno());

  // What the switches decide before anything is extracted: without /c only members newer than the
  // file here, without /m the user's answer before a file is replaced.
  const bool cut = !o->listing.ok();  // the members after the damage are not reached
  int failed = 0;
  bool all = line.Has('m'), answered = true;
  std::vector<Planned> go;
  for (Planned& p : plan) {
    const lzh::MemberInfo& m = o->listing.members[p.member];
    FindExisting(here, p);
    struct stat st;
    if (p.existing && stat(p.existing->c_str(), &st) == 0) {
      if (m.method == "-lhd-") {
        if (!S_ISDIR(st.st_mode)) {
          Say(call, m.name + std::string(kInTheWay));
          ++failed;
        }
        continue;
      }
      if (!S_ISREG(st.st_mode)) {
        Say(call, m.name + std::string(kInTheWay));
        ++failed;
        continue;
      }
      if (!line.Has('c')) {
        const DosDateTime onDisk = PackDosTime(st.st_mtime);
        if (m.DateTime() <= ((static_cast<uint32_t>(onDisk.date) << 16) | onDisk.time)) {
          Say(call, m.name + std::string(kNotNewer));
          continue;
        }
      }
      if (!(st.st_mode & S_IWUSR)) {
        Say(call, m.name + std::string(kReadOnly));
        continue;
      }
      if (!all) {
        const Answer a = answered ? Ask(call, m.name) : Answer::None;
        if (a == Answer::None && answered) {
          Say(call, kNoAnswer);
          answered = false;
        }
        if (a == Answer::None || a == Answer::No) {
          if (a == Answer::No) Say(call, m.name + std::string(kKept));
          continue;
        }
        all = a == Answer::All;
      }
    }
    go.push_back(std::move(p));
  }
  if (go.empty()) {
    Say(call, kNothingToExtract);
    return failed == 0 && !cut ? 0 : 1;
  }

  // lhasa extracts into a private directory beside the files it may replace.
  PrivateDir staging(WorkDirTemplate(here, "lharc"));
  if (staging.Path().empty()) return Fail(call, std::string(kCannotStage) + Errno());
  std::vector<size_t> members;
  for (const Planned& p : go) members.push_back(p.member);
  BackendRun run;
  run.program = o->lhasa;
  run.args = LhasaArgs("xf", *o, members, members.size() == o->listing.members.size() && o->listing.ok());
  run.workDir = staging.Path();
  // What lhasa says of the files it makes in the private directory is shown only when it failed;
  // whether it failed or not, every file it made is checked against its member below.
  std::string said;
  run.output = &said;
  // A big member shows how far its file has grown (lhasa's own lines are not shown meanwhile).
  ProgressWatch progress({call, "unpacked", ProgressLines::Start::Right});
  for (const Planned& p : go) {
    const lzh::MemberInfo& m = o->listing.members[p.member];
    progress.AddGrowing(m.name, m.original, [&staging, &p] { return Staged(staging.Path(), p.parts); });
  }
  progress.Attach(run);
  BackendResult result = RunBackend(run);
  if (!result.Succeeded()) tools::WriteAll(2, said);
  if (!result.started || result.timedOut || result.interrupted) return Fail(call, result.error);

  int placed = 0;
  for (const Planned& p : go) {
    const lzh::MemberInfo& m = o->listing.members[p.member];
    if (m.method == "-lhd-") {
      std::string dir = here;
      for (const auto& part : p.parts) {
        auto name = EntryIgnoringCase(dir, part);
        dir += "/" + name.value_or(part);
        if (!name && mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) {
          Say(call, m.name + std::string(kNotPlaced) + Errno() + ").");
          ++failed;
          break;
        }
      }
      continue;
    }
    auto staged = Staged(staging.Path(), p.parts);
    if (!staged || !IsTheMember(*staged, m)) {
      Say(call, m.name + std::string(result.Succeeded() ? kDamaged : kNotWhole));
      ++failed;
      continue;
    }
    if (std::string why = Place(here, staging.Path(), p, *staged); !why.empty()) {
      Say(call, m.name + std::string(kNotPlaced) + why + ").");
      ++failed;
      continue;
    }
    Say(call, std::string(kExtracted) + m.name);
    ++placed;
  }
  if (failed == 0) return cut ? 1 : 0;
  const std::string notExtracted =
      std::to_string(failed) + std::string(failed == 1 ? kOneNotExtracted : kSomeNotExtracted);
  if (placed == 0) return Fail(call, notExtracted);
  Say(call, notExtracted + ".");
  return 1;
}

int Test(Call& call, const Line& line) {
  auto o = Open(call, line);
  if (!o) return 1;
  auto chosen = Choose(call, line, o->archive, o->listing);
  if (!chosen) return 1;
  BackendRun run;
  run.program = o->lhasa;
  run.args = LhasaArgs("t", *o, *chosen, line.names.empty());
  BackendResult result = RunBackend(run);
  if (!result.started || result.timedOut || result.interrupted) return Fail(call, result.error);
  if (!result.Succeeded() || !o->listing.ok()) {
    Say(call, o->archive.dosPath + std::string(kTestFailed) + ".");
    return 1;
  }
  Say(call, o->archive.dosPath + ": " + std::to_string(chosen->size()) +
                (chosen->size() == 1 ? " member" : " members") + std::string(kTested));
  return 0;
}

int Print(Call& call, const Line& line) {
  auto o = Open(call, line);
  if (!o) return 1;
  auto chosen = Choose(call, line, o->archive, o->listing);
  if (!chosen || RefuseUnsafe(call, o->listing, *chosen)) return 1;
  BackendRun run;
  run.program = o->lhasa;
  run.args = LhasaArgs("pq", *o, *chosen, false);
  BackendResult result = RunBackend(run);
  if (!result.started || result.timedOut || result.interrupted) return Fail(call, result.error);
  if (result.status == 128 + SIGPIPE) return 0;  // the lister was left before the end
  if (!result.Succeeded()) {
    Say(call, o->archive.dosPath + std::string(kPrintFailed) + ".");
    return 1;
  }
  return 0;
}

}  // namespace pl::standin::lharc
