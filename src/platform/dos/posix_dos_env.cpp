// PosixDos: the DOS environment, the path search for programs, and the bridges between DOS paths
// and host paths.
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "platform/dos/dos_names.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/drive_table.h"
#include "platform/dos/posix_dos.h"
#include "platform/dos/wildcard.h"
#include "platform/text.h"

namespace pl {
namespace {

// Translates paths between the host's form and DOS's, and builds the environment values and the
// program search on that. Both directions go through the drive table and the directory listings,
// since a DOS name in a listing can differ from the host name it stands for. GetEnv turns host
// lists into DOS lists with DosPathOfHost. FindOnPath reads that PATH back and tries directories
// in order, handing each to FindIn; a program directory that lies on no drive is searched by its
// host path instead.
std::string CwdOrRoot() {
  char buf[PATH_MAX];
  // getcwd fails when the current directory has been removed or its path does not fit; relative
  // paths then count from the root.
  return getcwd(buf, sizeof buf) ? std::string(buf) : std::string("/");
}

// The path with its links resolved, or an empty string when realpath fails, as it does for a path
// that does not exist. realpath allocates the result itself when given no buffer, hence the free.
std::string RealPath(const std::string& path) {
  char* real = realpath(path.c_str(), nullptr);
  if (!real) return {};
  std::string out = real;
  std::free(real);
  return out;
}

// "/a/b" gives "/a", "/a" gives "/", and a bare "a" gives ".", so the result is never empty.
std::string DirectoryOf(const std::string& hostPath) {
  size_t slash = hostPath.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : hostPath.substr(0, slash);
}

// "C:\BIN" + "X.EXE"; a root ends in its backslash already.
std::string JoinDos(const std::string& dir, std::string_view name) {
  if (!dir.empty() && dir.back() == '\\') return dir + std::string(name);
  return dir + "\\" + std::string(name);
}

// A backslash anywhere settles it; otherwise a colon in second place counts only without a slash.
// "C:" is a DOS list, while "a:/b" is a host list of two directories.
bool LooksLikeDosList(std::string_view value) {
  return value.find('\\') != std::string_view::npos ||
         (value.size() >= 2 && value[1] == ':' && value.find('/') == std::string_view::npos);
}

// The upper-case stem of a program name NAME.EXE or NAME.COM, which a host executable NAME without
// extension answers to; nothing for any other name.
std::optional<std::string> ProgramStem(std::string_view name) {
  // Upper case makes the extension test blind to case. A directory in front stays on: bin\x.exe
  // gives BIN\X, which FindIn can resolve as it stands.
  std::string upper = UpperCase(name);
  size_t dot = upper.rfind('.');
  if (dot == std::string::npos) return std::nullopt;
  std::string ext = upper.substr(dot + 1);
  if (ext != "EXE" && ext != "COM") return std::nullopt;
  return upper.substr(0, dot);
}

}  // namespace

// Tries the path as written against the drive roots first, then with links resolved against the
// real roots. The second try needs a path that exists, so a file still to be created gets a DOS
// path only through the first.
std::optional<std::string> PosixDos::DosPathOfHost(std::string_view hostPath) {
  std::string path = NormalHostPath(hostPath, CwdOrRoot());
  auto match = [&](const std::string& p, bool real) -> std::pair<int, std::string_view> {
    int best = -1;
    size_t bestLength = 0;
    std::string_view bestRest;
    for (int i = 0; i < 26; ++i) {
      if (!drives_[i].mapped) continue;
      const std::string& root = real ? drives_[i].realRoot : drives_[i].root;
      auto rest = PathBelow(p, root);
      // The longest root wins: with drives at /home and /home/a, /home/a/x belongs to the second.
      // Of two equal roots the lower drive letter stays.
      if (rest && (best < 0 || root.size() > bestLength)) {
        best = i;
        bestLength = root.size();
        bestRest = *rest;
      }
    }
    return {best, bestRest};
  };
  auto [drive, rest] = match(path, false);
  // Declared outside the branch because rest may point into it until the loop ends. Whether it is
  // empty also tells below which kind of root matched.
  std::string real;
  if (drive < 0) {
    real = RealPath(path);
    if (real.empty()) return std::nullopt;
    std::tie(drive, rest) = match(real, true);
    if (drive < 0) return std::nullopt;
  }
  std::vector<std::string> dosParts;
  std::string dir = drive >= 0 && real.empty() ? drives_[drive].root : drives_[drive].realRoot;
  while (!rest.empty()) {
    size_t slash = rest.find('/');
    std::string part(rest.substr(0, slash));
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    int err = 0;
    // Each part is looked up in its own directory, as its DOS name there may not be its host name
    // in upper case. A directory that cannot be listed counts as one without the entry.
    auto listing = Listing(dir, false, err);
    const ListedEntry* e = listing ? listing->FindByHostName(part) : nullptr;
    if (e) {
      dosParts.push_back(e->dosName);
    } else if (IsValidDosName(part)) {
      dosParts.push_back(UpperCase(part));  // not there (yet): its own name
    } else {
      return std::nullopt;
    }
    dir = JoinHost(dir, part);
  }
  return JoinDosPath(drive, dosParts);
}

// For C:\A\NEW\X.TXT where only A exists, the walk fails with three parts and with two, then
// succeeds with one; NEW and X.TXT are appended in lower case. Nothing comes back when even the
// drive's root cannot be walked.
std::optional<std::string> PosixDos::HostPath(std::string_view dosPath) {
  auto parts = SplitDosPath(dosPath, current_);
  if (!parts || !drives_[parts->drive].mapped) return std::nullopt;
  // Walk as far as the tree goes; names below that are written as they would be created.
  Resolved r;
  size_t walked = parts->parts.size();
  while (WalkDirectories(*parts, walked, r).code != 0) {
    if (walked == 0) return std::nullopt;
    --walked;
    r = Resolved();
  }
  std::string host = r.hostDir;
  for (size_t i = walked; i < parts->parts.size(); ++i) {
    const std::string& part = parts->parts[i];
    if (part == ".") continue;
    if (part == "..") {
      // Going up stops at the drive's root, so the result cannot climb out of it.
      if (host != drives_[parts->drive].root) host = DirectoryOf(host);
      continue;
    }
    // The walk covers directories, so the first part it could not enter may still be an existing
    // file, whose host spelling must be used.
    if (i == walked) {
      int err = 0;
      auto listing = Listing(host, false, err);
      if (const ListedEntry* e = listing ? listing->Find(part) : nullptr) {
        host = JoinHost(host, e->hostName);
        continue;
      }
    }
    auto form = DosFormOfName(part);
    if (!form) return std::nullopt;
    host = JoinHost(host, LowerAscii(*form));
  }
  return host;
}

std::string PosixDos::GetEnv(std::string_view name) {
  // Empty entries and directories on no drive are dropped. With C: at /home/a, "/usr/bin::/home/a"
  // becomes just the root of C:.
  auto dosList = [&](std::string_view hostList) {
    std::string out;
    while (!hostList.empty()) {
      size_t colon = hostList.find(':');
      std::string_view dir = hostList.substr(0, colon);
      hostList = colon == std::string_view::npos ? std::string_view() : hostList.substr(colon + 1);
      if (dir.empty()) continue;
      if (auto dos = DosPathOfHost(dir)) {
        if (!out.empty()) out += ';';
        out += *dos;
      }
    }
    return out;
  };
  std::string key(name);
  if (key == "PATH") return dosList(hostPathVar_);
  const char* value = std::getenv(key.c_str());
  if (key == "PL40LOC") {
    if (!value) return {};
    // The value may be written in either form: a DOS list passes unchanged, a host list is
    // translated.
    return LooksLikeDosList(value) ? std::string(value) : dosList(value);
  }
  if (key == "COMSPEC") {
    if (value && *value) {
      // Only an absolute host path is translated, and it is returned as it is when no drive covers
      // it. An unset or empty value goes on to the default below.
      if (value[0] != '/') return value;
      return DosPathOfHost(value).value_or(value);
    }
    // Our own command interpreter, beside the program.
    std::string dir = ProgramDirectory();
    if (!dir.empty()) return JoinDos(dir, "PLCMD");
    return JoinHost(DirectoryOf(programPath_), "plcmd");
  }
  return value ? std::string(value) : std::string();
}

// Empty both when the program's path is unknown and when it lies on no drive; GetEnv and
// FindOnPath then turn to the host path.
std::string PosixDos::ProgramDirectory() {
  if (programPath_.empty()) return {};
  return DosPathOfHost(DirectoryOf(NormalHostPath(programPath_, CwdOrRoot()))).value_or("");
}

std::string PosixDos::ProgramHostDirectory() {
  if (programPath_.empty()) return {};
  return DirectoryOf(NormalHostPath(programPath_, CwdOrRoot()));
}

std::string PosixDos::ProgramFile() {
  if (programPath_.empty()) return {};
  return DosPathOfHost(NormalHostPath(programPath_, CwdOrRoot())).value_or("");
}

// `dir`\`name`, when it exists; a host executable without extension also answers to NAME.EXE and
// NAME.COM.
std::optional<std::string> PosixDos::FindIn(const std::string& dir, std::string_view name) {
  std::string path = dir.empty() ? std::string(name) : JoinDos(dir, name);
  Resolved r;
  // The exact name goes before the stem, so a real X.EXE beats a host executable x. IsRoot is
  // tested first because a root has no entry to take a name from.
  if (Resolve(path, Want::Existing, r).code == 0 && !r.IsRoot()) {
    auto parts = r.dosParts;
    parts.push_back(r.entry->dosName);
    return JoinDosPath(r.drive, parts);
  }
  const std::optional<std::string> stem = ProgramStem(name);
  if (!stem) return std::nullopt;
  std::string stemPath = dir.empty() ? *stem : JoinDos(dir, *stem);
  Resolved s;
  if (Resolve(stemPath, Want::Existing, s).code != 0 || s.IsRoot() || s.entry->directory) return std::nullopt;
  // Only a name without extension on the host stands for a DOS program name.
  if (s.entry->hostName.find('.') != std::string::npos) return std::nullopt;
  struct stat st;
  // One execute bit, whether owner's, group's or others', is enough. The path returned then ends
  // in the stem, without the extension asked for.
  if (stat(s.HostPathOf().c_str(), &st) != 0 || !(st.st_mode & 0111)) return std::nullopt;
  auto parts = s.dosParts;
  parts.push_back(s.entry->dosName);
  return JoinDosPath(s.drive, parts);
}

// The same in a host directory that lies on no drive (the program's own one): the host path found.
std::optional<std::string> PosixDos::FindInHostDirectory(const std::string& hostDir, std::string_view name) {
  int err = 0;
  auto listing = Listing(hostDir, false, err);
  if (!listing) return std::nullopt;
  auto regular = [](const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  };
  // stat follows links, so a link counts by what it leads to, and a dangling one is passed over.
  if (const ListedEntry* e = listing->Find(name); e && !e->directory && regular(JoinHost(hostDir, e->hostName)))
    return JoinHost(hostDir, e->hostName);
  const std::optional<std::string> program = ProgramStem(name);
  if (!program) return std::nullopt;
  const ListedEntry* stem = listing->Find(*program);
  if (!stem || stem->directory || stem->hostName.find('.') != std::string::npos) return std::nullopt;
  std::string path = JoinHost(hostDir, stem->hostName);
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || !(st.st_mode & 0111)) return std::nullopt;
  return path;
}

std::optional<std::string> PosixDos::FindOnPath(std::string_view name) {
  if (name.empty() || HasWildcards(name)) return std::nullopt;
  // The name as given, relative to the current directory (or with its own drive and directory).
  if (auto found = FindIn({}, name)) return found;
  // A name with a drive or directory of its own is looked for in that one place and not along the
  // path.
  if (name.find_first_of("\\/:") != std::string_view::npos) return std::nullopt;
  // The program's own directory, where the stand-ins are, also when it lies on no drive.
  std::string own = ProgramDirectory();
  if (!own.empty()) {
    if (auto found = FindIn(own, name)) return found;
  } else if (std::string host = ProgramHostDirectory(); !host.empty()) {
    if (auto found = FindInHostDirectory(host, name)) return found;
  }
  // The first directory that holds the name wins, in the order of the host's list.
  for (const std::string& dir : SplitAt(GetEnv("PATH"), ";"))
    if (auto found = FindIn(dir, name)) return found;
  return std::nullopt;
}

}  // namespace pl
