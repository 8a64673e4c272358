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

bool DirListing::MayBeStale() const {
  // Three seconds covers the coarsest clocks of file systems (two seconds on FAT).
  return readTime.tv_sec - identity.mtime.tv_sec < 3 || readTime.tv_sec - identity.ctime.tv_sec < 3;
}

DirListing::Identity IdentityOf(const struct stat& st) {
  return {st.st_dev, st.st_ino, st.st_mtim, st.st_ctim};
}

void DirListing::Index() {
  indexed_ = false;
  byDos_.clear();
  byHost_.clear();
  byHostUpper_.clear();
}

void DirListing::BuildIndex() const {
  indexed_ = true;
  byDos_.reserve(entries.size());
  byHost_.reserve(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    byDos_.emplace(entries[i].dosName, i);
    byHost_.emplace(entries[i].hostName, i);
  }
}

const ListedEntry* DirListing::FindByDosName(std::string_view name) const {
  if (!indexed_) BuildIndex();
  auto it = byDos_.find(UpperCase(name));
  return it == byDos_.end() ? nullptr : &entries[it->second];
}

const ListedEntry* DirListing::FindByHostName(std::string_view hostName) const {
  if (!indexed_) BuildIndex();
  auto it = byHost_.find(hostName);
  return it == byHost_.end() ? nullptr : &entries[it->second];
}

const ListedEntry* DirListing::Find(std::string_view name) const {
  if (const ListedEntry* e = FindByDosName(name)) return e;
  if (const ListedEntry* e = FindByHostName(name)) return e;
  // A valid DOS name in any case is a DOS name already looked for: a host file of that name claims it.
  if (IsValidDosName(name)) return nullptr;
  if (byHostUpper_.empty() && !entries.empty()) {
    for (size_t i = 0; i < entries.size(); ++i) {
      auto [it, inserted] = byHostUpper_.emplace(UpperCase(entries[i].hostName), i);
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
  DIR* dir = fdopendir(fd);
  if (!dir) {
    err = errno;
    close(fd);
    return nullptr;
  }
  auto listing = std::make_shared<DirListing>();
  listing->identity = IdentityOf(st);
  clock_gettime(CLOCK_REALTIME, &listing->readTime);
  for (;;) {
    errno = 0;
    dirent* d = readdir(dir);
    if (!d) {
      if (errno != 0) {
        err = errno;
        closedir(dir);
        return nullptr;
      }
      break;
    }
    std::string_view name = d->d_name;
    if (name == "." || name == "..") continue;
    bool directory;
    if (d->d_type == DT_REG) {
      directory = false;
    } else if (d->d_type == DT_DIR) {
      directory = true;
    } else if (d->d_type == DT_LNK || d->d_type == DT_UNKNOWN) {
      listing->hasLinks = true;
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
    ListedEntry e;
    e.hostName = std::string(name);
    e.directory = directory;
    listing->entries.push_back(std::move(e));
  }
  closedir(dir);
  std::vector<std::string_view> names;
  names.reserve(listing->entries.size());
  for (const ListedEntry& e : listing->entries) names.emplace_back(e.hostName);
  std::vector<AssignedName> dosNames = AssignDosNames(names);
  for (size_t i = 0; i < dosNames.size(); ++i) {
    listing->entries[i].dosName = std::move(dosNames[i].dosName);
    listing->entries[i].hidden = dosNames[i].hidden;
  }
  listing->Index();
  return listing;
}

}  // namespace pl
