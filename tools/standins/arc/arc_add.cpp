// Adding files to an ARC-family archive.
//
// arc packs the chosen files into a new archive of their own, in a scratch directory beside the
// archive, from a staging directory of 8.3 upper-case links (so that it stores DOS names). What it
// packed is unpacked again and compared with the files: a member that does not come back as it went
// in (arc 5.21 drops the last byte of some squeezed files, and breaks some crunched ones under a
// password) is stored unpacked by our own writer instead. The members then go into the old archive
// by our own copy: in the place of the member of the same name (ignoring case), else in name
// order, as arc orders them; what arc cannot read in the old archive (PAK's methods, the program
// before a self-extracting archive, comments after its end) is copied as it is.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <set>

#include "common/child_process.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_time.h"
#include "platform/text.h"
#include "standins/arc/arc_internal.h"

namespace pl::standin {
namespace {

constexpr std::string_view kCreating = "Creating new archive";

struct Source {
  FoundFile found;
  SourceFile record;
  std::string key;  // the name it goes in under
  uint32_t dateTime = 0;
};

// The name of the archive arc writes: the archive's own, so that arc's lines name it.
std::string FreshName(const std::string& dos) {
  std::string name = UpperCase(DosFileName(dos));
  size_t dot = name.find('.');
  std::string ext = dot == std::string::npos ? "" : name.substr(dot);
  if (ext.size() <= 1 || ext == ".EXE" || ext == ".COM") name = name.substr(0, dot) + ".ARC";
  return name;
}

// Reads up to `count` bytes, fewer only at the end of the file; -1 on an error.
ssize_t ReadFull(int fd, char* buf, size_t count) {
  size_t done = 0;
  while (done < count) {
    ssize_t got = read(fd, buf + done, count - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  return static_cast<ssize_t>(done);
}

bool SameContent(const std::string& unpacked, const std::string& source) {
  int fa = open(unpacked.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  int fb = open(source.c_str(), O_RDONLY | O_CLOEXEC);
  bool same = fa >= 0 && fb >= 0;
  std::vector<char> ba(1 << 16), bb(1 << 16);
  while (same) {
    ssize_t na = ReadFull(fa, ba.data(), ba.size());
    ssize_t nb = ReadFull(fb, bb.data(), bb.size());
    same = na >= 0 && na == nb && std::equal(ba.begin(), ba.begin() + na, bb.begin());
    if (na <= 0) break;
  }
  if (fa >= 0) close(fa);
  if (fb >= 0) close(fb);
  return same;
}

class Adding {
 public:
  Adding(Call& call, const AddRequest& request, const OpenedArchive& archive)
      : call_(call), request_(request), archive_(archive), search_(call) {}

  int Run(const std::string& arc) {
    FindSources();
    if (sources_.empty()) return Fail(call_, "no file to put into " + archive_.dos);
    std::vector<const Source*> chosen = Choose();
    if (chosen.empty()) {
      Say(call_, "no file needs to go into " + archive_.dos + "; nothing was changed.");
      return problems_ ? 1 : 0;
    }
    for (auto note : request_.notes) Say(call_, note);
    std::string error;
    auto stage = StagingDir::Create(error);
    if (!stage) return Fail(call_, error);
    std::vector<std::string> links;
    for (const Source* s : chosen) {
      auto link = stage->Add(s->found.hostPath, s->key, error);
      if (!link) return Fail(call_, error);
      links.push_back(*link);
    }
    auto rewrite = ArchiveRewrite::Begin(archive_.host, false, error);
    if (!rewrite) return Fail(call_, "cannot write " + archive_.dos + ": " + InDosTerms(call_, error, archive_.dos, archive_.host));
    auto scratch = ScratchDir::Create(HostDirOf(rewrite->Temp()), error);
    if (!scratch) return Fail(call_, "cannot write " + archive_.dos + ": " + error);

    // arc packs into an archive named relative to the directory it runs in, so that its lines
    // show only the name.
    std::string freshName = FreshName(archive_.dos);
    std::string fresh = scratch->Path() + "/" + freshName;
    BackendRun run;
    run.program = arc;
    run.workDir = scratch->Path();
    // arc keeps scratch files of its own in TMPDIR and leaves them when a write fails.
    run.env = {"TMPDIR=" + scratch->Path()};
    run.args = {ArcCommandWord("a", request_.password), freshName};
    run.args.insert(run.args.end(), links.begin(), links.end());
    run.userTerminal = request_.userTerminal;
    std::string said;
    run.output = &said;
    // A big file shows how far arc has read it (arc's own lines are shown after it).
    ProgressWatch progress({call_, "packed", ProgressLines::Start::Right});
    for (const Source* s : chosen)
      progress.AddRead(s->found.dosName, static_cast<uint64_t>(s->record.size), s->found.hostPath);
    progress.Attach(run);
    BackendResult packed = RunBackend(run);
    ShowArcLines(said);
    if (!packed.Succeeded()) return Fail(call_, "arc could not pack the files: " + WhyNot(packed, "arc"));

    // What arc packed is unpacked and compared; the rest is stored.
    std::optional<ArcFile> freshFile = ReadArcFile(fresh, error);
    auto check = scratch->Subdir("check", error);
    if (!check) return Fail(call_, error);
    run.args = {ArcCommandWord("xo", request_.password), fresh};
    run.workDir = *check;
    run.userTerminal = false;
    run.progress = nullptr;
    std::string hidden;
    run.output = &hidden;
    if (freshFile) {
      // A failed unpacking shows in the comparison below; a killed one proves nothing.
      BackendResult unpacked = RunBackend(run);
      if (!unpacked.started || unpacked.timedOut || unpacked.interrupted || Killed(unpacked))
        return Fail(call_, "arc could not unpack what it packed: " + WhyNot(unpacked, "arc"));
    }
    std::vector<MemberCopy> added;
    std::vector<StoredFile> toStore;
    for (const Source* s : chosen) {
      const ArcMember* member = nullptr;
      if (freshFile)
        for (const auto& m : freshFile->members)
          if (m.name == s->key) member = &m;
      if (member && SameContent(*check + "/" + s->key, s->found.hostPath)) {
        added.push_back({&*freshFile, member, {}});
        continue;
      }
      Say(call_, s->key + " did not come back from arc as it went in; it is stored unpacked instead.");
      DosDateTime when = PackDosTime(s->record.mtime.tv_sec);
      toStore.push_back({s->found.hostPath, s->key, when.date, when.time});
    }
    std::optional<ArcFile> storedFile;
    if (!toStore.empty()) {
      auto dir = scratch->Subdir("stored", error);
      std::string path = dir ? *dir + "/STORED.ARC" : "";
      if (!dir || !WriteStoredArchive(path, toStore, request_.password, error))
        return Fail(call_, "cannot write " + archive_.dos + ": " + error);
      storedFile = ReadArcFile(path, error);
      if (!storedFile || storedFile->members.size() != toStore.size())
        return Fail(call_, "cannot write " + archive_.dos + ": the stored members do not read back");
      for (const auto& m : storedFile->members) added.push_back({&*storedFile, &m, {}});
    }

    std::vector<MemberCopy> members = Merge(added);
    if (!WriteArcFile(rewrite->Temp(), members, archive_.exists ? &archive_.file : nullptr, error))
      return Fail(call_, "cannot write " + archive_.dos + ": " + error);
    if (!rewrite->Commit([&](const std::string& temp) { return ReadsBackAs(temp, members); }, error))
      return Fail(call_, "cannot write " + archive_.dos + ": " + error);
    return Finish(chosen, members);
  }

 private:
  // The files the request names, each DOS name once, the archive itself left out.
  void FindSources() {
    std::vector<std::string> names =
        request_.names.empty() ? std::vector<std::string>{"*.*"} : request_.names;
    struct stat self;
    bool archiveExists = stat(archive_.host.c_str(), &self) == 0;
    std::map<std::string, size_t> byKey;
    for (const auto& name : names) {
      std::string clean = CleanDosPath(name);
      std::string pattern(DosFileName(clean));
      bool wild = HasWildcards(pattern);
      std::vector<FoundFile> found;
      std::set<std::pair<dev_t, ino_t>> visited;
      Collect(std::string(DosDirectoryPart(clean)), pattern, wild, request_.subdirectories && wild, found,
              visited);
      if (found.empty()) {
        Say(call_, "no file matches " + clean + ".");
        ++problems_;
      }
      for (auto& f : found) {
        SourceFile record{f.hostPath, f.dosName, f.dev, f.ino, static_cast<off_t>(f.size), f.mtime};
        if (archiveExists && record.dev == self.st_dev && record.ino == self.st_ino)
          continue;  // never into itself
        if (record.size > off_t{0xFFFFFFFF}) {
          Say(call_, f.dosPath + " is 4 GiB or more, more than an ARC archive can hold; it is left out.");
          ++problems_;
          continue;
        }
        std::string key = UpperCase(f.dosName);
        if (auto it = byKey.find(key); it != byKey.end()) {
          const Source& first = sources_[it->second];
          if (first.record.dev != record.dev || first.record.ino != record.ino) {
            Say(call_, f.dosPath + " is left out: " + first.found.dosPath +
                           " goes in under the same name (ARC archives keep no directories).");
            ++problems_;
          }
          continue;
        }
        byKey.emplace(key, sources_.size());
        uint32_t when = DosDateTimeOf(record.mtime.tv_sec);
        sources_.push_back({std::move(f), std::move(record), key, when});
      }
    }
  }

  void Collect(const std::string& dir, const std::string& pattern, bool wild, bool recurse,
               std::vector<FoundFile>& out, std::set<std::pair<dev_t, ino_t>>& visited) {
    for (auto& f : search_.Find(dir + pattern, !wild)) out.push_back(std::move(f));
    if (!recurse) return;
    // A directory reached twice (a link to a directory above) is walked once.
    struct stat st;
    auto host = HostPathOf(call_, dir.empty() ? "." : dir);
    if (!host || stat(host->c_str(), &st) != 0 || !visited.insert({st.st_dev, st.st_ino}).second) return;
    std::vector<std::string> subdirs;
    SearchRec rec;
    for (int rc = call_.dos().FindFirst(dir + "*.*", attr::kDirectory, rec); rc == 0;
         rc = call_.dos().FindNext(rec))
      if ((rec.attr & attr::kDirectory) && rec.name != "." && rec.name != "..") subdirs.push_back(rec.name);
    for (const auto& sub : subdirs) Collect(dir + sub + "\\", pattern, wild, recurse, out, visited);
  }

  // The sources that go in, by the request's mode.
  std::vector<const Source*> Choose() {
    std::map<std::string, const ArcMember*> old;
    for (const auto& m : archive_.file.members) old.emplace(MemberKey(m.name), &m);
    std::vector<const Source*> out;
    for (const auto& s : sources_) {
      auto it = old.find(MemberKey(s.key));
      const ArcMember* member = it == old.end() ? nullptr : it->second;
      bool newer = member && s.dateTime > member->DateTime();
      bool take = false;
      switch (request_.mode) {
        case AddMode::Add:
          take = true;
          break;
        case AddMode::Freshen:
          take = newer;
          break;
        case AddMode::Update:
          take = !member || newer;
          break;
        case AddMode::Changed: {
          uint8_t a = 0;
          take = call_.dos().GetAttr(s.found.dosPath, a) == 0 && (a & attr::kArchive);
          break;
        }
      }
      if (take) out.push_back(&s);
    }
    return out;
  }

  // The old members with the new ones in: each in the place of the old member of its name, or
  // before the first member whose name sorts after its own.
  std::vector<MemberCopy> Merge(std::vector<MemberCopy> added) const {
    std::sort(added.begin(), added.end(),
              [](const MemberCopy& a, const MemberCopy& b) { return a.member->name < b.member->name; });
    std::vector<MemberCopy> out;
    for (const auto& m : archive_.file.members) out.push_back({&archive_.file, &m, {}});
    for (const auto& m : added) {
      std::string key = MemberKey(m.member->name);
      auto same = std::find_if(out.begin(), out.end(), [&](const MemberCopy& c) {
        return c.from == &archive_.file && MemberKey(c.member->name) == key;
      });
      if (same != out.end()) {
        *same = m;
        continue;
      }
      auto after = std::find_if(out.begin(), out.end(), [&](const MemberCopy& c) {
        return UpperCase(c.member->name) > m.member->name;
      });
      out.insert(after, m);
    }
    return out;
  }

  // Once the new archive is in place: the moved files go, the archive bits of the changed ones
  // are cleared.
  int Finish(const std::vector<const Source*>& chosen, const std::vector<MemberCopy>& members) {
    if (request_.move) {
      std::vector<SourceFile> moved;
      for (const Source* s : chosen) moved.push_back(s->record);
      std::vector<std::string> stored;
      for (const auto& m : members) stored.push_back(m.member->name);
      problems_ += RemoveMovedSources(call_, moved, archive_.host, stored);
    }
    if (request_.mode == AddMode::Changed) {
      int failed = 0;
      for (const Source* s : chosen) {
        uint8_t a = 0;
        if (call_.dos().GetAttr(s->found.dosPath, a) != 0 ||
            call_.dos().SetAttr(s->found.dosPath, a & ~attr::kArchive) != 0)
          ++failed;
      }
      if (failed)
        Say(call_, "the archive bit of " + std::to_string(failed) + " file(s) cannot be cleared here.");
    }
    return problems_ ? 1 : 0;
  }

  // arc's own lines, but for the new archive it makes in the scratch directory when the archive
  // already exists.
  void ShowArcLines(const std::string& said) const {
    std::string out;
    size_t pos = 0;
    while (pos < said.size()) {
      size_t nl = said.find('\n', pos);
      std::string_view line =
          std::string_view(said).substr(pos, nl == std::string::npos ? std::string::npos : nl - pos + 1);
      pos = nl == std::string::npos ? said.size() : nl + 1;
      if (archive_.exists && line.starts_with(kCreating)) continue;
      out += line;
    }
    if (!out.empty()) tools::WriteAll(1, out);
  }

  Call& call_;
  const AddRequest& request_;
  const OpenedArchive& archive_;
  FileSearch search_;  // each directory read once for all the names
  std::vector<Source> sources_;
  int problems_ = 0;
};

}  // namespace

int AddToArchive(Call& call, const AddRequest& request) {
  WritesFailInsteadOfEnding();
  auto arc = RequireTool(call, "arc");
  if (!arc) return 1;
  auto archive = OpenArchive(call, request.archive, request.mode == AddMode::Freshen, true);
  if (!archive) return 1;
  if (!archive->file.damage.empty()) return Fail(call, archive->dos + " is damaged: " + archive->file.damage);
  if (RefuseReadOnly(call, *archive)) return 1;
  Adding adding(call, request, *archive);
  return adding.Run(*arc);
}

}  // namespace pl::standin
