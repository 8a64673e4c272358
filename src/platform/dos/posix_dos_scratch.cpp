// PosixDos: the scratch directories of conversion and the virus scan. What an archiver leaves in
// one must be seen as it is (a link is a link, not its target), and removing it must never reach
// outside it: the walk goes through directory descriptors, never follows a link, and stays on the
// file system of the directory.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/dos/dos_names.h"
#include "platform/dos/posix_dos.h"
#include "platform/dos/wildcard.h"

namespace pl {
namespace {

constexpr int kDirFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Removes the entries of the directory open as `fd` (which it closes), depth first. 0 or an errno.
int EmptyOpenDir(int fd, dev_t device, int depth) {
  DIR* d = fdopendir(fd);
  if (!d) {
    int err = errno;
    close(fd);
    return err;
  }
  int result = 0;
  while (dirent* e = readdir(d)) {
    const char* name = e->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    struct stat st;
    if (fstatat(dirfd(d), name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
      result = result ? result : errno;
      continue;
    }
    if (S_ISDIR(st.st_mode)) {
      // A mount inside the directory, or a walk deeper than any archive's folders: left alone.
      if (st.st_dev != device || depth > 256) {
        result = result ? result : EXDEV;
        continue;
      }
      int sub = openat(dirfd(d), name, kDirFlags);
      if (sub < 0) {
        result = result ? result : errno;
        continue;
      }
      if (int err = EmptyOpenDir(sub, device, depth + 1)) result = result ? result : err;
      if (unlinkat(dirfd(d), name, AT_REMOVEDIR) != 0) result = result ? result : errno;
    } else if (unlinkat(dirfd(d), name, 0) != 0) {
      result = result ? result : errno;
    }
  }
  closedir(d);
  return result;
}

int ScratchFailure(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      return doserr::kPathNotFound;
    case EEXIST:
      return doserr::kFileExists;
    default:
      return doserr::kAccessDenied;
  }
}

}  // namespace

int PosixDos::MakePrivateDir(std::string_view path) {
  if (int err = Fault("mkdir", path)) return ScratchFailure(err);
  Resolved r;
  if (DosFailure f = Resolve(path, Want::Parent, r); f.code) return Fail(f);
  if (r.IsRoot() || r.name == "." || r.name == ".." || HasWildcards(r.name)) return doserr::kPathNotFound;
  if (r.entry) return doserr::kFileExists;
  auto form = DosFormOfName(r.name);
  if (!form) return doserr::kPathNotFound;
  std::string host = JoinHost(r.hostDir, LowerAscii(*form));
  Invalidate(r.hostDir);
  // mkdir never follows a link in the last place: a link or file of that name is EEXIST.
  if (mkdir(host.c_str(), 0700) != 0) return ScratchFailure(errno);
  chmod(host.c_str(), 0700);  // whatever the umask
  return doserr::kOk;
}

int PosixDos::RemoveTree(std::string_view path, bool keepDirectory) {
  if (int err = Fault("rmdir", path)) return ScratchFailure(err);
  Resolved r;
  if (DosFailure f = Resolve(path, Want::Existing, r); f.code) return Fail(f);
  if (r.IsRoot()) return doserr::kAccessDenied;
  const std::string host = r.HostPathOf();
  struct stat st;
  if (lstat(host.c_str(), &st) != 0) return ScratchFailure(errno);
  if (!S_ISDIR(st.st_mode)) return doserr::kPathNotFound;
  int fd = open(host.c_str(), kDirFlags);
  if (fd < 0) return ScratchFailure(errno);
  Invalidate(r.hostDir);
  Invalidate(host);
  int err = EmptyOpenDir(fd, st.st_dev, 0);
  if (!err && !keepDirectory && rmdir(host.c_str()) != 0) err = errno;
  if (err) return ScratchFailure(err);
  if (!keepDirectory) Forget(r.hostDir, r.entry->dosName);
  return doserr::kOk;
}

int PosixDos::ListEntries(std::string_view dir, std::vector<HostEntry>& out) {
  out.clear();
  if (int err = Fault("findfirst", dir)) return ScratchFailure(err);
  Resolved r;
  if (DosFailure f = Resolve(dir, Want::Existing, r); f.code) return Fail(f);
  if (!r.IsRoot() && !r.entry->directory) return doserr::kPathNotFound;
  const std::string host = r.HostPathOf();
  int err = 0;
  std::shared_ptr<DirListing> listing = Listing(host, true, err);
  int fd = open(host.c_str(), kDirFlags);
  if (fd < 0) return ScratchFailure(errno);
  DIR* d = fdopendir(fd);
  if (!d) {
    close(fd);
    return ScratchFailure(errno);
  }
  while (dirent* e = readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    HostEntry entry;
    entry.hostName = e->d_name;
    struct stat st;
    if (fstatat(dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
      if (S_ISREG(st.st_mode)) {
        entry.kind = HostEntry::Kind::File;
        entry.size = static_cast<uint64_t>(st.st_size);
      } else if (S_ISDIR(st.st_mode)) {
        entry.kind = HostEntry::Kind::Directory;
      } else if (S_ISLNK(st.st_mode)) {
        entry.kind = HostEntry::Kind::Link;
      }
    }
    if (listing && (entry.kind == HostEntry::Kind::File || entry.kind == HostEntry::Kind::Directory))
      if (const ListedEntry* l = listing->FindByHostName(entry.hostName)) entry.dosName = l->dosName;
    out.push_back(std::move(entry));
  }
  closedir(d);
  return doserr::kOk;
}

int PosixDos::RenameToHostName(std::string_view path, std::string_view hostName) {
  if (int err = Fault("rename", path)) return FailErrno(err, HostAccess::Write);
  if (hostName.empty() || hostName == "." || hostName == ".." || hostName.find('/') != std::string_view::npos ||
      hostName.find('\0') != std::string_view::npos)
    return doserr::kPathNotFound;
  Resolved r;
  if (DosFailure f = Resolve(path, Want::Existing, r); f.code) return Fail(f);
  if (r.IsRoot() || r.entry->directory) return doserr::kAccessDenied;
  if (r.entry->hostName == hostName) return doserr::kOk;
  if (!StillListed(r)) return doserr::kAccessDenied;
  Invalidate(r.hostDir);
  if (int err = RenameNoReplace(AT_FDCWD, r.HostPathOf(), AT_FDCWD, JoinHost(r.hostDir, std::string(hostName)))) {
    if (err == EEXIST || err == ENOTEMPTY) return doserr::kAccessDenied;
    return FailErrno(err, HostAccess::Write);
  }
  Forget(r.hostDir, r.entry->dosName);
  return doserr::kOk;
}

}  // namespace pl
