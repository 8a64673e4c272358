// PosixDos: directory entries by name (make and remove directories, rename, erase, attributes,
// same-file test, free space).
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/dos/dos_names.h"
#include "platform/dos/host_attr.h"
#include "platform/dos/posix_dos.h"
#include "platform/dos/wildcard.h"
#include "platform/text.h"

namespace pl {
namespace {

// An inode number is unique only within its device, so both numbers must match. RemoveDir and
// SameFile rely on this to see one object behind two different paths.
bool SameInode(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// For calls where the thing missing is a directory on the way, or the directory itself: only the
// file-not-found code is changed, and every other failure passes through as it came.
DosFailure AsPathFailure(DosFailure f) {
  if (f.code == doserr::kFileNotFound) f.code = doserr::kPathNotFound;
  return f;
}

}  // namespace

// Returns 0 or an errno value, and tries up to three ways in order: the atomic rename with the
// no-replace flag, a hard link followed by removal of the old name, and last a check followed by a
// plain rename.
int RenameNoReplace(int fromDir, const std::string& from, int toDir, const std::string& to) {
  if (renameat2(fromDir, from.c_str(), toDir, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  // These two codes can mean that the flag or the call is not supported, so the slower ways get
  // their turn. Any other code, such as EEXIST, is already the answer.
  if (errno != EINVAL && errno != ENOSYS) return errno;
  struct stat st;
  // The link itself is examined, not what it points to, because a rename moves the link.
  if (fstatat(fromDir, from.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno;
  if (!S_ISDIR(st.st_mode)) {
    // A file system without the flag: a new link fails on an existing name, as the rename should.
    if (linkat(fromDir, from.c_str(), toDir, to.c_str(), 0) == 0) {
      if (unlinkat(fromDir, from.c_str(), 0) == 0) return 0;
      // Saved first, because the unlinkat that takes back the new name may overwrite errno.
      int err = errno;
      unlinkat(toDir, to.c_str(), 0);  // the file keeps the name it had
      return err;
    }
    // These codes mean that no hard link can be made here, which says nothing about the rename
    // itself. EEXIST is not among them, so a taken name is reported.
    if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK) return errno;
  }
  // Neither (a directory, or no hard links): ask first (the window is small and DOS had it too).
  if (fstatat(toDir, to.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
  // A plain renameat would silently replace an existing file, which is why the name is looked up
  // just before.
  return renameat(fromDir, from.c_str(), toDir, to.c_str()) == 0 ? 0 : errno;
}

int PosixDos::MakeDir(std::string_view path) {
  if (int err = Fault("mkdir", path)) return Fail(AsPathFailure(MapErrno(err, HostAccess::Write)));
  Resolved r;
  if (DosFailure f = Resolve(path, Want::Parent, r); f.code) return Fail(f);
  // A name that is already there, be it a file or a directory, is denied, as are the root and the
  // two dot names, which cannot be created.
  if (r.IsRoot() || r.entry || r.name == "." || r.name == "..") return doserr::kAccessDenied;
  auto form = HasWildcards(r.name) ? std::nullopt : DosFormOfName(r.name);
  if (!form) return doserr::kPathNotFound;
  // The DOS form may differ from the name as typed, so an empty r.entry does not yet prove that
  // the form is free in this directory.
  if (r.listing && r.listing->FindByDosName(*form)) return doserr::kAccessDenied;
  std::string host = JoinHost(r.hostDir, LowerAscii(*form));
  Invalidate(r.hostDir);
  // The process umask narrows these permission bits.
  if (mkdir(host.c_str(), 0777) != 0) {
    if (errno == EEXIST) return doserr::kAccessDenied;  // as DOS says of an existing directory
    return Fail(AsPathFailure(MapErrno(errno, HostAccess::Write)));
  }
  return doserr::kOk;
}

int PosixDos::RemoveDir(std::string_view path) {
  if (int err = Fault("rmdir", path)) return Fail(AsPathFailure(MapErrno(err, HostAccess::Write)));
  Resolved r;
  if (DosFailure f = Resolve(path, Want::Existing, r); f.code) return Fail(AsPathFailure(f));
  // The root has no directory entry, so it must be turned away before r.entry is used below.
  if (r.IsRoot()) return doserr::kAccessDenied;
  if (!r.entry->directory) return doserr::kPathNotFound;
  std::string host = r.HostPathOf();
  struct stat st;
  if (stat(host.c_str(), &st) != 0) return Fail(AsPathFailure(MapErrno(errno, HostAccess::Read)));
  // The host would let a process remove a current directory, so each mapped drive is checked here.
  // Comparing inodes rather than paths also catches a directory reached through a link or through
  // a second drive mapped onto the same tree.
  for (int d = 0; d < 26; ++d) {
    if (!drives_[d].mapped) continue;
    struct stat cwd;
    if (stat(HostDirOf(d, drives_[d].cwdHost).c_str(), &cwd) == 0 && SameInode(cwd, st))
      return doserr::kCurrentDirectory;
  }
  if (!StillListed(r)) return doserr::kAccessDenied;
  Invalidate(r.hostDir);
  Invalidate(host);
  if (rmdir(host.c_str()) != 0) {
    // POSIX allows either code for a directory that still has entries.
    if (errno == ENOTEMPTY || errno == EEXIST) return doserr::kAccessDenied;
    return Fail(AsPathFailure(MapErrno(errno, HostAccess::Write)));
  }
  Forget(r.hostDir, r.entry->dosName);
  return doserr::kOk;
}

// The source must exist and the target must not, apart from the source's own name. All refusals
// come before the first change on the host, and the drives' current directories are adjusted only
// after the rename has succeeded.
int PosixDos::Rename(std::string_view from, std::string_view to) {
  if (int err = Fault("rename", from)) return FailErrno(err, HostAccess::Write);
  Resolved src;
  if (DosFailure f = Resolve(from, Want::Existing, src); f.code) return Fail(f);
  if (src.IsRoot()) return doserr::kAccessDenied;
  Resolved dst;
  if (DosFailure f = Resolve(to, Want::Parent, dst); f.code) return Fail(AsPathFailure(f));
  // Drive letters are compared, not host devices, so two drives on one host file system still
  // count as different.
  if (dst.drive != src.drive) return doserr::kNotSameDevice;
  if (dst.IsRoot() || dst.name == "." || dst.name == ".." || HasWildcards(dst.name))
    return doserr::kPathNotFound;
  bool sameDir = dst.hostDir == src.hostDir;
  if (dst.entry) {
    // Another case of the same name, or the name it already has: nothing to do.
    if (sameDir && dst.entry->hostName == src.entry->hostName) return doserr::kOk;
    return doserr::kAccessDenied;
  }
  // DOS renames a directory in its place only; it cannot move one.
  if (src.entry->directory && !sameDir) return doserr::kAccessDenied;

  // A move under the same DOS name keeps the long host name; a new DOS name is written in lower case
  // (a dot-file keeps its dot, and so stays hidden as DOS keeps attributes on a rename).
  std::string target;
  auto form = DosFormOfName(dst.name);
  // With the DOS name README and the host name Readme, a move to another directory as "readme"
  // matches in upper case and arrives there as Readme, not as readme.
  if (UpperCase(dst.name) == src.entry->dosName || (form && *form == src.entry->dosName)) {
    target = src.entry->hostName;
  } else {
    if (!form) return doserr::kPathNotFound;
    if (dst.listing && dst.listing->FindByDosName(*form)) return doserr::kAccessDenied;
    target = LowerAscii(*form);
    // A hidden source renamed to NOTES becomes ".notes" on the host; without the dot the file
    // would turn visible.
    if (src.entry->hidden) target = "." + target;
  }
  if (!StillListed(src)) return doserr::kAccessDenied;
  std::string fromHost = src.HostPathOf();
  std::string toHost = JoinHost(dst.hostDir, target);
  Invalidate(src.hostDir);
  Invalidate(dst.hostDir);
  // The listing checks above can be out of date by now. The no-replace rename keeps a file that
  // has appeared since from being overwritten, and its EEXIST becomes the same denial.
  if (int err = RenameNoReplace(AT_FDCWD, fromHost, AT_FDCWD, toHost)) {
    if (err == EEXIST || err == ENOTEMPTY) return doserr::kAccessDenied;
    return FailErrno(err, HostAccess::Write);
  }
  Forget(src.hostDir, src.entry->dosName);
  if (src.entry->directory) {
    // Current directories inside the renamed one follow it.
    Invalidate(fromHost);
    auto oldParts = src.hostParts;
    oldParts.push_back(src.entry->hostName);
    for (int d = 0; d < 26; ++d) {
      auto& cwd = drives_[d].cwdHost;
      // The length test also keeps std::equal from reading past the end of a current directory
      // shorter than the renamed path.
      if (d != src.drive || cwd.size() < oldParts.size()) continue;
      if (!std::equal(oldParts.begin(), oldParts.end(), cwd.begin())) continue;
      // Only the renamed component changes. With host parts "work", "src" and a rename of "work"
      // to "jobs", oldParts has size 1, so cwd[0] becomes "jobs" and "src" stays.
      cwd[oldParts.size() - 1] = target;
      RefreshCwdDos(d);
    }
  }
  return doserr::kOk;
}

// Puts newFile in the place of target, which may or may not exist. The order matters: copy the old
// permissions, sync the content, rename over the target, then sync the directory, so that the
// target name refers to either the old file or the complete new one.
int PosixDos::ReplaceFile(std::string_view newFile, std::string_view target, bool followLink) {
  if (int err = Fault("rename", newFile)) return FailErrno(err, HostAccess::Write);
  Resolved src;
  if (DosFailure f = Resolve(newFile, Want::Existing, src); f.code) return Fail(f);
  if (src.IsRoot() || src.entry->directory) return doserr::kAccessDenied;
  Resolved dst;
  if (DosFailure f = Resolve(target, Want::Parent, dst); f.code) return Fail(AsPathFailure(f));
  if (dst.drive != src.drive) return doserr::kNotSameDevice;
  if (dst.IsRoot() || dst.name == "." || dst.name == ".." || HasWildcards(dst.name))
    return doserr::kPathNotFound;
  std::string fromHost = src.HostPathOf();
  std::string toHost;
  if (dst.entry) {
    if (dst.entry->directory) return doserr::kAccessDenied;
    if (!StillListed(dst)) return doserr::kAccessDenied;
    toHost = dst.HostPathOf();
    // With followLink the file at the end of the link is replaced and the link stays. Without it
    // the rename replaces the link itself.
    if (followLink) {
      char* real = realpath(toHost.c_str(), nullptr);
      if (!real) return FailErrno(errno, HostAccess::Read);
      toHost = real;
      std::free(real);
    }
    struct stat st;
    if (stat(toHost.c_str(), &st) != 0) return FailErrno(errno, HostAccess::Read);
    // A rename needs write permission on the directory only, so the host would not protect a
    // read-only target; it has to be refused here.
    if (!(st.st_mode & S_IWUSR)) return doserr::kAccessDenied;
    // The mask drops the file type and keeps the permission bits, so the target's mode survives
    // the replacement.
    if (chmod(fromHost.c_str(), st.st_mode & 07777) != 0) return FailErrno(errno, HostAccess::Write);
  } else {
    auto form = DosFormOfName(dst.name);
    if (!form) return doserr::kPathNotFound;
    toHost = JoinHost(dst.hostDir, LowerAscii(*form));
  }
  // The new content reaches the disk before its name does.
  int fd = open(fromHost.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return FailErrno(errno, HostAccess::Read);
  int synced = fsync(fd);
  // Kept because close may change errno before the result is looked at.
  int syncErr = errno;
  close(fd);
  if (synced != 0) return FailErrno(syncErr, HostAccess::Write);
  Invalidate(src.hostDir);
  Invalidate(dst.hostDir);
  if (rename(fromHost.c_str(), toHost.c_str()) != 0) return FailErrno(errno, HostAccess::Write);
  // Taken from toHost rather than dst.hostDir, since following a link may have led to another
  // directory. For a file directly under the root the result is empty, which the next line turns
  // into "/".
  std::string dir = toHost.substr(0, toHost.rfind('/'));
  int dfd = open(dir.empty() ? "/" : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The rename has already happened, so a directory that cannot be opened or synced does not turn
  // the call into a failure.
  if (dfd >= 0) {
    fsync(dfd);
    close(dfd);
  }
  Forget(src.hostDir, src.entry->dosName);
  return doserr::kOk;
}

int PosixDos::Erase(std::string_view path) {
  if (int err = Fault("erase", path)) return FailErrno(err, HostAccess::Write);
  Resolved r;
  if (DosFailure f = Resolve(path, Want::Existing, r); f.code) return Fail(f);
  if (r.IsRoot() || r.entry->directory) return doserr::kAccessDenied;
  std::string host = r.HostPathOf();
  struct stat st;
  if (stat(host.c_str(), &st) != 0) return FailErrno(errno, HostAccess::Read);
  // unlink asks for write permission on the directory, not on the file, so the owner's write bit
  // must be tested here.
  if (!(st.st_mode & S_IWUSR)) return doserr::kAccessDenied;  // read-only, even for root
  if (!StillListed(r)) return doserr::kAccessDenied;
  Invalidate(r.hostDir);
  if (unlink(host.c_str()) != 0) return FailErrno(errno, HostAccess::Write);
  Forget(r.hostDir, r.entry->dosName);
  return doserr::kOk;
}

int PosixDos::GetAttr(std::string_view path, uint8_t& attrByte) {
  if (int err = Fault("getattr", path)) return FailErrno(err, HostAccess::Read);
  Resolved r;
  if (DosFailure f = Resolve(path, Want::Existing, r); f.code) return Fail(f);
  std::string host = r.HostPathOf();
  struct stat st;
  if (stat(host.c_str(), &st) != 0) return FailErrno(errno, HostAccess::Read);
  // The root has no entry and so counts as not hidden.
  attrByte = DosAttrOf(host, st, r.entry && r.entry->hidden);
  return doserr::kOk;
}

int PosixDos::SetAttr(std::string_view path, uint8_t attrByte) {
  if (int err = Fault("setattr", path)) return FailErrno(err, HostAccess::Write);
  Resolved r;
  if (DosFailure f = Resolve(path, Want::Existing, r); f.code) return Fail(f);
  if (r.IsRoot()) return doserr::kAccessDenied;
  std::string host = r.HostPathOf();
  struct stat st;
  if (stat(host.c_str(), &st) != 0) return FailErrno(errno, HostAccess::Read);
  // The volume bit can never be set, the directory bit only be kept on a directory.
  if ((attrByte & attr::kVolumeId) || ((attrByte & attr::kDirectory) && !S_ISDIR(st.st_mode)))
    return doserr::kAccessDenied;
  if (!StillListed(r)) return doserr::kAccessDenied;
  // The present hidden state goes in beside the wanted attributes, and the result is an errno
  // value, not a DOS code.
  if (int err = WriteDosAttr(host, st, r.entry->hidden, attrByte)) return FailErrno(err, HostAccess::Write);
  return doserr::kOk;
}

// A path that cannot be resolved or examined makes the answer false. stat follows links, so a link
// and its target count as the same file.
bool PosixDos::SameFile(std::string_view a, std::string_view b) {
  Resolved ra, rb;
  if (Resolve(a, Want::Existing, ra).code || Resolve(b, Want::Existing, rb).code) return false;
  struct stat sa, sb;
  if (stat(ra.HostPathOf().c_str(), &sa) != 0 || stat(rb.HostPathOf().c_str(), &sb) != 0) return false;
  return SameInode(sa, sb);
}

// A negative drive means the current one, 0 is A. The result is in bytes, or -1 on failure.
int64_t PosixDos::DiskFree(int drive) {
  if (drive < 0) drive = current_;
  if (!DriveExists(drive)) return -1;
  if (int err = Fault("diskfree", std::string(1, static_cast<char>('A' + drive)) + ":")) {
    Fail(MapErrno(err, HostAccess::Read));
    return -1;
  }
  struct statvfs vfs;
  if (statvfs(drives_[drive].root.c_str(), &vfs) != 0) {
    // A mapped root directory that has vanished is reported like a drive without a medium, not
    // like a missing file.
    Fail(MapErrno(errno == ENOENT ? ENOMEDIUM : errno, HostAccess::Read));
    return -1;
  }
  // f_bavail counts the blocks open to ordinary users, in units of f_frsize. Both are widened
  // first: 1,000,000 blocks of 4096 bytes already exceed a signed 32-bit number.
  return static_cast<int64_t>(vfs.f_bavail) * static_cast<int64_t>(vfs.f_frsize);
}

// Measures at the directory itself, because another host file system may be mounted below the
// drive's root.
int64_t PosixDos::DiskFreeAt(std::string_view dir) {
  auto parts = SplitDosPath(dir, current_);
  if (!parts || !DriveExists(parts->drive)) return -1;
  if (int err = Fault("diskfree", dir)) {
    Fail(MapErrno(err, HostAccess::Read));
    return -1;
  }
  // Every part names a directory: walk them all ("C:\WORK" and "C:\WORK\" alike).
  Resolved r;
  // A directory that cannot be walked is no error here; the figure for its whole drive is given
  // instead.
  if (WalkDirectories(*parts, parts->parts.size(), r).code != 0) return DiskFree(parts->drive);
  struct statvfs vfs;
  if (statvfs(r.hostDir.c_str(), &vfs) != 0) return DiskFree(parts->drive);
  return static_cast<int64_t>(vfs.f_bavail) * static_cast<int64_t>(vfs.f_frsize);
}

}  // namespace pl
