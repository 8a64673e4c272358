// One read of a host directory: its regular files and directories (symbolic links followed,
// everything else left out) with the DOS name of each, computed once for the whole read.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pl {

struct ListedEntry {
  std::string hostName;
  std::string dosName;
  bool hidden = false;  // the host name begins with a dot
  bool directory = false;
};

// The places of entries by one of their names (the first entry of a name), as an open table of
// each place with the name's hash: built for tens of thousands of entries without a node per name.
class EntryIndex {
 public:
  using Field = std::string ListedEntry::*;
  void Build(const std::vector<ListedEntry>& entries, Field name);
  // The entry of that name, or nullptr.
  const ListedEntry* Find(const std::vector<ListedEntry>& entries, std::string_view key) const;
  void Clear();

 private:
  static uint32_t Hash(std::string_view key);
  Field name_ = nullptr;
  std::vector<uint64_t> slots_;  // the hash in the high half, the place plus one in the low; 0: empty
};

class DirListing {
 public:
  DirListing() = default;
  DirListing(const DirListing&) = delete;  // the indexes point into `entries`
  DirListing& operator=(const DirListing&) = delete;

  std::vector<ListedEntry> entries;  // in host directory order

  // The entry a name of a DOS path stands for: its DOS name in any case, else the host name
  // itself, else the host name in any case (the first in byte order).
  const ListedEntry* Find(std::string_view name) const;
  const ListedEntry* FindByDosName(std::string_view name) const;
  const ListedEntry* FindByHostName(std::string_view hostName) const;

  // What the directory was when read, to tell whether a later read would differ.
  struct Identity {
    dev_t dev = 0;
    ino_t ino = 0;
    timespec mtime{};
    timespec ctime{};
    bool operator==(const Identity& o) const;
  } identity;
  timespec readTime{};  // when it was read
  // It held a symbolic link (or an entry of unknown kind): what such an entry leads to can change
  // without the directory changing, so only a new read can tell what it is now.
  bool hasLinks = false;

  // True when the directory changed so close to the read that a later change within the same tick
  // of its clock would not show in the modification time.
  bool MayBeStale() const;

  // Forgets the name indexes; the first look-up by name builds them (a read that is only listed,
  // as the file windows and the finder list a directory, never needs them).
  void Index();

 private:
  void BuildIndex() const;
  // A directory of this many entries or fewer is looked through instead (names are unique in it).
  static constexpr size_t kScannedEntries = 64;

  mutable bool indexed_ = false;
  mutable EntryIndex byDos_;
  mutable EntryIndex byHost_;
  mutable std::unordered_map<std::string, size_t> byHostUpper_;  // built on first need
};

DirListing::Identity IdentityOf(const struct stat& st);

// Reads the directory; nothing (and errno in `err`) when it cannot be read.
std::shared_ptr<DirListing> ReadDirListing(const std::string& hostDir, int& err);
// The same for `path` relative to the directory descriptor `dirFd` ("." for that directory itself).
std::shared_ptr<DirListing> ReadDirListingAt(int dirFd, const char* path, int& err);
// The entries of the directory open as `fd` into `listing`, read from the descriptor's offset to the
// end (the descriptor stays open); false, with errno in `err`, when the read fails.
bool ReadDirEntries(int fd, DirListing& listing, int& err);

}  // namespace pl
