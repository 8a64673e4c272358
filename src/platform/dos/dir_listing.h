// One read of a host directory: its regular files and directories (symbolic links followed,
// everything else left out) with the DOS name of each, computed once for the whole read.
#pragma once

#include <sys/stat.h>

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

class DirListing {
 public:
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

  void Index();

 private:
  std::unordered_map<std::string, size_t> byDos_;
  std::unordered_map<std::string, size_t> byHost_;
  mutable std::unordered_map<std::string, size_t> byHostUpper_;
};

DirListing::Identity IdentityOf(const struct stat& st);

// Reads the directory; nothing (and errno in `err`) when it cannot be read.
std::shared_ptr<DirListing> ReadDirListing(const std::string& hostDir, int& err);

}  // namespace pl
