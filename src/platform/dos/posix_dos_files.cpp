// PosixDos: files by handle (open, create, read, write, seek, dates, close).
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos/dos_names.h"
#include "platform/dos/dos_time.h"
#include "platform/dos/posix_dos.h"
#include "platform/dos/wildcard.h"
#include "platform/term/exit_removals.h"
#include "platform/text.h"

namespace pl {
namespace {

constexpr int kFirstHandle = 5;  // 0..4 are DOS's own standard handles
constexpr int kMaxHandles = 250;

bool ReadOnlyMode(const struct stat& st) {
  return !(st.st_mode & S_IWUSR);
}

int OpenRegular(const std::string& path, int flags, mode_t mode, int& err) {
  return OpenRegularAt(AT_FDCWD, path, flags, mode, err);
}

bool SameInode(int fd, const std::string& path) {
  struct stat a, b;
  return fstat(fd, &a) == 0 && lstat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The scratch file made anew under an exclusive lock. What is found in its place is taken away
// first: a file left behind (its lock free) or planted, a link or any other entry, never followed.
// A file whose lock another process holds is in use: EWOULDBLOCK. After the lock is taken the name
// must still lead to the file, since another process may have removed a file it took for stale.
int CreateLockedScratch(const std::string& host, int& err) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    int fd = open(host.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        err = errno;
        close(fd);
        return -1;
      }
      if (SameInode(fd, host)) return fd;
      close(fd);
      continue;
    }
    if (errno != EEXIST) {
      err = errno;
      return -1;
    }
    struct stat st;
    if (lstat(host.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      err = EISDIR;
      return -1;
    }
    if (S_ISREG(st.st_mode)) {
      int old = open(host.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
      if (old < 0) {
        if (errno == ENOENT || errno == ELOOP) continue;
        err = errno;
        return -1;
      }
      if (flock(old, LOCK_EX | LOCK_NB) != 0) {
        err = errno;
        close(old);
        return -1;
      }
      if (SameInode(old, host) && unlink(host.c_str()) != 0) {
        err = errno;
        close(old);
        return -1;
      }
      close(old);
      continue;
    }
    if (unlink(host.c_str()) != 0 && errno != ENOENT) {
      err = errno;
      return -1;
    }
  }
  err = EAGAIN;
  return -1;
}

}  // namespace

int OpenRegularAt(int dirFd, const std::string& name, int flags, mode_t mode, int& err, struct stat* opened) {
  int fd = openat(dirFd, name.c_str(), flags | O_CLOEXEC | O_NONBLOCK, mode);
  if (fd < 0) {
    err = errno;
    return -1;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    err = S_ISDIR(st.st_mode) ? EISDIR : ENOENT;
    close(fd);
    return -1;
  }
  // Reads of a regular file wait for the disk whatever the flag says; writes are put back to
  // blocking ones all the same.
  if ((flags & O_ACCMODE) != O_RDONLY) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  if (opened) *opened = st;
  return fd;
}

PosixDos::Handle* PosixDos::FindHandle(FileHandle h) {
  auto it = handles_.find(h);
  return it == handles_.end() ? nullptr : &it->second;
}

bool PosixDos::OpenElsewhere(const struct stat& st) const {
  for (const auto& [h, rec] : handles_) {
    struct stat other;
    if (fstat(rec.fd, &other) == 0 && other.st_dev == st.st_dev && other.st_ino == st.st_ino) return true;
  }
  return false;
}

int PosixDos::AddHandle(int fd, int access, const std::string& hostPath, FileHandle& handle) {
  int h = kFirstHandle;
  for (const auto& [used, rec] : handles_) {
    if (used != h) break;
    ++h;
  }
  if (h >= kFirstHandle + kMaxHandles) {
    close(fd);
    return doserr::kTooManyOpenFiles;
  }
  Handle rec;
  rec.fd = fd;
  rec.access = access;
  rec.hostPath = hostPath;
  handles_[h] = rec;
  handle = h;
  return doserr::kOk;
}

int PosixDos::Open(std::string_view path, int mode, FileHandle& handle) {
  int access = mode & 7;
  if (access > openmode::kReadWrite) return doserr::kInvalidAccess;
  bool writing = access != openmode::kRead;
  if (int err = Fault("open", path)) return FailErrno(err, writing ? HostAccess::Write : HostAccess::Read);
  Resolved r;
  if (DosFailure f = Resolve(path, Want::Existing, r); f.code) return Fail(f);
  if (r.IsRoot() || r.entry->directory) return doserr::kAccessDenied;
  std::string host = r.HostPathOf();
  if (writing) {
    struct stat st;
    if (stat(host.c_str(), &st) == 0 && ReadOnlyMode(st)) return doserr::kAccessDenied;
    if (!StillListed(r)) return doserr::kAccessDenied;
  }
  int flags = access == openmode::kRead ? O_RDONLY : access == openmode::kWrite ? O_WRONLY : O_RDWR;
  int err = 0;
  int fd = OpenRegular(host, flags, 0, err);
  if (fd < 0) return FailErrno(err, writing ? HostAccess::Write : HostAccess::Read);
  return AddHandle(fd, access, host, handle);
}

int PosixDos::OpenProgramFile(FileHandle& handle) {
  if (int err = Fault("openprogram", "")) return FailErrno(err, HostAccess::Read);
  if (programPath_.empty()) return doserr::kFileNotFound;
  int err = 0;
  int fd = OpenRegular(programPath_, O_RDONLY, 0, err);
  if (fd < 0) return FailErrno(err, HostAccess::Read);
  return AddHandle(fd, openmode::kRead, programPath_, handle);
}

int PosixDos::Create(std::string_view path, const CreateOptions& options, FileHandle& handle) {
  if (int err = Fault("create", path)) return FailErrno(err, HostAccess::Write);
  Resolved r;
  if (DosFailure f = Resolve(path, Want::Parent, r); f.code) return Fail(f);
  if (r.IsRoot() || r.name == "." || r.name == ".." || HasWildcards(r.name)) return doserr::kPathNotFound;

  // The host name that will really be written: a copied file's own long name when the DOS name is
  // unchanged, else the entry the name already stands for, else the DOS name in lower case.
  std::string target;
  std::optional<ListedEntry> existing = r.entry;
  auto form = DosFormOfName(r.name);
  if (options.hostNameOf) {
    Resolved src;
    if (Resolve(*options.hostNameOf, Want::Existing, src).code == 0 && !src.IsRoot() &&
        (UpperCase(r.name) == src.entry->dosName || (form && *form == src.entry->dosName))) {
      target = src.entry->hostName;
      const ListedEntry* e = r.listing ? r.listing->FindByHostName(target) : nullptr;
      existing = e ? std::optional<ListedEntry>(*e) : std::nullopt;
    }
  }
  if (target.empty()) {
    if (existing) {
      target = existing->hostName;
    } else {
      if (!form) return doserr::kPathNotFound;
      target = LowerAscii(*form);
    }
  }
  std::string host = JoinHost(r.hostDir, target);
  struct stat st;
  if (options.lockedScratch) {
    int err = 0;
    int fd = CreateLockedScratch(host, err);
    Invalidate(r.hostDir);
    if (fd < 0) return err == EWOULDBLOCK ? doserr::kAccessDenied : FailErrno(err, HostAccess::Write);
    std::string dosName = existing ? existing->dosName : form.value_or("");
    if (fstat(fd, &st) == 0) Relisted(r.hostDir, dosName, target, st);
    int rc = AddHandle(fd, openmode::kReadWrite, host, handle);
    if (rc == doserr::kOk) {
      Handle& added = handles_[handle];
      added.removeOnClose = true;
      // A stop from outside while the file is open removes it too.
      added.exitRemoval = AddExitRemoval(host);
      added.hostDir = r.hostDir;
      added.dosName = dosName;
    }
    return rc;
  }
  int flags = O_RDWR | (options.privateFile ? O_NOFOLLOW : 0);
  bool present = lstat(host.c_str(), &st) == 0;
  if (present && S_ISLNK(st.st_mode) && stat(host.c_str(), &st) != 0) present = false;  // dangling
  int fd;
  int err = 0;
  if (present || existing) {
    if (options.exclusive) return doserr::kFileExists;
    if (!present || !S_ISREG(st.st_mode) || ReadOnlyMode(st)) return doserr::kAccessDenied;
    Resolved listed = r;
    if (existing) listed.entry = existing;
    if (!StillListed(listed)) return doserr::kAccessDenied;
    // Truncating a file that is open here (the source of this very copy under another name) would
    // destroy it.
    if (OpenElsewhere(st)) return doserr::kAccessDenied;
    fd = OpenRegular(host, flags | O_TRUNC, 0, err);
    if (fd >= 0 && options.privateFile) fchmod(fd, 0600);
  } else {
    fd = OpenRegular(host, flags | O_CREAT | O_EXCL, options.privateFile ? 0600 : 0666, err);
  }
  Invalidate(r.hostDir);
  if (fd < 0) return FailErrno(err, HostAccess::Write);
  // A name listed for this host file now stands for the file made anew.
  if (fstat(fd, &st) == 0) Relisted(r.hostDir, existing ? existing->dosName : form.value_or(""), target, st);
  return AddHandle(fd, openmode::kReadWrite, host, handle);
}

int PosixDos::Read(FileHandle handle, void* buffer, size_t count, size_t& got) {
  got = 0;
  Handle* h = FindHandle(handle);
  if (!h) return doserr::kInvalidHandle;
  if (h->access == openmode::kWrite) return doserr::kAccessDenied;
  if (int err = Fault("read", {})) return FailErrno(err, HostAccess::Read);
  char* p = static_cast<char*>(buffer);
  while (got < count) {
    ssize_t n = read(h->fd, p + got, count - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return FailErrno(errno, HostAccess::Read);
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return doserr::kOk;
}

int PosixDos::Write(FileHandle handle, const void* buffer, size_t count, size_t& written) {
  written = 0;
  Handle* h = FindHandle(handle);
  if (!h) return doserr::kInvalidHandle;
  if (h->access == openmode::kRead) return doserr::kAccessDenied;
  auto full = [](int err) { return err == ENOSPC || err == EDQUOT || err == EFBIG; };
  if (int err = Fault("write", {})) return full(err) ? doserr::kOk : FailErrno(err, HostAccess::Write);
  if (count == 0) {
    // A write of no bytes sets the end of the file at the current position, as in DOS.
    off_t pos = lseek(h->fd, 0, SEEK_CUR);
    if (pos < 0 || ftruncate(h->fd, pos) != 0) return FailErrno(errno, HostAccess::Write);
    return doserr::kOk;
  }
  const char* p = static_cast<const char*>(buffer);
  while (written < count) {
    ssize_t n = write(h->fd, p + written, count - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      // A full disk is no error in DOS: the count written says it.
      if (full(errno)) return doserr::kOk;
      return FailErrno(errno, HostAccess::Write);
    }
    written += static_cast<size_t>(n);
  }
  return doserr::kOk;
}

int PosixDos::Seek(FileHandle handle, int64_t offset, SeekFrom from, int64_t& position) {
  Handle* h = FindHandle(handle);
  if (!h) return doserr::kInvalidHandle;
  if (int err = Fault("seek", {})) return FailErrno(err, HostAccess::Read);
  int whence = from == SeekFrom::Start ? SEEK_SET : from == SeekFrom::Current ? SEEK_CUR : SEEK_END;
  off_t pos = lseek(h->fd, static_cast<off_t>(offset), whence);
  if (pos < 0) return errno == EINVAL ? doserr::kInvalidFunction : FailErrno(errno, HostAccess::Read);
  position = pos;
  return doserr::kOk;
}

int PosixDos::FileSize(FileHandle handle, int64_t& size) {
  Handle* h = FindHandle(handle);
  if (!h) return doserr::kInvalidHandle;
  if (int err = Fault("filesize", {})) return FailErrno(err, HostAccess::Read);
  struct stat st;
  if (fstat(h->fd, &st) != 0) return FailErrno(errno, HostAccess::Read);
  size = st.st_size;
  return doserr::kOk;
}

int PosixDos::GetFileTime(FileHandle handle, uint16_t& time, uint16_t& date) {
  Handle* h = FindHandle(handle);
  if (!h) return doserr::kInvalidHandle;
  if (int err = Fault("gettime", {})) return FailErrno(err, HostAccess::Read);
  struct stat st;
  if (fstat(h->fd, &st) != 0) return FailErrno(errno, HostAccess::Read);
  DosDateTime dt = PackDosTime(st.st_mtim.tv_sec);
  time = dt.time;
  date = dt.date;
  return doserr::kOk;
}

int PosixDos::SetFileTime(FileHandle handle, uint16_t time, uint16_t date) {
  Handle* h = FindHandle(handle);
  if (!h) return doserr::kInvalidHandle;
  if (int err = Fault("settime", {})) return FailErrno(err, HostAccess::Write);
  timespec times[2];
  times[0].tv_nsec = UTIME_OMIT;
  times[0].tv_sec = 0;
  times[1].tv_sec = UnpackDosTime(time, date);
  times[1].tv_nsec = 0;
  if (futimens(h->fd, times) != 0) return FailErrno(errno, HostAccess::Write);
  h->timeFixed = true;
  h->fixedTime = times[1];
  return doserr::kOk;
}

int PosixDos::Close(FileHandle handle) {
  Handle* h = FindHandle(handle);
  if (!h) return doserr::kInvalidHandle;
  Handle rec = *h;
  handles_.erase(handle);
  int fault = Fault("close", {});
  if (rec.timeFixed) {
    // Writes after the date was set moved the modification time again; DOS keeps the date set.
    timespec times[2] = {{0, UTIME_OMIT}, rec.fixedTime};
    futimens(rec.fd, times);
  }
  if (rec.removeOnClose) {
    // Removed while the lock is still held, so that no other process takes the name meanwhile.
    if (SameInode(rec.fd, rec.hostPath) && unlink(rec.hostPath.c_str()) == 0) Forget(rec.hostDir, rec.dosName);
    DropExitRemoval(rec.exitRemoval);
    Invalidate(rec.hostDir);
  }
  int rc = close(rec.fd);
  if (fault) return FailErrno(fault, HostAccess::Write);
  if (rc != 0 && errno != EINTR) return FailErrno(errno, HostAccess::Write);
  return doserr::kOk;
}

}  // namespace pl
