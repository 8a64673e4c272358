// PosixDos: drives, current directories, the resolution of DOS paths on the host tree, and the
// records it keeps (directory reads, listed names, critical errors).
#include "platform/dos/posix_dos.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/dos/dos_names.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/drive_table.h"
#include "platform/dos/wildcard.h"
#include "platform/text.h"

namespace pl {
namespace {

constexpr size_t kMaxDosPath = 79;
constexpr size_t kCacheLimit = 256;
constexpr size_t kListedDirLimit = 64;

std::string CurrentHostDir() {
  std::string buf(PATH_MAX, '\0');
  if (!getcwd(buf.data(), buf.size())) return "/";
  buf.resize(std::char_traits<char>::length(buf.c_str()));
  return buf;
}

// A path that cannot be resolved, such as a root that does not exist yet, stands for itself.
std::string RealPathOr(const std::string& path) {
  char* real = realpath(path.c_str(), nullptr);
  if (!real) return path;
  std::string out = real;
  std::free(real);
  return out;
}

// Empty parts are dropped, so "a//b/" gives "a" and "b", and a leading slash does no harm.
std::vector<std::string> SplitHost(std::string_view rest) {
  std::vector<std::string> parts;
  while (!rest.empty()) {
    size_t slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (!part.empty()) parts.emplace_back(part);
  }
  return parts;
}

}  // namespace

// The host root already ends in a slash: "/" and "etc" give "/etc", not "//etc". An empty name
// gives the directory itself.
std::string JoinHost(const std::string& dir, const std::string& name) {
  if (name.empty()) return dir;
  return dir == "/" ? "/" + name : dir + "/" + name;
}

std::string PosixDos::Resolved::HostPathOf() const {
  return entry ? JoinHost(hostDir, entry->hostName) : hostDir;
}

PosixDos::PosixDos(const PosixDosOptions& options) : faultHook_(options.faultHook) {
  for (auto m : options.drives) {
    m.letter = UpperChar(m.letter);
    // Unusable mappings are skipped one by one here; when none is left, the table from the
    // environment is used instead.
    if (m.letter < 'A' || m.letter > 'Z' || m.hostRoot.empty()) continue;
    table_.push_back(m);
  }
  if (table_.empty()) {
    // A table with a fault is refused whole: a drive silently missing or pointing elsewhere would
    // put the user's files under other letters than they asked for.
    const char* text = std::getenv("PL44_DRIVES");
    if (std::string problem = DriveTableProblem(text); !problem.empty()) throw DriveTableError(problem);
    table_ = ParseDriveTable(text, std::getenv("HOME"));
  }
  for (auto& m : table_) {
    m.hostRoot = NormalHostPath(m.hostRoot, "/");
    Drive& d = drives_[m.letter - 'A'];
    d.mapped = true;
    d.root = m.hostRoot;
    // Both forms are kept because getcwd reports a path without links, while the configured root
    // may pass through one.
    d.realRoot = RealPathOr(d.root);
  }
  const char* path = std::getenv("PATH");
  hostPathVar_ = options.hostPath ? *options.hostPath : (path ? path : "");
  if (options.cacheDir) {
    cacheDir_ = *options.cacheDir;
  } else if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && xdg[0] == '/') {
    cacheDir_ = xdg;
  } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
    cacheDir_ = JoinHost(home, ".cache");
  }
  if (options.programPath) {
    programPath_ = *options.programPath;
  } else {
    std::string buf(PATH_MAX, '\0');
    // readlink writes no terminating NUL, so the length it returns decides where the path ends.
    ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    programPath_ = n > 0 ? buf.substr(0, static_cast<size_t>(n)) : "";
  }

  // Start on the DOS name of the host working directory; under no drive, at the first drive's root.
  std::string cwd = CurrentHostDir();
  int best = -1;
  size_t bestLength = 0;
  std::string_view bestRest;
  for (int i = 0; i < 26; ++i) {
    const Drive& d = drives_[i];
    if (!d.mapped) continue;
    for (const std::string* root : {&d.root, &d.realRoot}) {
      auto rest = PathBelow(cwd, *root);
      // The longest matching root wins: with C on "/" and D on "/home/u", a start in "/home/u/src"
      // lands on D in "src". The strict comparison leaves a tie with the earlier letter.
      if (rest && (best < 0 || root->size() > bestLength)) {
        best = i;
        bestLength = root->size();
        bestRest = *rest;
      }
    }
  }
  if (best < 0) {
    current_ = table_.front().letter - 'A';
    if (chdir(drives_[current_].root.c_str()) != 0) {
      // The root is missing; searches on the drive will say it is not ready.
    }
    return;
  }
  current_ = best;
  Drive& d = drives_[best];
  d.cwdHost = SplitHost(bestRest);
  RefreshCwdDos(best);
  // A directory whose DOS path passes 79 characters cannot be current: take its deepest ancestor
  // (start-up says so).
  while (!d.cwdHost.empty() && JoinDosPath(best, d.cwdDos).size() > kMaxDosPath) {
    // The host and DOS lists describe the same directory part by part, so they are always
    // shortened together.
    d.cwdHost.pop_back();
    d.cwdDos.pop_back();
    startShortened_ = true;
  }
  // Without shortening, the process already stands in this directory and no chdir is needed.
  if (startShortened_ && chdir(HostDirOf(best, d.cwdHost).c_str()) != 0) {
    d.cwdHost.clear();
    d.cwdDos.clear();
  }
}

PosixDos::~PosixDos() {
  for (auto& [h, rec] : handles_) close(rec.fd);
  for (auto& [h, rec] : dirs_) close(rec.fd);
}

std::string PosixDos::HostDirOf(int drive, const std::vector<std::string>& parts) const {
  std::string dir = drives_[drive].root;
  for (const auto& p : parts) dir = JoinHost(dir, p);
  return dir;
}

// Looks up the DOS name of each part of the current directory again, since a name's alias can
// change with its siblings. The result always has as many parts as cwdHost, whatever is missing on
// the host.
void PosixDos::RefreshCwdDos(int drive) {
  Drive& d = drives_[drive];
  std::vector<std::string> dos;
  std::string dir = d.root;
  for (size_t i = 0; i < d.cwdHost.size(); ++i) {
    int err = 0;
    auto listing = Listing(dir, false, err);
    const ListedEntry* e = listing ? listing->FindByHostName(d.cwdHost[i]) : nullptr;
    if (e) {
      dos.push_back(e->dosName);
    } else if (i < d.cwdDos.size()) {
      dos.push_back(d.cwdDos[i]);  // gone meanwhile: keep the name it had
    } else {
      // A part never seen in a listing and without a DOS form of its own still needs a
      // placeholder, or the two lists would differ in length.
      dos.push_back(DosFormOfName(d.cwdHost[i]).value_or("~"));
    }
    dir = JoinHost(dir, d.cwdHost[i]);
  }
  d.cwdDos = std::move(dos);
}

// Returns the entries of a host directory, or null with the errno in `err`. Listings are shared,
// so a caller may go on using one after the cache has dropped it. `cached` tells the caller
// whether a miss is worth a second, fresh read.
std::shared_ptr<DirListing> PosixDos::Listing(const std::string& hostDir, bool fresh, int& err,
                                              bool* cached) {
  if (cached) *cached = false;
  {
    auto it = cache_.find(hostDir);
    // A fresh read is the same as the last one while the directory is unchanged since, unless the
    // last read came so close to a change that the clock may not have shown it, or links were read.
    if (it != cache_.end() && (!fresh || (!it->second->hasLinks && !it->second->MayBeStale()))) {
      struct stat st;
      // Even a cached listing costs one stat: a directory changed or replaced since no longer has
      // the recorded identity and is read anew.
      if (stat(hostDir.c_str(), &st) == 0 && IdentityOf(st) == it->second->identity) {
        if (cached) *cached = true;
        return it->second;
      }
      cache_.erase(it);
    }
  }
  auto listing = ReadDirListing(hostDir, err);
  if (!listing) {
    // A fresh request can get here with the old entry still in the cache; after a failed read it
    // must not be served again.
    cache_.erase(hostDir);
    return nullptr;
  }
  // The cache is emptied whole at 256 directories instead of tracking which was used last.
  if (cache_.size() >= kCacheLimit) cache_.clear();
  cache_[hostDir] = listing;
  return listing;
}

void PosixDos::Invalidate(const std::string& hostDir) {
  cache_.erase(hostDir);
}

int PosixDos::Fail(const DosFailure& f) {
  // A failure without a critical error leaves an earlier one pending until TakeCriticalError
  // collects it.
  if (f.critical >= 0) critical_ = f.critical;
  return f.code;
}

int PosixDos::Fault(std::string_view call, std::string_view path) const {
  return faultHook_ ? faultHook_(call, path) : 0;
}

// Reading clears the error, so each is reported once. As 0 means nothing is pending, write
// protection is reported as 13.
uint8_t PosixDos::TakeCriticalError() {
  int c = critical_;
  critical_ = -1;
  if (c < 0) return 0;
  return c == criterr::kWriteProtect ? 13 : static_cast<uint8_t>(c);
}

// Walks the first `count` parts of a path as directories, from the root or the current directory.
DosFailure PosixDos::WalkDirectories(const DosPathParts& parts, size_t count, Resolved& out) {
  out.drive = parts.drive;
  const Drive& d = drives_[parts.drive];
  // An absolute path starts from the empty lists of a new Resolved, which mean the drive's root; a
  // relative one starts from that drive's own current directory.
  if (!parts.absolute) {
    RefreshCwdDos(parts.drive);
    out.hostParts = d.cwdHost;
    out.dosParts = d.cwdDos;
  }
  struct stat rootSt;
  // Checked before the walk because a path with no directory parts would otherwise never touch the
  // drive here.
  if (stat(d.root.c_str(), &rootSt) != 0 || !S_ISDIR(rootSt.st_mode)) {
    // A mapped drive whose directory is missing (an unmounted stick) is a drive not ready.
    return MapErrno(ENOMEDIUM, HostAccess::Read);
  }
  for (size_t i = 0; i < count; ++i) {
    const std::string& part = parts.parts[i];
    if (part == ".") continue;
    if (part == "..") {
      // Going above the root is an error, not a stay at the root: "\.." fails.
      if (out.hostParts.empty()) return {doserr::kPathNotFound, -1};
      out.hostParts.pop_back();
      out.dosParts.pop_back();
      continue;
    }
    if (HasWildcards(part)) return {doserr::kPathNotFound, -1};
    std::string dir = HostDirOf(parts.drive, out.hostParts);
    int err = 0;
    bool cached = false;
    auto listing = Listing(dir, false, err, &cached);
    if (!listing) {
      DosFailure f = MapErrno(err, HostAccess::Read);
      // A directory missing on the way is a bad path; "file not found" is kept for the last name.
      if (f.code == doserr::kFileNotFound) f.code = doserr::kPathNotFound;
      return f;
    }
    const ListedEntry* e = listing->Find(part);
    // Only a miss in a cached listing is tried again; one just read from the disk has nothing
    // newer to offer.
    if (!e && cached && listing->MayBeStale()) {
      // The directory may have changed within the clock tick of the cached read.
      listing = Listing(dir, true, err);
      e = listing ? listing->Find(part) : nullptr;
    }
    if (!e || !e->directory) return {doserr::kPathNotFound, -1};
    // The names go in as the listing has them, not as typed, so later host calls use the host's
    // own spelling.
    out.hostParts.push_back(e->hostName);
    out.dosParts.push_back(e->dosName);
  }
  out.hostDir = HostDirOf(parts.drive, out.hostParts);
  return {};
}

// Splits a path into the directory that holds its last name and the entry of that name. For
// "\SRC\MAIN.C" the walk covers SRC, and MAIN.C is then looked up in its listing. With
// Want::Parent a missing last name is no failure: `entry` just stays empty, as a caller about to
// create it needs.
DosFailure PosixDos::Resolve(std::string_view path, Want want, Resolved& out) {
  auto parts = SplitDosPath(path, current_);
  if (!parts || !drives_[parts->drive].mapped) return {doserr::kPathNotFound, -1};
  // A path ending in "." or ".." names a directory: walk it all, then step back to its parent.
  size_t count = parts->parts.empty() ? 0 : parts->parts.size() - 1;
  bool dotted = !parts->parts.empty() && (parts->parts.back() == "." || parts->parts.back() == "..");
  if (dotted) count = parts->parts.size();
  DosFailure f = WalkDirectories(*parts, count, out);
  if (f.code) return f;
  std::string name;
  if (dotted) {
    // The dots led to the root, which has no parent to step back to; an empty name marks it.
    if (out.hostParts.empty()) {
      out.name.clear();
      return {};
    }
    // "SUB\." thus comes out just like "SUB": the name SUB with its entry, in the parent's
    // listing.
    name = out.dosParts.back();
    out.hostParts.pop_back();
    out.dosParts.pop_back();
    out.hostDir = HostDirOf(out.drive, out.hostParts);
  } else if (!parts->parts.empty()) {
    name = parts->parts.back();
  }
  out.name = name;
  if (name.empty()) return {};
  int err = 0;
  bool cached = false;
  out.listing = Listing(out.hostDir, false, err, &cached);
  if (!out.listing) {
    DosFailure g = MapErrno(err, HostAccess::Read);
    if (g.code == doserr::kFileNotFound) g.code = doserr::kPathNotFound;
    return g;
  }
  // The name as given is tried first, its DOS form second. A pattern is never looked up, so it
  // passes with Want::Parent and fails with Want::Existing.
  const ListedEntry* e = HasWildcards(name) ? nullptr : out.listing->Find(name);
  if (!e && !HasWildcards(name)) {
    if (auto form = DosFormOfName(name)) e = out.listing->FindByDosName(*form);
  }
  // The second chance repeats both lookups on a fresh read, for a file made within the clock tick
  // of the cached one.
  if (!e && !HasWildcards(name) && cached && out.listing->MayBeStale()) {
    out.listing = Listing(out.hostDir, true, err);
    if (!out.listing) return {doserr::kPathNotFound, -1};
    e = out.listing->Find(name);
    if (!e) {
      if (auto form = DosFormOfName(name)) e = out.listing->FindByDosName(*form);
    }
  }
  // The entry is copied, so it stays valid apart from the listing it came from.
  if (e) out.entry = *e;
  if (!e && want == Want::Existing) return {doserr::kFileNotFound, -1};
  return {};
}

// --- drives and current directories ---

bool PosixDos::DriveExists(int drive) {
  return drive >= 0 && drive < 26 && drives_[drive].mapped;
}

// The process's working directory follows the current drive. A mapped drive is selected even when
// its directory cannot be entered; only an unmapped one returns false.
bool PosixDos::SetCurrentDrive(int drive) {
  if (!DriveExists(drive)) return false;
  current_ = drive;
  Drive& d = drives_[drive];
  if (chdir(HostDirOf(drive, d.cwdHost).c_str()) != 0) {
    // Its current directory went away meanwhile: DOS would find itself at the root.
    d.cwdHost.clear();
    d.cwdDos.clear();
    if (chdir(d.root.c_str()) != 0) {
      // Not ready; the next call on the drive says so.
    }
  }
  return true;
}

int PosixDos::GetCurrentDir(int drive, std::string& dir) {
  // A negative number asks for the current drive.
  if (drive < 0) drive = current_;
  if (!DriveExists(drive)) return doserr::kInvalidDrive;
  RefreshCwdDos(drive);
  dir = JoinDosPath(drive, drives_[drive].cwdDos);
  return doserr::kOk;
}

// Every check and the host chdir come before the new directory is recorded, so a failure leaves
// the old one in force. On a drive that is not current the directory is only recorded;
// SetCurrentDrive enters it later.
int PosixDos::ChangeDir(std::string_view path) {
  if (int err = Fault("chdir", path)) {
    DosFailure f = MapErrno(err, HostAccess::Read);
    if (f.code == doserr::kFileNotFound) f.code = doserr::kPathNotFound;
    return Fail(f);
  }
  Resolved r;
  DosFailure f = Resolve(path, Want::Existing, r);
  if (f.code == doserr::kFileNotFound) f.code = doserr::kPathNotFound;
  if (f.code) return Fail(f);
  // Resolve leaves the last name out of the parts, so the target itself is added here; the root
  // has nothing to add.
  if (!r.IsRoot()) {
    if (!r.entry->directory) return doserr::kPathNotFound;
    r.hostParts.push_back(r.entry->hostName);
    r.dosParts.push_back(r.entry->dosName);
  }
  if (JoinDosPath(r.drive, r.dosParts).size() > kMaxDosPath) return doserr::kPathNotFound;
  // errno has to be read before another call can change it.
  if (r.drive == current_ && chdir(HostDirOf(r.drive, r.hostParts).c_str()) != 0) {
    DosFailure g = MapErrno(errno, HostAccess::Read);
    if (g.code == doserr::kFileNotFound) g.code = doserr::kPathNotFound;
    return Fail(g);
  }
  drives_[r.drive].cwdHost = std::move(r.hostParts);
  drives_[r.drive].cwdDos = std::move(r.dosParts);
  return doserr::kOk;
}

// --- listed names ---

PosixDos::ListedNames& PosixDos::ListedIn(const std::string& hostDir) {
  auto it = listed_.find(hostDir);
  if (it == listed_.end()) {
    // The directory listed first goes first, however recently it was used. Raising the counter
    // tells a search that holds on to its table that the table may be gone.
    if (listedOrder_.size() >= kListedDirLimit) {
      listed_.erase(listedOrder_.front());
      listedOrder_.pop_front();
      ++listedForgotten_;
    }
    listedOrder_.push_back(hostDir);
    it = listed_.emplace(hostDir, ListedNames()).first;
  }
  return it->second;
}

void PosixDos::Forget(const std::string& hostDir, const std::string& dosName) {
  auto it = listed_.find(hostDir);
  // Only the name goes. The directory's own table stays, so listed_ and listedOrder_ keep naming
  // the same directories.
  if (it != listed_.end()) it->second.erase(dosName);
}

void PosixDos::Relisted(const std::string& hostDir, const std::string& dosName, const std::string& hostName,
                        const struct stat& st) {
  auto dir = listed_.find(hostDir);
  if (dir == listed_.end()) return;
  auto it = dir->second.find(dosName);
  // When the DOS name was listed for another host file, its record stays, and StillListed can
  // still notice the difference.
  if (it != dir->second.end() && it->second.hostName == hostName)
    it->second = {st.st_dev, st.st_ino, hostName};
}

// Searches by host name because more than one DOS name may have been listed for the same file.
void PosixDos::RelistedHost(const std::string& hostDir, const std::string& hostName, const struct stat& st) {
  auto dir = listed_.find(hostDir);
  if (dir == listed_.end()) return;
  for (auto& [dosName, rec] : dir->second)
    if (rec.hostName == hostName) rec = {st.st_dev, st.st_ino, hostName};
}

// False only when the name was listed and now leads elsewhere: if LONGNA~1 was listed for
// "longname1" and now resolves to "longname2", acting on it would hit the wrong file. A name never
// listed passes, as there is nothing to compare.
bool PosixDos::StillListed(const Resolved& r) {
  if (!r.entry) return true;
  auto dir = listed_.find(r.hostDir);
  if (dir == listed_.end()) return true;
  auto it = dir->second.find(r.entry->dosName);
  if (it == dir->second.end()) return true;
  struct stat st;
  if (stat(r.HostPathOf().c_str(), &st) != 0) return true;  // the call itself will fail
  return it->second.hostName == r.entry->hostName && it->second.dev == st.st_dev &&
         it->second.ino == st.st_ino;
}

std::unique_ptr<Dos> MakePosixDos(const PosixDosOptions& options) {
  return std::make_unique<PosixDos>(options);
}

}  // namespace pl
