// PosixDos: the directory search (FindFirst/FindNext).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos/dos_names.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/dos_time.h"
#include "platform/dos/host_attr.h"
#include "platform/dos/posix_dos.h"
#include "platform/dos/wildcard.h"

namespace pl {
namespace {

constexpr uint8_t kMaskedBits = attr::kHidden | attr::kSystem | attr::kDirectory;

struct SearchState {
  std::shared_ptr<DirListing> listing;
  std::string hostDir;
  std::string parentHostDir;  // for ".."
  DosPattern pattern;
  uint8_t mask = 0;
  int dotsLeft = 0;  // 2: "." and ".." still to come, 1: "..", 0: none
  size_t next = 0;
  const ListedEntry* only = nullptr;  // a plain name: just this entry
  bool onlyDone = false;
  // The directory held open: each entry is looked at through it, without walking its path again
  // (none, or -1: it could not be opened, and entries are looked at by their paths).
  std::shared_ptr<const HostDirFd> dir;
  int DirFd() const { return dir ? dir->fd : -1; }
};

void FillRecord(SearchRec& rec, uint8_t attrByte, const struct stat& st, const std::string& name) {
  DosDateTime dt = PackDosTime(st.st_mtim.tv_sec);
  rec.attr = attrByte;
  rec.time = dt.time;
  rec.date = dt.date;
  rec.size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
  rec.name = name;
}

bool MaskAdmits(uint8_t attrByte, uint8_t mask) {
  return (attrByte & kMaskedBits & ~mask) == 0;
}

}  // namespace

int PosixDos::FindFirst(std::string_view pattern, uint8_t attrMask, SearchRec& rec) {
  rec.state.reset();
  if (int err = Fault("findfirst", pattern)) {
    DosFailure f = MapErrno(err, HostAccess::Read);
    if (f.critical >= 0) critical_ = f.critical;
    return SearchErrorCode(f);
  }
  auto parts = SplitDosPath(pattern, current_);
  if (!parts) return doserr::kPathNotFound;
  if (!drives_[parts->drive].mapped) {
    // No such drive: the search fails as on a drive that is not ready.
    critical_ = criterr::kDriveNotReady;
    return doserr::kCriticalBase + criterr::kDriveNotReady;
  }
  // "C:\WORK\" and "C:" name a directory and no file in it.
  bool noName = pattern.empty() || pattern.back() == '\\' || pattern.back() == '/' || pattern.back() == ':' ||
                parts->parts.empty();
  size_t count = noName ? parts->parts.size() : parts->parts.size() - 1;
  std::string name = noName ? std::string() : parts->parts.back();
  Resolved r;
  DosFailure f = WalkDirectories(*parts, count, r);
  if (f.code) {
    if (f.critical >= 0) critical_ = f.critical;
    return SearchErrorCode(f);
  }
  int err = 0;
  auto listing = Listing(r.hostDir, true, err);
  if (!listing) {
    DosFailure g = MapErrno(err, HostAccess::Read);
    if (g.critical >= 0) critical_ = g.critical;
    return SearchErrorCode(g);
  }
  if (noName) return doserr::kNoMoreFiles;
  std::string parentHostDir;
  if (!r.hostParts.empty()) {
    auto up = r.hostParts;
    up.pop_back();
    parentHostDir = HostDirOf(r.drive, up);
  }
  return SearchListing(listing, r.hostDir, r.hostParts.empty() ? nullptr : &parentHostDir, nullptr, name,
                       attrMask, rec);
}

int PosixDos::SearchListing(const std::shared_ptr<DirListing>& listing, const std::string& hostDir,
                            const std::string* parentHostDir, std::shared_ptr<const HostDirFd> dir,
                            std::string_view name, uint8_t attrMask, SearchRec& rec) {
  rec.state.reset();
  if (attrMask == attr::kVolumeId) return doserr::kNoMoreFiles;
  auto state = std::make_shared<SearchState>();
  state->listing = listing;
  state->hostDir = hostDir;
  state->mask = attrMask;
  state->pattern = ParseDosPattern(name);
  if (parentHostDir && (attrMask & attr::kDirectory)) {
    state->dotsLeft = 2;
    state->parentHostDir = *parentHostDir;
  }
  if (!state->pattern.wild && name != "." && name != "..") {
    // A plain name: the one entry it stands for, found as any other path names it.
    state->dotsLeft = 0;
    state->only = listing->Find(name);
    if (!state->only) {
      if (auto form = DosFormOfName(name)) state->only = listing->FindByDosName(*form);
    }
    if (!state->only) return doserr::kFileNotFound;
  }
  state->dir = dir ? std::move(dir) : std::make_shared<const HostDirFd>(open(hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  rec.state = state;
  int result = FindNext(rec);
  if (result == doserr::kNoMoreFiles && !state->pattern.wild) return doserr::kFileNotFound;
  return result;
}

int PosixDos::FindNext(SearchRec& rec) {
  auto state = std::static_pointer_cast<SearchState>(rec.state);
  if (!state) return doserr::kNoMoreFiles;
  if (int err = Fault("findnext", {})) {
    DosFailure f = MapErrno(err, HostAccess::Read);
    if (f.critical >= 0) critical_ = f.critical;
    return SearchErrorCode(f);
  }
  while (state->dotsLeft > 0) {
    bool self = state->dotsLeft == 2;
    --state->dotsLeft;
    const char* name = self ? "." : "..";
    if (!MatchDosPattern(state->pattern, name)) continue;
    struct stat st;
    if (stat((self ? state->hostDir : state->parentHostDir).c_str(), &st) != 0) continue;
    FillRecord(rec, attr::kDirectory, st, name);
    return doserr::kOk;
  }
  const auto& entries = state->listing->entries;
  while (true) {
    const ListedEntry* e = nullptr;
    if (state->only) {
      if (state->onlyDone) break;
      state->onlyDone = true;
      e = state->only;
    } else {
      if (state->next >= entries.size()) break;
      e = &entries[state->next++];
      if (!MatchDosPattern(state->pattern, e->dosName)) continue;
    }
    struct stat st;
    const int fd = state->DirFd();
    const int looked = fd >= 0 ? fstatat(fd, e->hostName.c_str(), &st, 0)
                               : stat(JoinHost(state->hostDir, e->hostName).c_str(), &st);
    // Gone since the read, or no longer a file or directory: DOS never saw it.
    if (looked != 0 || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))) continue;
    uint8_t a = fd >= 0 ? DosAttrOfAt(fd, e->hostName.c_str(), state->hostDir, st, e->hidden)
                        : DosAttrOf(JoinHost(state->hostDir, e->hostName), st, e->hidden);
    if (!MaskAdmits(a, state->mask)) continue;
    FillRecord(rec, a, st, e->dosName);
    Remember(state->hostDir, e->dosName, st, e->hostName);
    return doserr::kOk;
  }
  return doserr::kNoMoreFiles;
}

}  // namespace pl
