// PosixDos: the directory search (FindFirst/FindNext).
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/dos/dos_names.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/dos_time.h"
#include "platform/dos/host_attr.h"
#include "platform/dos/posix_dos.h"
#include "platform/dos/wildcard.h"

namespace pl {
namespace {

// Entries with these bits appear only when the search mask has the same bits. Other attributes,
// such as read-only, never keep an entry out.
constexpr uint8_t kMaskedBits = attr::kHidden | attr::kSystem | attr::kDirectory;

// What a search saw of one entry when it looked at it.
struct Looked {
  bool present = false;  // a file or directory at that moment
  bool directory = false;
  uint8_t attr = 0;
  uint64_t size = 0;
  time_t mtime = 0;
  dev_t dev = 0;
  ino_t ino = 0;
};

// The entry as it is now, through the directory held open (fd >= 0) or by its path.
Looked LookAt(int fd, const std::string& hostDir, const ListedEntry& e) {
  Looked l;
  struct stat st;
  const int looked = fd >= 0 ? fstatat(fd, e.hostName.c_str(), &st, 0) : stat(JoinHost(hostDir, e.hostName).c_str(), &st);
  // Gone since the read, or no longer a file or directory: DOS never saw it.
  if (looked != 0 || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))) return l;
  l.present = true;
  l.directory = S_ISDIR(st.st_mode);
  l.attr = fd >= 0 ? DosAttrOfAt(fd, e.hostName.c_str(), hostDir, st, e.hidden)
                   : DosAttrOf(JoinHost(hostDir, e.hostName), st, e.hidden);
  l.size = l.directory ? 0 : static_cast<uint64_t>(st.st_size);
  l.mtime = st.st_mtim.tv_sec;
  l.dev = st.st_dev;
  l.ino = st.st_ino;
  return l;
}

// A search of many entries, once it goes on past its first result, looks at all the others at
// once, on several threads: each look is two calls that wait on the file system, and a large
// directory would otherwise spend most of its listing there. Below this many entries one thread
// looks at each as the search reaches it.
constexpr size_t kLookAheadFrom = 256;
constexpr size_t kLooksPerThread = 128;  // fewer, and a thread costs more than it saves
constexpr size_t kMaxLookers = 12;
constexpr size_t kLooksPerChunk = 64;

// Runs look(i) for every i below count, on up to kMaxLookers threads (this one among them).
// The helper threads take no signals: those stay with the program's own thread. A look that
// fails with an exception (memory ran out) stops its thread; this one does what was left once the
// others are done, so that the exception comes where the program handles it.
template <class Look>
void LookInParallel(size_t count, Look look) {
  std::atomic<size_t> next{0};
  std::vector<char> done(count, 0);
  auto work = [&]() noexcept {
    try {
      for (;;) {
        const size_t from = next.fetch_add(kLooksPerChunk, std::memory_order_relaxed);
        if (from >= count) return;
        const size_t to = std::min(count, from + kLooksPerChunk);
        for (size_t i = from; i < to; ++i) {
          look(i);
          done[i] = 1;
        }
      }
    } catch (...) {
    }
  };
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const size_t threads = std::min({static_cast<size_t>(cores), kMaxLookers, count / kLooksPerThread});
  std::vector<std::thread> helpers;
  if (threads > 1) {
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &old);
    try {
      for (size_t t = 1; t < threads; ++t) helpers.emplace_back(work);
    } catch (const std::system_error&) {
      // No more threads to be had: those started and this one share the work.
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
  }
  work();
  for (auto& h : helpers) h.join();
  for (size_t i = 0; i < count; ++i)
    if (!done[i]) look(i);
}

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
  // A search of many entries: the entries its pattern matches (after its first result) and what was
  // seen of each, looked at when it went on from there; `next` counts through them.
  std::vector<uint32_t> matched;
  std::vector<Looked> looked;
  bool lookAheadDue = false;  // many entries: the first FindNext after the first result looks ahead
  bool lookedAhead = false;
  // Where the directory's listed names are kept, while no other directory pushed it out.
  PosixDos::ListedNames* listed = nullptr;
  uint64_t listedForgotten = 0;
};

void FillRecord(SearchRec& rec, uint8_t attrByte, time_t mtime, uint64_t size, const std::string& name) {
  DosDateTime dt = PackDosTime(mtime);
  rec.attr = attrByte;
  rec.time = dt.time;
  rec.date = dt.date;
  rec.size = size;
  rec.name = name;
}

void FillRecord(SearchRec& rec, uint8_t attrByte, const struct stat& st, const std::string& name) {
  FillRecord(rec, attrByte, st.st_mtim.tv_sec, S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size), name);
}

// Looks at every entry from `next` on that the search's pattern matches, at once. A search that is
// only begun (to tell whether a name or a directory is there) looks at one entry alone.
void LookAhead(SearchState& state) {
  state.lookAheadDue = false;
  const auto& entries = state.listing->entries;
  for (size_t i = state.next; i < entries.size(); ++i)
    if (MatchDosPattern(state.pattern, entries[i].dosName)) state.matched.push_back(static_cast<uint32_t>(i));
  state.lookedAhead = true;
  state.next = 0;
  state.looked.resize(state.matched.size());
  LookInParallel(state.matched.size(), [&](size_t i) {
    state.looked[i] = LookAt(state.DirFd(), state.hostDir, entries[state.matched[i]]);
  });
}

// A hidden directory needs both bits: with only kDirectory in the mask, kHidden is left over and
// the entry is refused.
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
  state->lookAheadDue = state->DirFd() >= 0 && !state->only && listing->entries.size() >= kLookAheadFrom;
  if (result == doserr::kNoMoreFiles && !state->pattern.wild) return doserr::kFileNotFound;
  return result;
}

int PosixDos::FindNext(SearchRec& rec) {
  auto* state = static_cast<SearchState*>(rec.state.get());  // rec holds it for the call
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
  if (state->lookAheadDue) {
    LookAhead(*state);
    ListedNames& listed = ListedIn(state->hostDir);
    listed.reserve(listed.size() + state->matched.size());
  }
  const auto& entries = state->listing->entries;
  while (true) {
    const ListedEntry* e = nullptr;
    Looked l;
    if (state->lookedAhead) {
      if (state->next >= state->matched.size()) break;
      e = &entries[state->matched[state->next]];
      l = state->looked[state->next++];
    } else {
      if (state->only) {
        if (state->onlyDone) break;
        state->onlyDone = true;
        e = state->only;
      } else {
        if (state->next >= entries.size()) break;
        e = &entries[state->next++];
        if (!MatchDosPattern(state->pattern, e->dosName)) continue;
      }
      l = LookAt(state->DirFd(), state->hostDir, *e);
    }
    if (!l.present || !MaskAdmits(l.attr, state->mask)) continue;
    FillRecord(rec, l.attr, l.mtime, l.size, e->dosName);
    if (!state->listed || state->listedForgotten != listedForgotten_) {
      state->listed = &ListedIn(state->hostDir);
      state->listedForgotten = listedForgotten_;
    }
    (*state->listed)[e->dosName] = {l.dev, l.ino, e->hostName};
    return doserr::kOk;
  }
  return doserr::kNoMoreFiles;
}

}  // namespace pl
