// DOS paths, wildcards and the search for files.
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <unordered_map>

#include "platform/dos/dir_listing.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/dos_time.h"
#include "platform/dos/host_attr.h"
#include "platform/dos/wildcard.h"
#include "standins/shared/standin.h"

namespace pl::standin {

// Folds each run of backslashes into one, also at the start: "C:\\A\\\B" becomes "C:\A\B". Forward
// slashes stay as they are.
std::string CleanDosPath(std::string_view dosPath) {
  std::string out;
  for (char c : dosPath)
    if (c != '\\' || out.empty() || out.back() != '\\') out += c;
  return out;
}

// A path whose name does not exist yet still gets an answer, so a caller can create the file
// there; nullopt comes back only for an empty path or one that HostPath cannot map.
std::optional<std::string> HostPathOf(Call& call, std::string_view dosPath) {
  if (dosPath.empty()) return std::nullopt;
  auto host = call.dos().HostPath(CleanDosPath(dosPath));
  struct stat st;
  if (!host || lstat(host->c_str(), &st) == 0) return host;
  // A link that leads nowhere (or round in a loop) is in no directory search, yet it holds the
  // name: it is what the name means, so that nothing is written beside it under another case.
  size_t slash = host->rfind('/');
  if (slash == std::string::npos) return host;
  std::string dir = slash == 0 ? "/" : host->substr(0, slash);
  std::string name = host->substr(slash + 1);
  DIR* d = opendir(dir.c_str());
  if (!d) return host;
  std::optional<std::string> link;
  while (dirent* e = readdir(d)) {
    if (!SameText(e->d_name, name)) continue;
    std::string path = dir + "/" + e->d_name;
    // Only a link that is there itself (lstat) but whose target is not (stat) is taken; other
    // entries with a like name are passed over.
    if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && stat(path.c_str(), &st) != 0) {
      link = path;
      break;
    }
  }
  closedir(d);
  return link ? link : host;
}

// A relative TMPDIR is ignored, since its meaning would change with the current directory.
std::string TempRoot() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp && tmp[0] == '/' ? tmp : "/tmp";
}

// Gives a directory that can be opened in each case: "a.zip" gives ".", "/a.zip" gives "/",
// "/x/a.zip" gives "/x".
std::string HostDirOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The pairs are applied in order, each to the whole text, so a file's path must come before its
// directory's, or the shorter one would break up the longer.
std::string ReplaceHostPaths(std::string text, const std::vector<std::pair<std::string, std::string>>& hostToDos) {
  for (const auto& [host, shown] : hostToDos) {
    // An empty host text would match at each position, so it is skipped. The search goes on behind
    // the inserted text, so a replacement that contains the host text cannot loop.
    for (size_t at = text.find(host); !host.empty() && at != std::string::npos; at = text.find(host, at)) {
      text.replace(at, host.size(), shown);
      at += shown.size();
    }
  }
  return text;
}

// Returns an empty string on success, else the error text. An existing `to` is left alone.
std::string MoveNoReplace(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
  // Only these two errors mean that the flag is not supported; another one, such as EEXIST, is the
  // real answer and must not lead to a second try.
  if (errno != EINVAL && errno != ENOSYS) return std::strerror(errno);
  // A file system without the flag: a new link fails on an existing name, as the rename should.
  if (link(from.c_str(), to.c_str()) != 0) return std::strerror(errno);
  unlink(from.c_str());
  return {};
}

std::string InDosTerms(const Call& call, std::string text, std::string_view dosPath, const std::string& hostPath) {
  std::string dos = CleanDosPath(dosPath);
  std::string dosDir(DosDirectoryPart(dos));
  if (dosDir.empty()) call.tool.dos->GetCurrentDir(-1, dosDir);
  // The root "C:\" is three characters long and keeps its backslash; "C:\DOS\" becomes "C:\DOS",
  // to match hostDir, which has no slash at its end.
  if (dosDir.size() > 3 && dosDir.back() == '\\') dosDir.pop_back();
  size_t slash = hostPath.rfind('/');
  // Without a slash, or for a file in the host's root, this is empty, and ReplaceHostPaths skips
  // the pair.
  std::string hostDir = slash == std::string::npos ? "" : hostPath.substr(0, slash);
  return ReplaceHostPaths(std::move(text), {{hostPath, dos}, {hostDir, dosDir}});
}

// A colon ends the directory part too: "C:A.ZIP" gives "A.ZIP", and "C:\DOS\" gives an empty name.
// The result points into the argument, which must outlive it.
std::string_view DosFileName(std::string_view dosPath) {
  size_t cut = dosPath.find_last_of("\\/:");
  return cut == std::string_view::npos ? dosPath : dosPath.substr(cut + 1);
}

// Keeps the final separator, so that this part and DosFileName joined give the path back.
std::string_view DosDirectoryPart(std::string_view dosPath) {
  return dosPath.substr(0, dosPath.size() - DosFileName(dosPath).size());
}

// Only a dot in the file name counts: "C:\A.B\GAMES" gets the extension, "GAMES." does not. `ext`
// brings its own dot.
std::string WithDefaultExtension(std::string_view dosPath, std::string_view ext) {
  std::string out(dosPath);
  if (DosFileName(dosPath).find('.') == std::string_view::npos) out += ext;
  return out;
}

bool MatchesWildcard(std::string_view pattern, std::string_view dosName) {
  return MatchDosPattern(ParseDosPattern(pattern), dosName);
}

// A file of a directory as it was looked at: a regular file (links followed) and its attributes.
struct Looked {
  bool regular = false;
  struct stat st {};
  uint8_t attr = 0;
};

// `looked` is keyed by the addresses of entries in `listing`, so the listing must stay unchanged
// as long as this lives.
struct FileSearch::Directory {
  std::string hostDir;
  int fd = -1;
  // Null when the directory could not be mapped, opened or read; users check it before EntryOf.
  std::shared_ptr<DirListing> listing;
  std::unordered_map<const ListedEntry*, Looked> looked;  // by LookAhead
  ~Directory() {
    if (fd >= 0) close(fd);
  }
};

namespace {

Looked LookAt(int dirFd, const std::string& hostDir, const ListedEntry& e) {
  Looked l;
  l.regular = fstatat(dirFd, e.hostName.c_str(), &l.st, 0) == 0 && S_ISREG(l.st.st_mode);
  if (l.regular) l.attr = DosAttrOfAt(dirFd, e.hostName.c_str(), hostDir, l.st, e.hidden);
  return l;
}

// Files looked at ahead are shared out to a thread for each this many, up to a few threads.
constexpr size_t kLooksAThread = 256;
constexpr unsigned kMostLookers = 4;

}  // namespace

FileSearch::FileSearch(Call& call) : call_(call) {}
FileSearch::~FileSearch() = default;

// Each spelling of a directory is read once and then answered from memory, failures included, so
// files made later are not seen by this search. The pointer stays good while dirs_ grows, because
// each Directory has its own allocation.
FileSearch::Directory* FileSearch::DirectoryOf(const std::string& dosDir) {
  for (auto& [name, dir] : dirs_)
    if (name == dosDir) return dir.get();
  auto dir = std::make_unique<Directory>();
  if (auto host = call_.dos().HostPath(dosDir.empty() ? "." : dosDir)) {
    dir->hostDir = *host;
    dir->fd = open(host->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int err = 0;
    if (dir->fd >= 0) dir->listing = ReadDirListingAt(dir->fd, ".", err);
  }
  dirs_.emplace_back(dosDir, std::move(dir));
  return dirs_.back().second.get();
}

std::vector<FoundFile> FileSearch::Find(std::string_view dosPattern, bool hiddenToo) {
  std::vector<FoundFile> out;
  std::string pattern = CleanDosPath(dosPattern);
  std::string dosDir(DosDirectoryPart(pattern));
  std::string name(DosFileName(pattern));
  if (name.empty() || name == "." || name == "..") return out;
  Directory* dir = DirectoryOf(dosDir);
  if (!dir->listing) return out;
  const uint8_t masked = attr::kHidden | attr::kSystem | attr::kDirectory;
  const uint8_t admitted = hiddenToo ? attr::kHidden | attr::kSystem : 0;
  auto take = [&](const ListedEntry& e) {
    if (e.directory) return;
    auto ahead = dir->looked.find(&e);
    // A result of LookAhead is used as it stands; without one the file is looked at now.
    const Looked l = ahead != dir->looked.end() ? ahead->second : LookAt(dir->fd, dir->hostDir, e);
    // Gone since the read, or no longer a regular file: not found.
    if (!l.regular) return;
    const struct stat& st = l.st;
    const uint8_t a = l.attr;
    // Hidden and system files pass only with hiddenToo; the directory bit is never admitted.
    if ((a & masked & ~admitted) != 0) return;
    std::string host = dir->hostDir + (dir->hostDir.ends_with('/') ? "" : "/") + e.hostName;
    DosDateTime when = PackDosTime(st.st_mtim.tv_sec);
    out.push_back({e.dosName, dosDir + e.dosName, std::move(host), a, when.time, when.date,
                   static_cast<uint64_t>(st.st_size), st.st_dev, st.st_ino, st.st_mtim});
  };
  if (!HasWildcards(name)) {
    // A plain name: the one entry it stands for, as any path names it.
    if (const ListedEntry* e = EntryOf(dir, name)) take(*e);
    return out;
  }
  const DosPattern parsed = ParseDosPattern(name);
  for (const ListedEntry& e : dir->listing->entries)
    if (MatchDosPattern(parsed, e.dosName)) take(e);
  return out;
}

bool FileSearch::IsDirectory(std::string_view dosPath) {
  std::string path = CleanDosPath(dosPath);
  std::string name(DosFileName(path));
  // The listing cannot answer for these names, such as the empty one of "C:\", so the host is
  // asked directly.
  if (name.empty() || name == "." || name == ".." || HasWildcards(name)) {
    auto host = HostPathOf(call_, path);
    struct stat st;
    return host && stat(host->c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  }
  Directory* dir = DirectoryOf(std::string(DosDirectoryPart(path)));
  if (!dir->listing) return false;
  const ListedEntry* e = EntryOf(dir, name);
  return e && e->directory;
}

// The name as given wins over its DOS form. The directory's listing must not be null.
const ListedEntry* FileSearch::EntryOf(Directory* dir, const std::string& name) {
  const ListedEntry* e = dir->listing->Find(name);
  if (!e) {
    if (auto form = DosFormOfName(name)) e = dir->listing->FindByDosName(*form);
  }
  return e;
}

// All or nothing: the first path that is no plain, listed file gives false, and `out` may then
// hold only part of the list. It goes by the listing alone and looks at no file.
bool FileSearch::ListedFiles(const std::vector<std::string>& dosPaths, bool hiddenToo, std::vector<Listed>& out) {
  out.clear();
  out.reserve(dosPaths.size());
  for (const auto& dosPath : dosPaths) {
    std::string path = CleanDosPath(dosPath);
    std::string name(DosFileName(path));
    if (name.empty() || name == "." || name == ".." || HasWildcards(name)) return false;
    std::string dosDir(DosDirectoryPart(path));
    Directory* dir = DirectoryOf(dosDir);
    if (!dir->listing) return false;
    const ListedEntry* e = EntryOf(dir, name);
    if (!e || e->directory || (e->hidden && !hiddenToo)) return false;
    out.push_back({e->hostName, dir->hostDir + (dir->hostDir.ends_with('/') ? "" : "/") + e->hostName,
                   dosDir + e->dosName});
  }
  return true;
}

void FileSearch::LookAhead(const std::vector<std::string>& dosPaths) {
  std::vector<std::pair<Directory*, const ListedEntry*>> files;
  for (const auto& dosPath : dosPaths) {
    std::string path = CleanDosPath(dosPath);
    std::string name(DosFileName(path));
    if (name.empty() || name == "." || name == ".." || HasWildcards(name)) continue;
    Directory* dir = DirectoryOf(std::string(DosDirectoryPart(path)));
    if (!dir->listing) continue;
    const ListedEntry* e = EntryOf(dir, name);
    // The emplace also sorts out duplicates: a file named twice, or looked at earlier, is not
    // queued again.
    if (e && !e->directory && dir->looked.emplace(e, Looked{}).second) files.emplace_back(dir, e);
  }
  // Sized beforehand, so that each thread writes only its own slots and needs no lock.
  std::vector<Looked> found(files.size());
  auto lookRun = [&](size_t from, size_t to) {
    for (size_t k = from; k < to; ++k) found[k] = LookAt(files[k].first->fd, files[k].first->hostDir, *files[k].second);
  };
  // The first alone: whatever the attribute call learns of the host, it learns before the threads.
  lookRun(0, std::min<size_t>(1, files.size()));
  const size_t rest = files.size() > 1 ? files.size() - 1 : 0;
  InRuns(rest, kLooksAThread, kMostLookers, [&](size_t from, size_t to) { lookRun(1 + from, 1 + to); });
  // The maps are filled on the calling thread, after InRuns has joined its helpers.
  for (size_t k = 0; k < files.size(); ++k) files[k].first->looked[files[k].second] = found[k];
}

// Splits 0 to count into adjoining runs: 1000 items at 256 a thread, with at least three threads
// allowed, give 3 threads and the runs 0-334, 334-668 and 668-1000. `run` is called from several
// threads at once, and perThread must not be zero.
void InRuns(size_t count, size_t perThread, unsigned most, const std::function<void(size_t from, size_t to)>& run) {
  // hardware_concurrency may return 0; the inner max keeps the upper bound of the clamp at 1 or
  // more.
  const size_t threads =
      std::clamp<size_t>(count / perThread, 1, std::max(1u, std::min(most, std::thread::hardware_concurrency())));
  std::vector<std::jthread> helpers;
  const size_t each = (count + threads - 1) / threads;
  for (size_t t = 1; t < threads; ++t)
    helpers.emplace_back([&run, from = std::min(count, t * each), to = std::min(count, (t + 1) * each)] { run(from, to); });
  // The caller does the first run itself, even an empty one when count is 0. The helpers are
  // joined as the vector goes away, so `run` outlives their use of it.
  run(0, std::min(count, each));
}

// Reads the directory anew on each call; for many patterns, one FileSearch kept by the caller
// reads it once.
std::vector<FoundFile> FindFiles(Call& call, std::string_view dosPattern, bool hiddenToo) {
  return FileSearch(call).Find(dosPattern, hiddenToo);
}

}  // namespace pl::standin
