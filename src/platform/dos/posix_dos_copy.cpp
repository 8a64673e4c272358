// PosixDos: copy, move and delete through directories held open. A copy is written into a new
// temporary file beside its target and renamed over it only when every byte, the date and the
// attributes are on the disk; whatever fails, only that temporary file goes. A move renames without
// replacing, or copies and then erases its source.
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "platform/dos/dos_names.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/dos_time.h"
#include "platform/dos/host_attr.h"
#include "platform/dos/leftovers.h"
#include "platform/dos/posix_dos.h"
#include "platform/term/exit_removals.h"
#include "platform/text.h"

namespace pl {
namespace {

constexpr int kTempTries = 100;
// A copy inside the kernel passes through no buffer of ours: it goes by larger steps.
constexpr size_t kKernelStep = size_t{8} << 20;

bool SameInode(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool DotName(const std::string& hostName) {
  return !hostName.empty() && hostName[0] == '.';
}

std::string ChildDosPath(const std::string& dosDir, std::string_view name) {
  std::string path = dosDir;
  if (path.empty() || path.back() != '\\') path += '\\';
  return path + UpperCase(name);
}

// A hidden name of our own that nobody else uses, with our process id (so that a copy killed with
// SIGKILL leaves a name the next copy into that directory recognises): made with O_EXCL, tried
// again when it is taken.
std::string TempName() {
  uint32_t r = 0;
  if (getrandom(&r, sizeof r, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof r)) {
    static uint32_t counter = 0;
    r = static_cast<uint32_t>(getpid()) * 2654435761u + ++counter;
  }
  char name[16];
  std::snprintf(name, sizeof name, "%08x.tmp", r);
  return OwnTempPrefix() + "copy-" + name;
}

mode_t CurrentUmask() {
  mode_t m = umask(022);
  umask(m);
  return m;
}

// Reads `count` bytes at most, across interruptions; -1 with errno on failure.
ssize_t ReadSome(int fd, char* buffer, size_t count) {
  for (;;) {
    ssize_t n = read(fd, buffer, count);
    if (n >= 0 || errno != EINTR) return n;
  }
}

}  // namespace

PosixDos::HeldDir* PosixDos::FindDir(DirHandle h) {
  auto it = dirs_.find(h);
  return it == dirs_.end() ? nullptr : &it->second;
}

int PosixDos::OpenDirectory(std::string_view dosDir, DirHandle& dir) {
  auto asPath = [](DosFailure f) {
    if (f.code == doserr::kFileNotFound) f.code = doserr::kPathNotFound;
    return f;
  };
  if (int err = Fault("opendir", dosDir)) return Fail(asPath(MapErrno(err, HostAccess::Read)));
  Resolved r;
  if (DosFailure f = Resolve(dosDir, Want::Existing, r); f.code) return Fail(asPath(f));
  if (!r.IsRoot() && !r.entry->directory) return doserr::kPathNotFound;
  std::string host = r.HostPathOf();
  int fd = open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Fail(asPath(MapErrno(errno, HostAccess::Read)));
  auto parts = r.dosParts;
  if (!r.IsRoot()) parts.push_back(r.entry->dosName);
  HeldDir held;
  held.fd = fd;
  held.hostDir = host;
  held.dosDir = JoinDosPath(r.drive, parts);
  dir = nextDir_++;
  dirs_[dir] = std::move(held);
  return doserr::kOk;
}

void PosixDos::CloseDirectory(DirHandle dir) {
  auto it = dirs_.find(dir);
  if (it == dirs_.end()) return;
  // Copies of a batch never committed into it go with it.
  std::erase_if(pending_, [&](const PendingCopy& p) {
    if (p.to != dir) return false;
    if (p.fd >= 0) close(p.fd);
    unlinkat(it->second.fd, p.temp.c_str(), 0);
    DropExitRemoval(p.exitRemoval);
    return true;
  });
  close(it->second.fd);
  dirs_.erase(it);
}

bool PosixDos::SameDirectory(DirHandle a, DirHandle b) {
  HeldDir* da = FindDir(a);
  HeldDir* db = FindDir(b);
  struct stat sa, sb;
  return da && db && fstat(da->fd, &sa) == 0 && fstat(db->fd, &sb) == 0 && SameInode(sa, sb);
}

std::shared_ptr<DirListing> PosixDos::HeldListing(HeldDir& d, int& err) {
  struct stat st;
  if (fstat(d.fd, &st) != 0) {
    err = errno;
    return nullptr;
  }
  if (!d.listing || !(IdentityOf(st) == d.listing->identity) || d.listing->MayBeStale())
    d.listing = ReadDirListingAt(d.fd, ".", err);
  return d.listing;
}

void PosixDos::Changed(HeldDir& d) {
  d.listing.reset();
  Invalidate(d.hostDir);
}

// A name its search listed leads to the host file it was listed for (an alias that moved to a
// sibling since is not followed); any other name is looked up in the directory as it is now.
int PosixDos::FindInHeld(HeldDir& d, std::string_view name, HeldFile& out) {
  std::string dosName = DosFormOfName(name).value_or(UpperCase(name));
  out.dosPath = ChildDosPath(d.dosDir, dosName);
  const Listed* listed = nullptr;
  if (auto dir = listed_.find(d.hostDir); dir != listed_.end()) {
    auto it = dir->second.find(dosName);
    if (it != dir->second.end()) listed = &it->second;
  }
  if (listed) {
    out.hostName = listed->hostName;
    out.dosName = dosName;
  } else {
    int err = 0;
    auto listing = HeldListing(d, err);
    if (!listing) return FailErrno(err, HostAccess::Read);
    const ListedEntry* e = listing->Find(name);
    if (!e) e = listing->FindByDosName(dosName);
    if (!e) return doserr::kFileNotFound;
    out.hostName = e->hostName;
    out.dosName = e->dosName;
  }
  if (fstatat(d.fd, out.hostName.c_str(), &out.entry, AT_SYMLINK_NOFOLLOW) != 0)
    return FailErrno(errno, HostAccess::Read);
  // A link that leads nowhere, or to a device or FIFO, is no file for DOS.
  if (fstatat(d.fd, out.hostName.c_str(), &out.st, 0) != 0) return doserr::kFileNotFound;
  if (!S_ISREG(out.st.st_mode) && !S_ISDIR(out.st.st_mode)) return doserr::kFileNotFound;
  out.relisted = listed && (listed->dev != out.st.st_dev || listed->ino != out.st.st_ino);
  return doserr::kOk;
}

int PosixDos::OpenHeldSource(HeldDir& d, const HeldFile& file, int& fd) {
  if (int err = Fault("open", file.dosPath)) return FailErrno(err, HostAccess::Read);
  // Without blocking: a FIFO put in the file's place since must not hang us.
  fd = openat(d.fd, file.hostName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return FailErrno(errno, HostAccess::Read);
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    bool dir = S_ISDIR(st.st_mode);
    close(fd);
    fd = -1;
    return dir ? doserr::kAccessDenied : doserr::kFileNotFound;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return doserr::kOk;
}

// Only a full disk (or quota) is a full disk; every other failure is the DOS error of its errno,
// device faults recorded as critical errors.
int PosixDos::CopyFailure(int err, HostAccess access) {
  if (err == ENOSPC || err == EDQUOT) return doserr::kDiskFull;
  return FailErrno(err, access);
}

int PosixDos::TargetOf(DirHandle from, std::string_view name, DirHandle to, TargetInfo& info) {
  info = {};
  HeldDir* src = FindDir(from);
  HeldDir* dst = FindDir(to);
  if (!src || !dst) return doserr::kInvalidHandle;
  HeldFile file;
  if (int rc = FindInHeld(*src, name, file)) return rc;
  info.hostName = file.hostName;
  info.directory = S_ISDIR(file.st.st_mode);
  struct stat entry, target;
  if (fstatat(dst->fd, file.hostName.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) return doserr::kOk;
  info.exists = true;
  info.sameFile = fstatat(dst->fd, file.hostName.c_str(), &target, 0) == 0 && SameInode(target, file.st);
  int err = 0;
  auto listing = HeldListing(*dst, err);
  const ListedEntry* e = listing ? listing->FindByHostName(file.hostName) : nullptr;
  // An entry DOS does not list (a dangling link, a FIFO) still takes the name: it goes by the source's.
  info.dosName = e ? e->dosName : file.dosName;
  return doserr::kOk;
}

int PosixDos::HeldSource(DirHandle from, std::string_view name, DirHandle to, HeldDir*& src, HeldDir*& dst,
                         HeldFile& file) {
  src = FindDir(from);
  dst = FindDir(to);
  if (!src || !dst) return doserr::kInvalidHandle;
  if (int rc = FindInHeld(*src, name, file)) return rc;
  // A directory is never copied or moved, and nothing is made for it.
  return S_ISDIR(file.st.st_mode) ? doserr::kAccessDenied : doserr::kOk;
}

int PosixDos::CopyFileTo(DirHandle from, std::string_view name, DirHandle to, const CopyRequest& request) {
  HeldDir *src, *dst;
  HeldFile file;
  if (int rc = HeldSource(from, name, to, src, dst, file)) return rc;
  int fd = -1;
  if (int rc = OpenHeldSource(*src, file, fd)) return rc;
  int rc = CopyHeld(file, fd, *dst, request, to);
  close(fd);
  return rc;
}

// The batch's copies are written and closed: one sync of each target file system makes them all
// durable, and only then does each take its name, in the order they were made. A failing sync puts
// none in place; a copy that cannot take its name stops the rest, whose temporaries go.
std::vector<int> PosixDos::CommitCopies() {
  std::vector<PendingCopy> batch;
  batch.swap(pending_);
  std::vector<int> results(batch.size(), doserr::kOk);
  // One pass of syncs: the write-back of each began when it was written, so they are mostly done.
  int failed = 0;
  for (PendingCopy& p : batch) {
    if (!failed) {
      if (int err = Fault("sync", {}))
        failed = CopyFailure(err, HostAccess::Write);
      else if (fsync(p.fd) != 0)
        failed = CopyFailure(errno, HostAccess::Write);
    }
    if (close(p.fd) != 0 && errno != EINTR && !failed) failed = CopyFailure(errno, HostAccess::Write);
    p.fd = -1;
  }
  for (size_t k = 0; k < batch.size(); ++k) {
    const PendingCopy& p = batch[k];
    HeldDir* to = FindDir(p.to);
    if (!failed && to) {
      results[k] = PlaceCopy(*to, p.temp, p.host, p.targetPath, p.exists);
      if (results[k]) failed = results[k];
    } else {
      results[k] = failed ? failed : doserr::kInvalidHandle;
      if (to) {
        unlinkat(to->fd, p.temp.c_str(), 0);
        Changed(*to);
      }
    }
    DropExitRemoval(p.exitRemoval);
  }
  return results;
}

int PosixDos::CopyHeld(const HeldFile& file, int sourceFd, HeldDir& to, const CopyRequest& request,
                       DirHandle toHandle) {
  struct stat source;
  if (fstat(sourceFd, &source) != 0) return FailErrno(errno, HostAccess::Read);
  const std::string& host = file.hostName;
  std::string targetPath = ChildDosPath(to.dosDir, file.dosName);

  // The target is the entry of the source's own host name, whatever DOS name it has there.
  struct stat entry, target;
  bool exists = fstatat(to.fd, host.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0;
  bool leadsToFile = exists && fstatat(to.fd, host.c_str(), &target, 0) == 0;
  if (leadsToFile && SameInode(target, source)) return doserr::kAccessDenied;  // the file itself
  if (exists && (!request.replace || S_ISDIR(entry.st_mode) || (leadsToFile && S_ISDIR(target.st_mode))))
    return doserr::kAccessDenied;

  // A replaced file keeps its own attributes and mode; a new one takes the source's.
  bool dot = DotName(host);
  uint8_t attrs = 0;
  mode_t mode = 0;
  if (leadsToFile && S_ISREG(target.st_mode)) {
    int tfd = openat(to.fd, host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (tfd >= 0) {
      attrs = DosAttrOfFd(tfd, target, dot);
      close(tfd);
    } else {
      attrs = static_cast<uint8_t>(attr::kArchive | ((target.st_mode & S_IWUSR) ? 0 : attr::kReadOnly) |
                                   (dot ? attr::kHidden : 0));
    }
    mode = target.st_mode & 07777;
  } else {
    attrs = DosAttrOfFd(sourceFd, source, dot);
    mode = source.st_mode & 0777 & ~CurrentUmask();
  }

  if (int err = Fault("create", targetPath)) return CopyFailure(err, HostAccess::Write);
  // What a copy killed before left here goes, once for each directory held.
  if (!to.swept) {
    SweepDeadLeftovers(to.hostDir);
    to.swept = true;
  }
  std::string temp;
  int out = -1;
  for (int i = 0; i < kTempTries && out < 0; ++i) {
    temp = TempName();
    out = openat(to.fd, temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0 && errno != EEXIST) break;
  }
  if (out < 0) return CopyFailure(errno, HostAccess::Write);
  Changed(to);
  // A stop from outside (SIGTERM, SIGHUP) while the copy is under way takes the temporary with it.
  struct Removal {
    int slot;
    ~Removal() { DropExitRemoval(slot); }
  } removal{AddExitRemoval(to.hostDir + "/" + temp)};
  const bool deferred = request.deferDurability && toHandle >= 0;
  auto fail = [&](int code) {
    if (out >= 0) close(out);
    unlinkat(to.fd, temp.c_str(), 0);
    Changed(to);
    return code;
  };

  // Every byte: inside the kernel where the file systems allow it, else through the buffer; a short
  // write goes on where it stopped (both ways move the two file offsets alike).
  bool inKernel = true;
  bool copiedAny = false;
  for (;;) {
    if (int err = Fault("read", {})) return fail(FailErrno(err, HostAccess::Read));
    if (inKernel) {
      if (int err = Fault("write", {})) return fail(CopyFailure(err, HostAccess::Write));
      ssize_t n = copy_file_range(sourceFd, nullptr, out, nullptr, kKernelStep, 0);
      if (n > 0) {
        copiedAny = true;
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      // Nothing copied at the start (a file that tells no size), or no such copy between these two:
      // the buffer finds out.
      bool unsupported = n < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP ||
                                   errno == EBADF || errno == ETXTBSY);
      if (n < 0 && !unsupported) return fail(CopyFailure(errno, HostAccess::Write));
      if (n == 0 && copiedAny) break;
      inKernel = false;
      continue;
    }
    ssize_t got = ReadSome(sourceFd, request.buffer, request.bufferSize);
    if (got < 0) return fail(FailErrno(errno, HostAccess::Read));
    if (got == 0) break;
    size_t done = 0;
    while (done < static_cast<size_t>(got)) {
      if (int err = Fault("write", {})) return fail(CopyFailure(err, HostAccess::Write));
      ssize_t n = write(out, request.buffer + done, static_cast<size_t>(got) - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return fail(CopyFailure(errno, HostAccess::Write));
      if (n == 0) return fail(doserr::kDiskFull);
      done += static_cast<size_t>(n);
    }
  }

  // The date the file window listed (or the source's own), then the attributes.
  if (int err = Fault("settime", {})) return fail(FailErrno(err, HostAccess::Write));
  timespec times[2] = {{0, UTIME_OMIT}, source.st_mtim};
  if (request.date != 0) times[1] = {UnpackDosTime(request.time, request.date), 0};
  if (futimens(out, times) != 0) return fail(FailErrno(errno, HostAccess::Write));
  if (fchmod(out, mode | S_IWUSR) != 0) return fail(FailErrno(errno, HostAccess::Write));
  struct stat made;
  if (fstat(out, &made) != 0) return fail(FailErrno(errno, HostAccess::Write));
  if (int err = WriteDosAttrFd(out, made, dot, attrs)) {
    // A file system without extended attributes keeps what it can: the read-only bit.
    if (err != ENOTSUP && err != EOPNOTSUPP) return fail(FailErrno(err, HostAccess::Write));
    mode_t keep = (attrs & attr::kReadOnly) ? (mode & ~S_IWUSR) : (mode | S_IWUSR);
    if (fchmod(out, keep) != 0) return fail(FailErrno(errno, HostAccess::Write));
  }

  // On the disk and closed, both checked, before it takes the target's name; a copy of a batch is
  // made durable with the others of its batch (CommitCopies).
  if (deferred) {
    // Its write-back starts now; CommitCopies waits for it (fsync) and closes it.
    if (int err = Fault("close", {})) return fail(CopyFailure(err, HostAccess::Write));
    sync_file_range(out, 0, 0, SYNC_FILE_RANGE_WRITE);
    pending_.push_back({toHandle, temp, host, targetPath, exists, removal.slot, out});
    out = -1;
    removal.slot = -1;  // the batch's now
    return doserr::kOk;
  }
  if (int err = Fault("sync", {})) return fail(CopyFailure(err, HostAccess::Write));
  if (fsync(out) != 0) return fail(CopyFailure(errno, HostAccess::Write));
  int fault = Fault("close", {});
  int closed = close(out);
  int closeErr = errno;
  out = -1;
  if (fault) return fail(CopyFailure(fault, HostAccess::Write));
  if (closed != 0 && closeErr != EINTR) return fail(CopyFailure(closeErr, HostAccess::Write));
  return PlaceCopy(to, temp, host, targetPath, exists);
}

int PosixDos::PlaceCopy(HeldDir& to, const std::string& temp, const std::string& host,
                        const std::string& targetPath, bool exists) {
  auto fail = [&](int code) {
    unlinkat(to.fd, temp.c_str(), 0);
    Changed(to);
    return code;
  };
  int err = Fault("rename", targetPath);
  if (!err) {
    if (exists) {
      err = renameat(to.fd, temp.c_str(), to.fd, host.c_str()) == 0 ? 0 : errno;
    } else {
      err = RenameNoReplace(to.fd, temp, to.fd, host);
    }
  }
  if (err == EEXIST || err == ENOTEMPTY || err == EISDIR) return fail(doserr::kAccessDenied);
  if (err) return fail(CopyFailure(err, HostAccess::Write));
  Changed(to);
  struct stat now;
  if (fstatat(to.fd, host.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0) RelistedHost(to.hostDir, host, now);
  return doserr::kOk;
}

int PosixDos::MoveFileTo(DirHandle from, std::string_view name, DirHandle to, const CopyRequest& request) {
  HeldDir *src, *dst;
  HeldFile file;
  if (int rc = HeldSource(from, name, to, src, dst, file)) return rc;
  if (file.relisted) return doserr::kAccessDenied;
  const std::string& host = file.hostName;
  struct stat entry, target;
  bool exists = fstatat(dst->fd, host.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0;
  if (exists && fstatat(dst->fd, host.c_str(), &target, 0) == 0 && SameInode(target, file.st))
    return doserr::kAccessDenied;
  if (exists && !request.replace) return doserr::kAccessDenied;

  if (!exists) {
    // One file system: the entry moves, nothing is copied, and an existing target is never replaced.
    int err = Fault("rename", file.dosPath);
    if (!err) err = RenameNoReplace(src->fd, host, dst->fd, host);
    if (err == 0) {
      Changed(*src);
      Changed(*dst);
      Forget(src->hostDir, file.dosName);
      return doserr::kOk;
    }
    if (err == EEXIST || err == ENOTEMPTY) return doserr::kAccessDenied;
    if (err != EXDEV) return FailErrno(err, HostAccess::Write);
  }

  // Across file systems, or over a target the user agreed to replace: a copy first.
  int fd = -1;
  if (int rc = OpenHeldSource(*src, file, fd)) return rc;
  int rc = CopyHeld(file, fd, *dst, request);
  close(fd);
  if (rc) return rc;
  // The copy's name is on the disk before the source goes.
  if (fsync(dst->fd) != 0) return FailErrno(errno, HostAccess::Write);
  if (int err = Fault("erase", file.dosPath)) return FailErrno(err, HostAccess::Write);
  struct stat now;
  // A source replaced while it was copied is not the file that was copied: it stays.
  if (fstatat(src->fd, host.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 || !SameInode(now, file.entry))
    return doserr::kAccessDenied;
  if (unlinkat(src->fd, host.c_str(), 0) != 0) return FailErrno(errno, HostAccess::Write);
  Changed(*src);
  Forget(src->hostDir, file.dosName);
  return doserr::kOk;
}

int PosixDos::EraseIn(DirHandle dir, std::string_view name) {
  HeldDir* d = FindDir(dir);
  if (!d) return doserr::kInvalidHandle;
  if (int err = Fault("erase", ChildDosPath(d->dosDir, DosFormOfName(name).value_or(std::string(name)))))
    return FailErrno(err, HostAccess::Write);
  HeldFile file;
  if (int rc = FindInHeld(*d, name, file)) return rc;
  // Only files are erased; a read-only one stays, even for root.
  if (S_ISDIR(file.st.st_mode) || !(file.st.st_mode & S_IWUSR) || file.relisted) return doserr::kAccessDenied;
  if (unlinkat(d->fd, file.hostName.c_str(), 0) != 0) return FailErrno(errno, HostAccess::Write);
  Changed(*d);
  Forget(d->hostDir, file.dosName);
  return doserr::kOk;
}

}  // namespace pl
