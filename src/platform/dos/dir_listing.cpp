/*
 * Reads a host directory with getdents64, has AssignDosNames give its entries DOS names, and
 * answers lookups by DOS or host name. A read records the directory's identity and the time first,
 * then fills the entries and drops old indexes. Lookups in listings above kScannedEntries build
 * hash tables on first use, and these hold positions in the entry vector, so Index() has to follow
 * a change to that vector.
 */
#include "platform/dos/dir_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/dos/dos_names.h"
#include "platform/text.h"

namespace pl {

bool DirListing::Identity::operator==(const Identity& o) const {
  return dev == o.dev && ino == o.ino && mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec &&
         ctime.tv_sec == o.ctime.tv_sec && ctime.tv_nsec == o.ctime.tv_nsec;
}

// Whole seconds are compared: a directory changed at 100 and read at 102 may be stale, one read at
// 103 is not. A time stamp in the future gives a negative difference and also counts as stale.
bool DirListing::MayBeStale() const {
  // Three seconds covers the coarsest clocks of file systems (two seconds on FAT).
  return readTime.tv_sec - identity.mtime.tv_sec < 3 || readTime.tv_sec - identity.ctime.tv_sec < 3;
}

DirListing::Identity IdentityOf(const struct stat& st) {
  return {st.st_dev, st.st_ino, st.st_mtim, st.st_ctim};
}

uint32_t EntryIndex::Hash(std::string_view key) {
  return static_cast<uint32_t>(std::hash<std::string_view>()(key));
}

// An open-addressing table: the high half of a slot is the hash, the low half the entry's position
// plus one, so that 0 can mean empty. The capacity is a power of two for the mask and at least
// twice the entry count (20 entries get 64 slots), so a probe always meets an empty slot and ends.
void EntryIndex::Build(const std::vector<ListedEntry>& entries, Field name) {
  name_ = name;
  size_t capacity = 16;
  while (capacity < entries.size() * 2) capacity *= 2;
  slots_.assign(capacity, 0);
  const size_t mask = capacity - 1;
  for (size_t i = 0; i < entries.size(); ++i) {
    const std::string& key = entries[i].*name;
    const uint32_t hash = Hash(key);
    size_t at = hash & mask;
    bool taken = false;
    for (; slots_[at] != 0; at = (at + 1) & mask) {
      if (static_cast<uint32_t>(slots_[at] >> 32) == hash && entries[(slots_[at] & 0xFFFFFFFFu) - 1].*name == key) {
        taken = true;  // the first entry of a name keeps it
        break;
      }
    }
    if (!taken) slots_[at] = static_cast<uint64_t>(hash) << 32 | (i + 1);
  }
}

// The entries must be the ones given to Build, since slots hold only positions. The stored hash is
// compared first, which spares most string comparisons.
const ListedEntry* EntryIndex::Find(const std::vector<ListedEntry>& entries, std::string_view key) const {
  if (slots_.empty()) return nullptr;
  const uint32_t hash = Hash(key);
  const size_t mask = slots_.size() - 1;
  for (size_t at = hash & mask; slots_[at] != 0; at = (at + 1) & mask) {
    const ListedEntry& e = entries[(slots_[at] & 0xFFFFFFFFu) - 1];
    if (static_cast<uint32_t>(slots_[at] >> 32) == hash && e.*name_ == key) return &e;
  }
  return nullptr;
}

void EntryIndex::Clear() {
  slots_.clear();
}

void DirListing::Index() {
  indexed_ = false;
  byDos_.Clear();
  byHost_.Clear();
  byHostUpper_.clear();
}

void DirListing::BuildIndex() const {
  indexed_ = true;
  byDos_.Build(entries, &ListedEntry::dosName);
  byHost_.Build(entries, &ListedEntry::hostName);
}

const ListedEntry* DirListing::FindByDosName(std::string_view name) const {
  const std::string upper = UpperCase(name);
  if (entries.size() <= kScannedEntries) {
    for (const ListedEntry& e : entries)
      if (e.dosName == upper) return &e;
    return nullptr;
  }
  if (!indexed_) BuildIndex();
  return byDos_.Find(entries, upper);
}

const ListedEntry* DirListing::FindByHostName(std::string_view hostName) const {
  if (entries.size() <= kScannedEntries) {
    for (const ListedEntry& e : entries)
      if (e.hostName == hostName) return &e;
    return nullptr;
  }
  if (!indexed_) BuildIndex();
  return byHost_.Find(entries, hostName);
}

// The order decides between rival matches: DOS name, then exact host name, then host name in any
// case.
const ListedEntry* DirListing::Find(std::string_view name) const {
  if (const ListedEntry* e = FindByDosName(name)) return e;
  if (const ListedEntry* e = FindByHostName(name)) return e;
  // A valid DOS name in any case is a DOS name already looked for: a host file of that name claims it.
  if (IsValidDosName(name)) return nullptr;
  // Built separately from the two hash tables, on the first lookup that gets this far; an empty
  // map means not built yet.
  if (byHostUpper_.empty() && !entries.empty()) {
    for (size_t i = 0; i < entries.size(); ++i) {
      auto [it, inserted] = byHostUpper_.emplace(UpperCase(entries[i].hostName), i);
      // Of host names differing only in case the lowest in byte order wins ("NOTES.text" before
      // "Notes.text"), whatever order the directory returns them in.
      if (!inserted && entries[i].hostName < entries[it->second].hostName) it->second = i;
    }
  }
  auto it = byHostUpper_.find(UpperCase(name));
  return it == byHostUpper_.end() ? nullptr : &entries[it->second];
}

std::shared_ptr<DirListing> ReadDirListing(const std::string& hostDir, int& err) {
  return ReadDirListingAt(AT_FDCWD, hostDir.c_str(), err);
}

std::shared_ptr<DirListing> ReadDirListingAt(int dirFd, const char* path, int& err) {
  // A descriptor of its own: reading through a copy of another one would move that one's offset.
  int fd = openat(dirFd, path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    err = errno;
    return nullptr;
  }
  struct stat st;
  if (fstat(fd, &st) != 0) {
    err = errno;
    close(fd);
    return nullptr;
  }
  auto listing = std::make_shared<DirListing>();
  // Taken before the entries are read, so a change made during the reading leaves the directory
  // with times later than those recorded.
  listing->identity = IdentityOf(st);
  clock_gettime(CLOCK_REALTIME, &listing->readTime);
  const bool read = ReadDirEntries(fd, *listing, err);
  close(fd);
  return read ? listing : nullptr;
}

// Appends to the entries already listed. On failure err is set and no entry has been added.
bool ReadDirEntries(int fd, DirListing& listing, int& err) {
  // The names go into one buffer first, each ended by a NUL, and the entries are made once all
  // are known: no entry moves while the list grows.
  std::string raw;
  std::vector<uint32_t> starts;
  std::vector<bool> directories;
  alignas(8) char buf[32768];
  for (;;) {
    const ssize_t n = getdents64(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      return false;
    }
    if (n == 0) break;
    for (ssize_t at = 0; at < n;) {
      const auto* d = reinterpret_cast<const dirent64*>(buf + at);
      // Advanced before the checks, so that each continue below moves on to the next record.
      at += d->d_reclen;
      std::string_view name = d->d_name;
      if (name == "." || name == "..") continue;
      bool directory;
      if (d->d_type == DT_REG) {
        directory = false;
      } else if (d->d_type == DT_DIR) {
        directory = true;
      } else if (d->d_type == DT_LNK || d->d_type == DT_UNKNOWN) {
        // Also set when the file system reports no type, since the entry may then be a link.
        listing.hasLinks = true;
        // Links are followed; a dangling one, or one to a device or FIFO, does not exist for DOS.
        struct stat target;
        if (fstatat(fd, d->d_name, &target, 0) != 0) continue;
        if (S_ISREG(target.st_mode)) {
          directory = false;
        } else if (S_ISDIR(target.st_mode)) {
          directory = true;
        } else {
          continue;
        }
      } else {
        continue;
      }
      starts.push_back(static_cast<uint32_t>(raw.size()));
      raw.append(name.data(), name.size() + 1);
      directories.push_back(directory);
    }
  }
  // Views are made only now because appending to raw can move its buffer; starts therefore keeps
  // offsets.
  std::vector<std::string_view> names(starts.size());
  for (size_t i = 0; i < starts.size(); ++i) names[i] = raw.c_str() + starts[i];
  std::vector<AssignedName> dosNames = AssignDosNames(names);
  const size_t first = listing.entries.size();
  listing.entries.resize(first + names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    ListedEntry& e = listing.entries[first + i];
    e.hostName = names[i];
    e.dosName = std::move(dosNames[i].dosName);
    e.hidden = dosNames[i].hidden;
    e.directory = directories[i];
  }
  listing.Index();
  return true;
}

}  // namespace pl
