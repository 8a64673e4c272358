// PosixDos: the bounded walk over a drive's directories (the directory tree), and the files the
// program keeps about drives in the user's cache directory.
#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/dos/dos_names.h"
#include "platform/dos/host_attr.h"
#include "platform/dos/posix_dos.h"

namespace pl {
namespace {

// File names in the cache folder: the drive root's host path, escaped, in front of the file's name;
// a root too long for a file name is cut and told apart by a hash of the whole path.
constexpr size_t kMaxKeyLength = 160;

// The host's views of the kernel and of devices: a walk of "/" never goes into them. They are known by
// device and inode (no path needs resolving for that) and, where they are file systems of their own,
// everything on those devices is theirs.
class SystemDirectories {
 public:
  SystemDirectories() {
    struct stat root;
    bool haveRoot = stat("/", &root) == 0;
    for (const char* d : kPaths) {
      struct stat st;
      if (stat(d, &st) != 0) continue;
      dirs_.push_back({st.st_dev, st.st_ino});
      if (haveRoot && st.st_dev != root.st_dev) devices_.push_back(st.st_dev);
    }
  }
  bool Holds(const struct stat& st) const {
    for (const Id& d : dirs_)
      if (d.dev == st.st_dev && d.ino == st.st_ino) return true;
    for (dev_t dev : devices_)
      if (dev == st.st_dev) return true;
    return false;
  }
  // For a drive whose root lies in one of them.
  static bool Under(const std::string& realPath) {
    for (const char* d : kPaths) {
      std::string dir = d;
      if (realPath == dir || realPath.rfind(dir + "/", 0) == 0) return true;
    }
    return false;
  }

 private:
  static constexpr const char* kPaths[] = {"/proc", "/sys", "/dev"};
  struct Id {
    dev_t dev;
    ino_t ino;
  };
  std::vector<Id> dirs_;
  std::vector<dev_t> devices_;
};

const SystemDirectories& System() {
  static const SystemDirectories system;
  return system;
}

// A directory a walk leaves out: one on another device than the drive's root, or one of /proc, /sys
// and /dev (and what they hold) when `keepOut`.
bool LeftOut(const struct stat& st, dev_t rootDev, bool keepOut) {
  return st.st_dev != rootDev || (keepOut && System().Holds(st));
}

std::string CacheKey(const std::string& root) {
  std::string key;
  for (unsigned char c : root) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                 c == '_' || c == '.' || c == ',' || c == '+' || c == '=' || c == '@';
    if (plain) {
      key += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      key += hex;
    }
  }
  if (key.size() <= kMaxKeyLength) return key;
  uint64_t hash = 1469598103934665603ull;  // FNV-1a
  for (unsigned char c : root) hash = (hash ^ c) * 1099511628211ull;
  char tail[24];
  std::snprintf(tail, sizeof tail, "~%016llx", static_cast<unsigned long long>(hash));
  return key.substr(0, kMaxKeyLength - 17) + tail;
}

int CacheError(int err) {
  if (err == ENOENT) return doserr::kFileNotFound;
  if (err == ENOSPC || err == EDQUOT) return doserr::kCriticalFirst + criterr::kWriteFault;
  return doserr::kAccessDenied;
}

std::string DriveName(int drive) {
  return std::string(1, static_cast<char>('A' + drive)) + ":";
}

}  // namespace

int OpenDirectoryBelow(int rootFd, const std::string& rel, bool& noOpenat2) {
  if (!noOpenat2) {
    open_how how{};
    how.flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_BENEATH;
    long fd = syscall(SYS_openat2, rootFd, rel.c_str(), &how, sizeof how);
    if (fd >= 0 || (errno != ENOSYS && errno != EPERM)) return static_cast<int>(fd);
    noOpenat2 = true;
  }
  return openat(rootFd, rel.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

int PosixDos::ListSubdirectories(std::string_view dosDir, SubdirListing& out) {
  out = {};
  if (int err = Fault("listdirs", dosDir)) {
    if (err == EACCES || err == EPERM) return doserr::kOk;
    DosFailure f = MapErrno(err, HostAccess::Read);
    if (f.code == doserr::kFileNotFound) f.code = doserr::kPathNotFound;
    return Fail(f);
  }
  Resolved r;
  DosFailure f = Resolve(dosDir, Want::Existing, r);
  if (f.code == doserr::kFileNotFound) f.code = doserr::kPathNotFound;
  if (f.code) return Fail(f);
  if (!r.IsRoot() && !r.entry->directory) return doserr::kPathNotFound;
  std::string host = r.HostPathOf();

  struct stat rootSt;
  if (stat(drives_[r.drive].realRoot.c_str(), &rootSt) != 0) return FailErrno(errno, HostAccess::Read);
  int fd = open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    // Not ours to read: it holds nothing as far as the walk goes.
    if (errno == EACCES || errno == EPERM) return doserr::kOk;
    DosFailure g = MapErrno(errno, HostAccess::Read);
    if (g.code == doserr::kFileNotFound) g.code = doserr::kPathNotFound;
    return Fail(g);
  }
  struct stat dirSt;
  // /proc, /sys and /dev are kept out of a drive that holds them; a drive mapped inside one of them
  // (D=/dev/shm/work) is walked as any other.
  bool keepOut = !SystemDirectories::Under(drives_[r.drive].realRoot);
  if (fstat(fd, &dirSt) != 0 || LeftOut(dirSt, rootSt.st_dev, keepOut)) {
    close(fd);
    return doserr::kOk;
  }
  out.device = dirSt.st_dev;
  out.inode = dirSt.st_ino;
  int err = 0;
  auto listing = Listing(host, true, err);
  if (!listing) {
    close(fd);
    if (err == EACCES || err == EPERM) return doserr::kOk;
    return FailErrno(err, HostAccess::Read);
  }
  for (const ListedEntry& e : listing->entries) {
    if (!e.directory) continue;
    struct stat st;
    // Not followed: a link to a directory (a loop, a link to "/") is no subdirectory here.
    if (fstatat(fd, e.hostName.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode)) continue;
    if (LeftOut(st, rootSt.st_dev, keepOut)) continue;
    SubdirEntry sub;
    sub.name = e.dosName;
    sub.attr = DosAttrOf(JoinHost(host, e.hostName), st, e.hidden);
    sub.device = st.st_dev;
    sub.inode = st.st_ino;
    out.entries.push_back(std::move(sub));
  }
  close(fd);
  return doserr::kOk;
}

// The walk of one drive through descriptors: the root is held open for the walk's life, and each
// directory is opened below it by the host names the walk itself listed (never through a link), read
// once in the order the host gives, and its subdirectories looked at through its own descriptor.
class PosixDriveWalk final : public DriveWalk {
 public:
  PosixDriveWalk(PosixDos& dos, int drive) : dos_(dos), drive_(drive) {}
  ~PosixDriveWalk() override {
    if (rootFd_ >= 0) close(rootFd_);
  }
  PosixDriveWalk(const PosixDriveWalk&) = delete;
  PosixDriveWalk& operator=(const PosixDriveWalk&) = delete;

  int List(uint32_t id, SubdirListing& out) override {
    out = {};
    if (drive_ < 0 || drive_ >= 26 || !dos_.drives_[drive_].mapped) return doserr::kPathNotFound;
    if (nodes_.empty()) nodes_.push_back({"", DriveName(drive_) + "\\", 0, 0});
    if (id >= nodes_.size()) return doserr::kPathNotFound;
    const std::string rel = nodes_[id].relPath;
    const std::string dosPath = nodes_[id].dosPath;
    if (int err = dos_.Fault("listdirs", dosPath)) {
      if (err == EACCES || err == EPERM) return doserr::kOk;
      return dos_.Fail(PathFailure(err));
    }
    const PosixDos::Drive& d = dos_.drives_[drive_];
    if (rootFd_ < 0) {
      struct stat st;
      // A mapped drive whose directory is missing (an unmounted stick) is a drive not ready.
      if (stat(d.root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return dos_.Fail(MapErrno(ENOMEDIUM, HostAccess::Read));
      struct stat rootSt;
      if (stat(d.realRoot.c_str(), &rootSt) != 0) return dos_.FailErrno(errno, HostAccess::Read);
      rootFd_ = open(d.root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (rootFd_ < 0) {
        if (errno == EACCES || errno == EPERM) return doserr::kOk;
        return dos_.Fail(PathFailure(errno));
      }
      rootDev_ = rootSt.st_dev;
      keepOut_ = !SystemDirectories::Under(d.realRoot);
    }
    int fd = id == 0 ? openat(rootFd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : OpenBelow(rel);
    if (fd < 0) {
      // Not ours to read, or no longer a directory of the drive (a link in its place): it holds
      // nothing as far as the walk goes.
      if (errno == EACCES || errno == EPERM || errno == ELOOP || errno == EXDEV) return doserr::kOk;
      return dos_.Fail(PathFailure(errno));
    }
    int rc = ListOpen(fd, id, rel, dosPath, d, out);
    close(fd);
    return rc;
  }

 private:
  struct Node {
    std::string relPath;  // host names below the root, joined with "/"
    std::string dosPath;  // the DOS path the fault hook is asked with
    uint64_t device = 0;
    uint64_t inode = 0;
  };

  static DosFailure PathFailure(int err) {
    DosFailure f = MapErrno(err, HostAccess::Read);
    if (f.code == doserr::kFileNotFound) f.code = doserr::kPathNotFound;
    return f;
  }

  int OpenBelow(const std::string& rel) { return OpenDirectoryBelow(rootFd_, rel, noOpenat2_); }

  int ListOpen(int fd, uint32_t id, const std::string& rel, const std::string& dosPath, const PosixDos::Drive& d,
               SubdirListing& out) {
    if (id == 0) {
      struct stat dirSt;
      // /proc, /sys and /dev are kept out of a drive that holds them; a drive mapped inside one of
      // them (D=/dev/shm/work) is walked as any other.
      if (fstat(fd, &dirSt) != 0 || LeftOut(dirSt, rootDev_, keepOut_)) return doserr::kOk;
      out.device = dirSt.st_dev;
      out.inode = dirSt.st_ino;
    } else {
      // Looked at in its parent's listing, and opened by the same names without following a link.
      out.device = nodes_[id].device;
      out.inode = nodes_[id].inode;
    }
    // Every entry the file windows would list names the others' aliases: the whole directory is read.
    DirListing listing;
    int err = 0;
    if (!ReadDirEntries(fd, listing, err)) {
      if (err == EACCES || err == EPERM) return doserr::kOk;
      return dos_.FailErrno(err, HostAccess::Read);
    }
    const std::string hostDir = rel.empty() ? d.root : JoinHost(d.root, rel);
    for (ListedEntry& e : listing.entries) {
      if (!e.directory) continue;
      struct stat st;
      // Not followed: a link to a directory (a loop, a link to "/") is no subdirectory here.
      if (fstatat(fd, e.hostName.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode)) continue;
      if (LeftOut(st, rootDev_, keepOut_)) continue;
      SubdirEntry sub;
      sub.name = std::move(e.dosName);
      sub.attr = DosAttrOfAt(fd, e.hostName.c_str(), hostDir, st, e.hidden);
      sub.device = st.st_dev;
      sub.inode = st.st_ino;
      sub.walkId = static_cast<uint32_t>(nodes_.size());
      nodes_.push_back({rel.empty() ? e.hostName : rel + "/" + e.hostName,
                        id == 0 ? dosPath + sub.name : dosPath + "\\" + sub.name, sub.device, sub.inode});
      out.entries.push_back(std::move(sub));
    }
    return doserr::kOk;
  }

  PosixDos& dos_;
  int drive_;
  int rootFd_ = -1;
  dev_t rootDev_ = 0;
  bool keepOut_ = true;
  bool noOpenat2_ = false;
  std::vector<Node> nodes_;  // by walk number; 0 is the root
};

std::unique_ptr<DriveWalk> PosixDos::StartDriveWalk(int drive) {
  return std::make_unique<PosixDriveWalk>(*this, drive);
}

std::string PosixDos::DriveCachePath(int drive, std::string_view name) const {
  if (cacheDir_.empty() || drive < 0 || drive >= 26 || !drives_[drive].mapped) return {};
  return JoinHost(JoinHost(cacheDir_, "pelicrate"),
                  CacheKey(drives_[drive].realRoot) + "." + std::string(name));
}

int PosixDos::ReadDriveCacheFile(int drive, std::string_view name, size_t limit, std::string& bytes) {
  bytes.clear();
  if (int err = Fault("readcache", DriveName(drive))) return CacheError(err);
  std::string path = DriveCachePath(drive, name);
  if (path.empty()) return doserr::kFileNotFound;
  // Not through a planted link, and never waiting on a FIFO.
  int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return CacheError(errno);
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) > limit) {
    close(fd);
    return doserr::kAccessDenied;
  }
  bytes.resize(static_cast<size_t>(st.st_size));
  size_t got = 0;
  while (got < bytes.size()) {
    ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  close(fd);
  // A file that changed its size while being read is given as far as it was read.
  bytes.resize(got);
  return doserr::kOk;
}

int PosixDos::WriteDriveCacheFile(int drive, std::string_view name, std::string_view bytes) {
  if (int err = Fault("writecache", DriveName(drive))) return CacheError(err);
  std::string path = DriveCachePath(drive, name);
  if (path.empty()) return doserr::kPathNotFound;
  std::string folder = JoinHost(cacheDir_, "pelicrate");
  for (const std::string* dir : {&cacheDir_, &folder}) {
    if (mkdir(dir->c_str(), 0700) != 0 && errno != EEXIST) return CacheError(errno);
  }
  std::string temp = path + ".XXXXXX";
  int fd = mkostemp(temp.data(), O_CLOEXEC);  // mode 0600, never an existing file
  if (fd < 0) return CacheError(errno);
  int err = 0;
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      err = n < 0 ? errno : ENOSPC;
      break;
    }
    done += static_cast<size_t>(n);
  }
  if (close(fd) != 0 && err == 0) err = errno;
  // The finished file takes the place of the old one in one step (a link there is replaced itself).
  if (err == 0 && rename(temp.c_str(), path.c_str()) != 0) err = errno;
  if (err != 0) {
    unlink(temp.c_str());
    return CacheError(err);
  }
  return doserr::kOk;
}

}  // namespace pl
