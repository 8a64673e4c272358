// Opening an ARC-family archive, choosing its members, and unpacking, testing and listing them
// through arc and unar.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>

#include "common/child_process.h"
#include "formats/checksums.h"
#include "platform/dos/dos_time.h"
#include "platform/text.h"
#include "standins/arc/arc_internal.h"
#include "standins/shared/work_dirs.h"

namespace pl::standin {
namespace {

std::string Errno() {
  return std::strerror(errno);
}

bool ForArc(const ArcMember& m) {
  return m.method <= kLastArcMethod;
}

// A stored name with '/' (a Unix-made archive) as DOS writes it: arc refuses the one, unar turns
// '/' into '_', both keep a backslash as it is.
std::string WithBackslashes(std::string name) {
  for (auto& c : name)
    if (c == '/') c = '\\';
  return name;
}

// The `chosen` members that go to arc (or, with `arcMethods` false, to unar).
std::vector<size_t> MembersWhere(const OpenedArchive& archive, const std::vector<size_t>& chosen,
                                 bool arcMethods) {
  std::vector<size_t> out;
  for (size_t i : chosen)
    if (ForArc(archive.file.members[i]) == arcMethods) out.push_back(i);
  return out;
}

// A copy of the archive holding only `which` of its members, named as the archive is (tools show
// that name), in `dir`.
std::optional<std::string> WriteSubset(const OpenedArchive& archive, const std::vector<size_t>& which,
                                       const std::string& dir, std::string& error) {
  std::string name = UpperCase(DosFileName(archive.dos));
  std::string ext = name.find('.') == std::string::npos ? "" : name.substr(name.find('.'));
  // A self-extracting program's archive, taken out of it, is a PAK file.
  if (ext.empty() || ext == "." || ext == ".EXE" || ext == ".COM")
    name = name.substr(0, name.find('.')) + ".PAK";
  std::string path = dir + "/" + name;
  std::vector<MemberCopy> copies;
  for (size_t i : which) {
    const ArcMember& m = archive.file.members[i];
    copies.push_back(
        {&archive.file, &m, m.name.find('/') == std::string::npos ? "" : WithBackslashes(m.name)});
  }
  if (!WriteArcFile(path, copies, nullptr, error)) {
    // Nothing was unpacked: say which members found no room, not that an archive was rewritten.
    std::string names;
    for (size_t k = 0; k < which.size() && k < 3; ++k)
      names += (k ? ", " : "") + UpperCase(DosFileName(archive.file.members[which[k]].name));
    if (which.size() > 3) names += ", ...";
    std::string why = error.substr(error.find('(') == std::string::npos ? error.size() : error.find('('));
    error = "no room to unpack " + names + (why.empty() ? "" : " " + why) + "; not extracted";
    return std::nullopt;
  }
  return path;
}

// Where a backend left the unpacked file of a member stored as `name`: under the name it was given
// (WriteSubset), or with its backslashes read as directories.
std::optional<std::string> UnpackedFile(const std::string& dir, const std::string& name) {
  std::string given = WithBackslashes(name);
  std::string slashed = name;
  for (auto& c : slashed)
    if (c == '\\') c = '/';
  for (const std::string& candidate : {dir + "/" + given, dir + "/" + slashed}) {
    struct stat st;
    if (lstat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return candidate;
  }
  return std::nullopt;
}

}  // namespace

std::unique_ptr<ScratchDir> ScratchDir::Create(const std::string& parent, std::string& error) {
  // Named after this process, as every work directory of ours: what a killed run left is swept.
  SweepLeftovers(parent);
  std::string templ = WorkDirTemplate(parent, "arc");
  if (!mkdtemp(templ.data())) {
    error = Errno();
    return nullptr;
  }
  return std::unique_ptr<ScratchDir>(new ScratchDir(templ));
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::optional<std::string> ScratchDir::Subdir(const std::string& name, std::string& error) const {
  std::string dir = path_ + "/" + name;
  if (mkdir(dir.c_str(), 0700) != 0) {
    error = "cannot make a scratch directory (" + Errno() + ")";
    return std::nullopt;
  }
  return dir;
}

std::string ArcCommandWord(std::string_view letters, const std::optional<std::string>& password) {
  std::string word(letters);
  if (password) word += "g" + *password;
  return word;
}

void WritesFailInsteadOfEnding() {
  signal(SIGXFSZ, SIG_IGN);
}

uint32_t DosDateTimeOf(time_t t) {
  DosDateTime d = PackDosTime(t);
  return (static_cast<uint32_t>(d.date) << 16) | d.time;
}

bool HoldsMember(const std::string& hostPath, const ArcMember& member) {
  int fd = open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  uint16_t crc = 0;
  uint64_t size = 0;
  std::vector<uint8_t> buf(1 << 16);
  ssize_t got = 0;
  while ((got = read(fd, buf.data(), buf.size())) > 0 || (got < 0 && errno == EINTR)) {
    if (got <= 0) continue;
    crc = Crc16(std::span<const uint8_t>(buf.data(), static_cast<size_t>(got)), crc);
    size += static_cast<uint64_t>(got);
  }
  close(fd);
  return got == 0 && size == member.unpacked && crc == member.crc;
}

std::optional<OpenedArchive> OpenArchive(Call& call, const ArchiveName& name, bool mustExist, bool forChange) {
  OpenedArchive a;
  a.dos = WithDefaultExtension(CleanDosPath(name.dos), name.extension);
  auto host = HostPathOf(call, a.dos);
  if (!host) {
    Fail(call, "cannot find the archive " + a.dos);
    return std::nullopt;
  }
  a.host = *host;
  struct stat st;
  if (stat(a.host.c_str(), &st) != 0 && lstat(a.host.c_str(), &st) == 0) {
    Fail(call, a.dos + " is a link that leads nowhere");
    return std::nullopt;
  }
  std::string locked;
  if (forChange && !LockArchive(a.host, call.name, locked)) {
    Fail(call, locked);
    return std::nullopt;
  }
  if (stat(a.host.c_str(), &st) != 0) {
    if (errno == ENOENT && !mustExist) return a;
    Fail(call, "cannot find the archive " + a.dos);
    return std::nullopt;
  }
  std::string error;
  auto file = ReadArcFile(a.host, error);
  if (!file) {
    Fail(call, a.dos + ": " + error);
    return std::nullopt;
  }
  a.file = std::move(*file);
  a.exists = true;
  return a;
}

std::optional<std::vector<size_t>> ChooseMembers(const Call& call, const OpenedArchive& archive,
                                                 const std::vector<std::string>& names, bool exactOnce) {
  std::vector<size_t> all;
  std::vector<std::string> stored;
  for (size_t i = 0; i < archive.file.members.size(); ++i) {
    all.push_back(i);
    stored.push_back(archive.file.members[i].name);
  }
  if (names.empty()) return all;
  MemberSelection picked = SelectMembers(names, stored);
  if (exactOnce && !picked.ambiguous.empty()) {
    Fail(call, std::string(DosFileName(CleanDosPath(picked.ambiguous.front()))) +
                   " names more than one member of " + archive.dos);
    return std::nullopt;
  }
  for (const auto& missing : picked.notFound)
    Say(call, archive.dos + " holds no member " + std::string(DosFileName(CleanDosPath(missing))) + ".");
  return picked.chosen;
}

bool RefuseUnsafeName(const Call& call, const OpenedArchive& archive, const ArcMember& member) {
  auto why = UnsafeMemberName(member.name);
  if (!why) return false;
  Say(call,
      "the member " + ShownName(member.name) + " of " + archive.dos + " " + *why + "; it is not extracted.");
  return true;
}

std::optional<std::vector<std::optional<std::string>>> UnpackMembers(
    Call& call, const OpenedArchive& archive, const std::vector<size_t>& chosen, const ScratchDir& scratch,
    const std::optional<std::string>& password, bool quiet, bool showProgress) {
  // Each backend run gets members of one kind (for arc or for unar), each stored name once, so
  // that no unpacked file is written over another; a name that could leave the scratch directory
  // never reaches a backend.
  struct Batch {
    bool arcMethods = true;
    std::vector<size_t> positions;  // into `chosen`
  };
  std::vector<Batch> batches;
  std::map<std::pair<bool, size_t>, size_t> batchOf;
  std::map<std::pair<bool, std::string>, size_t> seen;
  for (size_t k = 0; k < chosen.size(); ++k) {
    const ArcMember& m = archive.file.members[chosen[k]];
    if (RefuseUnsafeName(call, archive, m)) continue;
    bool arcMethods = ForArc(m);
    size_t round = seen[{arcMethods, WithBackslashes(m.name)}]++;
    auto [it, added] = batchOf.emplace(std::pair(arcMethods, round), batches.size());
    if (added) batches.push_back({arcMethods, {}});
    batches[it->second].positions.push_back(k);
  }

  std::vector<std::optional<std::string>> result(chosen.size());
  for (size_t b = 0; b < batches.size(); ++b) {
    const Batch& batch = batches[b];
    const char* toolName = batch.arcMethods ? "arc" : "unar";
    auto tool = RequireTool(call, toolName);
    if (!tool) return std::nullopt;
    std::string error;
    std::string name = toolName + std::to_string(b);
    auto dir = scratch.Subdir(name, error);
    auto out = dir ? scratch.Subdir(name + "/out", error) : std::nullopt;
    std::vector<size_t> which;
    for (size_t k : batch.positions) which.push_back(chosen[k]);
    auto subset = out ? WriteSubset(archive, which, *dir, error) : std::nullopt;
    if (!subset) {
      Fail(call, "cannot unpack " + archive.dos + ": " + error);
      return std::nullopt;
    }
    BackendRun run;
    run.program = *tool;
    run.workDir = *out;
    run.env = {"TMPDIR=" + *dir};  // the backends' own scratch files go with ours
    std::string hidden;
    if (quiet) run.output = &hidden;
    if (batch.arcMethods) {
      // The directory is empty and 'o' is given: arc never asks whether to overwrite.
      run.args = {ArcCommandWord("xo", password), *subset};
    } else {
      run.args = {"-q", "-D", "-f", "-o", *out};
      // arc upper-cases a password before it garbles with it; unar takes it as given.
      if (password) run.args.insert(run.args.end(), {"-p", UpperCase(*password)});
      run.args.push_back(*subset);
    }
    // With the backend's lines hidden, nothing else writes on the screen meanwhile.
    ProgressWatch progress(
        {call, "unpacked", quiet ? ProgressLines::Start::Right : ProgressLines::Start::AfterBackend});
    if (showProgress) {
      for (size_t k : batch.positions) {
        const ArcMember& m = archive.file.members[chosen[k]];
        progress.AddGrowing(ShownName(m.name), m.unpacked, [&out, &m] { return UnpackedFile(*out, m.name); });
      }
      progress.Attach(run);
    }
    BackendResult ran = RunBackend(run);
    if (!ran.started || ran.timedOut || ran.interrupted || Killed(ran)) {
      Fail(call, "cannot unpack " + archive.dos + ": " + WhyNot(ran, toolName));
      return std::nullopt;
    }
    unlink(subset->c_str());
    for (size_t k : batch.positions) {
      const ArcMember& m = archive.file.members[chosen[k]];
      auto file = UnpackedFile(*out, m.name);
      if (file && HoldsMember(*file, m)) {
        result[k] = file;
        continue;
      }
      Say(call, ShownName(m.name) + " in " + archive.dos +
                    (password ? " does not unpack to what was packed (a wrong password, or damaged)"
                              : " does not unpack to what was packed (damaged, or packed with a password)") +
                    "; it was not extracted.");
    }
  }
  return result;
}

bool Killed(const BackendResult& result) {
  return result.started && result.status >= 128;
}

std::string WhyNot(const BackendResult& result, std::string_view tool) {
  if (!result.error.empty()) return result.error;
  if (Killed(result)) return std::string(tool) + " was ended: " + strsignal(result.status - 128);
  return std::string(tool) + " ended with status " + std::to_string(result.status);
}

int TestArchive(Call& call, const ArchiveName& name, const std::vector<std::string>& names,
                const std::optional<std::string>& password) {
  auto a = OpenArchive(call, name, true);
  if (!a) return 1;
  auto chosen = ChooseMembers(call, *a, names, false);
  if (!chosen) return 1;
  if (chosen->empty()) return Fail(call, "nothing to test in " + a->dos);
  std::string error;
  auto scratch = ScratchDir::Create(TempRoot(), error);
  if (!scratch) return Fail(call, "cannot make a scratch directory (" + error + ")");
  bool allGood = a->file.damage.empty();
  if (!allGood) Say(call, a->dos + " is damaged: " + a->file.damage + ".");
  for (bool arcMethods : {true, false}) {
    std::vector<size_t> which = MembersWhere(*a, *chosen, arcMethods);
    if (which.empty()) continue;
    auto tool = RequireTool(call, arcMethods ? "arc" : "lsar");
    if (!tool) return 1;
    auto dir = scratch->Subdir(arcMethods ? "arc" : "lsar", error);
    auto subset = dir ? WriteSubset(*a, which, *dir, error) : std::nullopt;
    if (!subset) return Fail(call, "cannot test " + a->dos + ": " + error);
    BackendRun run;
    run.program = *tool;
    run.workDir = *dir;
    run.env = {"TMPDIR=" + *dir};
    if (arcMethods) {
      run.args = {ArcCommandWord("t", password), *subset};
    } else {
      run.args = {"-t"};
      if (password) run.args.insert(run.args.end(), {"-p", UpperCase(*password)});
      run.args.push_back(*subset);
    }
    BackendResult ran = RunBackend(run);
    if (!ran.started) return Fail(call, "cannot test " + a->dos + ": " + ran.error);
    allGood = allGood && ran.Succeeded();
  }
  return allGood ? 0 : 1;
}

int ListArchive(Call& call, const ArchiveName& name, bool verbose) {
  auto a = OpenArchive(call, name, true);
  if (!a) return 1;
  // arc lists a plain archive whose members it knows, under a name it will not extend with ".arc".
  bool byArc = a->file.start == 0 && !a->file.HasUnknownMethods() && a->file.damage.empty() &&
               a->host.substr(a->host.rfind('/') + 1).find('.') != std::string::npos;
  auto tool = RequireTool(call, byArc ? "arc" : "lsar");
  if (!tool) return 1;
  BackendRun run;
  run.program = *tool;
  if (byArc)
    run.args = {verbose ? "v" : "l", a->host};
  else if (verbose)
    run.args = {"-l", a->host};
  else
    run.args = {a->host};
  BackendResult ran = RunBackend(run);
  if (!ran.started) return Fail(call, "cannot list " + a->dos + ": " + ran.error);
  return ran.Succeeded() ? 0 : 1;
}

}  // namespace pl::standin
