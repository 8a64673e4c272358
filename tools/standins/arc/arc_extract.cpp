// Extracting members of an ARC-family archive into their target directories, or sending them to
// standard output or the printer.
//
// The members are unpacked into a scratch directory inside the target (so that the last step is a
// rename on one file system), checked against their CRC, and only then moved to their names, as
// the overwrite rule of the command allows. A backend never sees the target itself: it cannot ask
// whether to overwrite (arc would ask for ever with no one to answer) and cannot write outside it.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/child_process.h"
#include "platform/dos/dos_time.h"
#include "platform/dos/posix_printer.h"
#include "platform/text.h"
#include "standins/arc/arc_internal.h"

namespace pl::standin {
namespace {

constexpr std::string_view kNotOverwritten = "; it was not overwritten.";
constexpr std::string_view kExtractingFile = "Extracting file: ";

struct Group {
  std::string dir;  // DOS directory
  std::vector<std::string> names;
};

std::string Errno() {
  return std::strerror(errno);
}

// "D:\OUT\" as "D:\OUT"; a root ("D:\") and a drive ("D:") stay.
std::string DirectoryOf(std::string_view dosDir) {
  std::string dir(dosDir);
  if (dir.size() > 1 && dir.back() == '\\' && dir[dir.size() - 2] != ':') dir.pop_back();
  return dir;
}

std::string JoinDos(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  return dir.back() == '\\' || dir.back() == ':' ? dir + name : dir + "\\" + name;
}

// The members' names grouped by their target directory.
std::vector<Group> GroupByTarget(Call& call, const ExtractRequest& request) {
  std::string here;
  call.dos().GetCurrentDir(-1, here);
  std::string fallback = request.directory ? DirectoryOf(CleanDosPath(*request.directory)) : here;
  std::vector<Group> groups;
  if (request.names.empty()) groups.push_back({fallback, {}});
  for (const auto& name : request.names) {
    std::string clean = CleanDosPath(name);
    std::string_view dirPart = DosDirectoryPart(clean);
    std::string dir = dirPart.empty() ? fallback : DirectoryOf(dirPart);
    Group* g = nullptr;
    for (auto& existing : groups)
      if (SameText(existing.dir, dir)) g = &existing;
    if (!g) g = &groups.emplace_back(Group{dir, {}});
    g->names.emplace_back(DosFileName(clean));
  }
  return groups;
}

// The path a member is written to below its target: its last part, or with `keepPaths` its
// stored directories too, in DOS form.
std::string RelativeName(const std::string& stored, bool keepPaths) {
  std::string rel = stored;
  for (auto& c : rel)
    if (c == '/') c = '\\';
  while (rel.starts_with(".\\")) rel.erase(0, 2);
  if (!keepPaths) rel = std::string(DosFileName(rel));
  return rel;
}

// Makes the directories between `root` and the file `path` below it; refuses a part that exists
// as anything but a real directory (a link could lead out of the target).
bool MakeParents(const std::string& root, const std::string& path, std::string& error) {
  if (path.size() <= root.size() || path.compare(0, root.size(), root) != 0 || path[root.size()] != '/') {
    error = "it would go outside the target directory";
    return false;
  }
  size_t pos = root.size() + 1;
  for (size_t slash; (slash = path.find('/', pos)) != std::string::npos; pos = slash + 1) {
    std::string dir = path.substr(0, slash);
    struct stat st;
    if (lstat(dir.c_str(), &st) == 0) {
      if (!S_ISDIR(st.st_mode)) {
        error = "a part of its path is no directory";
        return false;
      }
    } else if (mkdir(dir.c_str(), 0777) != 0) {
      error = "cannot make its directory (" + Errno() + ")";
      return false;
    }
  }
  return true;
}

// Puts the checked file `from` at `to`, never over a file that appeared meanwhile.
bool PlaceNew(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the no-replace rename: a hard link cannot replace either.
  if (link(from.c_str(), to.c_str()) != 0) return false;
  unlink(from.c_str());
  return true;
}

class Extraction {
 public:
  Extraction(Call& call, const OpenedArchive& archive, const ExtractRequest& request)
      : call_(call), archive_(archive), request_(request) {}

  // Extracts one target's members; the indices of the members written out go to `written`.
  void Run(const Group& group, std::vector<size_t>& written) {
    auto chosen = ChooseMembers(call_, archive_, group.names, false);
    if (!chosen) return Failed();
    if (chosen->empty()) {
      Fail(call_, "nothing to extract from " + archive_.dos);
      return Failed();
    }
    std::vector<size_t> safe = SafeMembers(*chosen);
    if (safe.empty()) return;
    auto targetHost = HostPathOf(call_, group.dir);
    struct stat st;
    if (!targetHost || stat(targetHost->c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      Fail(call_, "cannot find the directory " + group.dir);
      return Failed();
    }
    std::string error;
    auto scratch = ScratchDir::Create(*targetHost, error);
    if (!scratch) {
      Fail(call_, "cannot write in " + group.dir + " (" + error + ")");
      return Failed();
    }
    // The backend's own lines would name every member it unpacked into the scratch directory, also
    // those that are then kept out; the line of a member comes when it is in its place.
    auto unpacked = UnpackMembers(call_, archive_, safe, *scratch, request_.password, true, true);
    if (!unpacked) return Failed();
    for (size_t k = 0; k < safe.size(); ++k) {
      if (!(*unpacked)[k]) {
        ++failures_;
        continue;
      }
      const ArcMember& m = archive_.file.members[safe[k]];
      if (Place(m, *(*unpacked)[k], group.dir, *targetHost)) {
        written.push_back(safe[k]);
        tools::WriteAll(1, std::string(kExtractingFile) + ShownName(m.name) + "\n");
      }
    }
  }

  int failures() const { return failures_; }

 private:
  void Failed() { ++failures_; }

  // The chosen members whose names may be written, each target name once (the later member of two
  // with one name wins, as it would have overwritten the earlier).
  std::vector<size_t> SafeMembers(const std::vector<size_t>& chosen) {
    std::vector<size_t> out;
    for (size_t i : chosen) {
      const std::string& name = archive_.file.members[i].name;
      if (RefuseUnsafeName(call_, archive_, archive_.file.members[i])) {
        ++failures_;
        continue;
      }
      std::string key = UpperCase(RelativeName(name, request_.keepPaths));
      std::erase_if(out, [&](size_t j) {
        return UpperCase(RelativeName(archive_.file.members[j].name, request_.keepPaths)) == key;
      });
      out.push_back(i);
    }
    return out;
  }

  // The host path of a member with the parts that do not exist yet under the member's stored names
  // as stored (new files get DOS names in small letters); the parts that exist keep their names.
  static std::string StoredCase(const std::string& host, const std::string& targetHost, std::string_view relative) {
    const std::vector<std::string> parts = SplitAt(relative, "\\/");
    if (host.compare(0, targetHost.size(), targetHost) != 0) return host;
    const std::vector<std::string> hostParts = SplitAt(std::string_view(host).substr(targetHost.size()), "/");
    if (hostParts.size() != parts.size()) return host;
    std::string out = targetHost;
    bool there = true;
    for (size_t k = 0; k < parts.size(); ++k) {
      struct stat st;
      if (there && lstat((out + "/" + hostParts[k]).c_str(), &st) == 0) {
        out += "/" + hostParts[k];
        continue;
      }
      there = false;
      if (parts[k] == "." || parts[k] == "..") return host;
      out += "/" + parts[k];
    }
    return out;
  }

  // Moves one checked file to its place; true when it was written there.
  bool Place(const ArcMember& m, const std::string& unpacked, const std::string& dir,
             const std::string& targetHost) {
    std::string dos = JoinDos(dir, RelativeName(m.name, request_.keepPaths));
    std::string host;
    if (auto h = HostPathOf(call_, dos)) {
      host = StoredCase(*h, targetHost, RelativeName(m.name, request_.keepPaths));
    } else if (auto h2 = MemberTargetPath(targetHost, RelativeName(m.name, request_.keepPaths))) {
      host = *h2;  // a name DOS cannot hold (too long): written as stored
    } else {
      Say(call_, dos + " cannot be written here; it was not extracted.");
      ++failures_;
      return false;
    }
    std::string error;
    if (!MakeParents(targetHost, host, error)) {
      Say(call_, dos + ": " + error + "; it was not extracted.");
      ++failures_;
      return false;
    }
    timespec times[2];
    times[0].tv_sec = times[1].tv_sec = UnpackDosTime(m.time, m.date);
    times[0].tv_nsec = times[1].tv_nsec = 0;
    utimensat(AT_FDCWD, unpacked.c_str(), times, AT_SYMLINK_NOFOLLOW);
    struct stat old;
    if (lstat(host.c_str(), &old) != 0) {
      if (PlaceNew(unpacked, host)) return true;
      Say(call_, dos + " cannot be written (" + Errno() + "); it was not extracted.");
      ++failures_;
      return false;
    }
    if (tools::SameHostFile(archive_.host, host)) {
      Say(call_, dos + " is the archive itself" + std::string(kNotOverwritten));
      ++failures_;
      return false;
    }
    if (S_ISDIR(old.st_mode)) {
      Say(call_, dos + " is a directory" + std::string(kNotOverwritten));
      ++failures_;
      return false;
    }
    switch (request_.overwrite) {
      case Overwrite::Never:
        Say(call_, dos + " exists" + std::string(kNotOverwritten));
        return false;
      case Overwrite::Newer:
        if (struct stat now; stat(host.c_str(), &now) == 0 && m.DateTime() <= DosDateTimeOf(now.st_mtime))
          return false;
        break;
      case Overwrite::Always:
        break;
    }
    if (!(old.st_mode & S_IWUSR) && !S_ISLNK(old.st_mode)) {
      Say(call_, dos + " is read-only" + std::string(kNotOverwritten));
      ++failures_;
      return false;
    }
    // The file replaced keeps its mode: a private file stays private.
    if (S_ISREG(old.st_mode)) chmod(unpacked.c_str(), old.st_mode & 07777);
    if (rename(unpacked.c_str(), host.c_str()) == 0) return true;
    Say(call_, dos + " cannot be written (" + Errno() + "); it was not extracted.");
    ++failures_;
    return false;
  }

  Call& call_;
  const OpenedArchive& archive_;
  const ExtractRequest& request_;
  int failures_ = 0;
};

// The bytes of one member for the printer in text mode: up to a Ctrl-Z, lines ended by CR LF.
class TextForPrinter {
 public:
  std::string Convert(std::string_view bytes) {
    std::string out;
    for (char c : bytes) {
      if (ended_) break;
      if (c == '\x1a') {
        ended_ = true;
        break;
      }
      if (c == '\n' && last_ != '\r') out += '\r';
      out += c;
      last_ = c;
    }
    return out;
  }

 private:
  bool ended_ = false;
  char last_ = 0;
};

int SendMembers(Call& call, const OpenedArchive& archive, const ExtractRequest& request) {
  std::vector<std::string> names;
  for (const auto& group : GroupByTarget(call, request))
    names.insert(names.end(), group.names.begin(), group.names.end());
  auto chosen = ChooseMembers(call, archive, names, false);
  if (!chosen) return 1;
  if (chosen->empty()) return Fail(call, "nothing to print from " + archive.dos);
  std::unique_ptr<Printer> printer;
  if (request.output != Output::StandardOutput) {
    printer = MakePosixPrinter();
    if (!printer->Ready())
      return Fail(call, "the printer is not ready (PL44_PRINTER names none that can be reached)");
  }
  std::string error;
  auto scratch = ScratchDir::Create(TempRoot(), error);
  if (!scratch) return Fail(call, "cannot make a scratch directory (" + error + ")");
  auto unpacked = UnpackMembers(call, archive, *chosen, *scratch, request.password, true, false);
  if (!unpacked) return 1;
  int failures = 0;
  for (const auto& file : *unpacked) {
    if (!file) {
      ++failures;
      continue;
    }
    int fd = open(file->c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      ++failures;
      continue;
    }
    TextForPrinter text;
    char buf[1 << 16];
    ssize_t got;
    bool sent = true;
    while (sent && ((got = read(fd, buf, sizeof buf)) > 0 || (got < 0 && errno == EINTR))) {
      if (got <= 0) continue;
      std::string_view part(buf, static_cast<size_t>(got));
      if (!printer)
        sent = tools::WriteAll(1, part);
      else
        sent = printer->Print(request.output == Output::PrinterText ? text.Convert(part) : std::string(part));
    }
    close(fd);
    // A reader that went away (the lister quit early) wants no more.
    if (!sent && !printer) return 1;
    if (!sent) return Fail(call, "the printer stopped taking " + ShownName(archive.dos));
  }
  return failures ? 1 : 0;
}

}  // namespace

int ExtractFromArchive(Call& call, const ExtractRequest& request) {
  WritesFailInsteadOfEnding();
  auto archive = OpenArchive(call, request.archive, true);
  if (!archive) return 1;
  // Members extracted are then deleted: the archive must be one we may rewrite, before anything.
  if (request.removeAfter && !archive->file.damage.empty())
    return Fail(call, archive->dos + " is damaged: " + archive->file.damage);
  if (request.removeAfter && RefuseReadOnly(call, *archive)) return 1;
  if (!archive->file.damage.empty())
    Say(call, archive->dos + " is damaged: " + archive->file.damage +
                  "; the members before that point are extracted.");
  if (request.output != Output::Files) return SendMembers(call, *archive, request);

  Extraction extraction(call, *archive, request);
  std::vector<size_t> written;
  for (const auto& group : GroupByTarget(call, request)) extraction.Run(group, written);
  int status = extraction.failures() || !archive->file.damage.empty() ? 1 : 0;
  if (request.removeAfter && !written.empty() && DeleteMembers(call, *archive, written, false) != 0)
    status = 1;
  return status;
}

}  // namespace pl::standin
