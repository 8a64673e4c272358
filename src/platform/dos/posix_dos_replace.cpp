// PosixDos: replacing a file's whole content without ever leaving half of it (settings blocks,
// the program file).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <random>

#include "platform/dos/dos_names.h"
#include "platform/dos/posix_dos.h"
#include "platform/dos/wildcard.h"

namespace pl {
namespace {

// The real file behind a host path: symbolic links followed, so the new copy replaces the target
// and the link stays.
std::string RealTarget(const std::string& host) {
  // Fails when nothing exists at the path yet. The path is then used as it stands, and the new
  // file appears there.
  char buf[PATH_MAX];
  if (realpath(host.c_str(), buf)) return buf;
  return host;
}

// Returns 0 or the errno of the failed write. A short write goes on from where it stopped, so 0
// means that every byte was accepted.
int WriteAll(int fd, std::string_view content) {
  size_t done = 0;
  while (done < content.size()) {
    ssize_t n = write(fd, content.data() + done, content.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // No progress and no error would loop forever, so it counts as a full disk.
    if (n == 0) return ENOSPC;
    done += static_cast<size_t>(n);
  }
  return 0;
}

}  // namespace

int PosixDos::ReplaceFile(std::string_view path, std::string_view content, bool privateFile) {
  if (int err = Fault("replace", path)) return FailErrno(err, HostAccess::Write);
  Resolved r;
  if (DosFailure f = Resolve(path, Want::Parent, r); f.code) return Fail(f);
  if (r.IsRoot() || r.name == "." || r.name == ".." || HasWildcards(r.name)) return doserr::kPathNotFound;
  std::string host;
  if (r.entry) {
    if (!StillListed(r)) return doserr::kAccessDenied;
    host = JoinHost(r.hostDir, r.entry->hostName);
  } else {
    auto form = DosFormOfName(r.name);
    if (!form) return doserr::kPathNotFound;
    host = JoinHost(r.hostDir, LowerAscii(*form));
  }
  std::string target = RealTarget(host);
  struct stat st;
  bool exists = stat(target.c_str(), &st) == 0;
  // The write bit has to be tested here, because rename asks only for rights on the directory and
  // would replace a read-only file.
  if (exists && (!S_ISREG(st.st_mode) || !(st.st_mode & S_IWUSR))) return doserr::kAccessDenied;
  // An existing file with mode 0640 keeps 0640, unless the caller wants it private.
  mode_t mode = privateFile ? 0600 : exists ? (st.st_mode & 07777) : 0644;

  // The temporary file goes beside the target, since rename cannot cross file systems.
  // "/cfg/a.set" gives "/cfg" and "a.set"; "/a.set" gives an empty directory, which is read as "/"
  // below.
  std::string dir = target.substr(0, target.rfind('/'));
  std::string base = target.substr(target.rfind('/') + 1);
  std::random_device random;
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 20 && fd < 0; ++attempt) {
    temp = JoinHost(dir.empty() ? "/" : dir, "." + base + ".pl44-" + std::to_string(random() % 1000000));
    fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) return FailErrno(errno, HostAccess::Write);
  }
  if (fd < 0) return doserr::kAccessDenied;
  int err = Fault("write", "");
  if (!err) err = WriteAll(fd, content);
  // Set on the descriptor, so the umask takes no bits away. Until here the file is 0600.
  if (!err && fchmod(fd, mode) != 0) err = errno;
  // The data must reach the disk before the rename, or a crash could leave the name on an
  // incomplete file.
  if (!err && fsync(fd) != 0) err = errno;
  if (close(fd) != 0 && !err) err = errno;
  if (!err && rename(temp.c_str(), target.c_str()) != 0) err = errno;
  if (err) {
    unlink(temp.c_str());
    // A full disk here is a failed write, whatever the generic mapping says.
    return err == ENOSPC ? doserr::kAccessDenied : FailErrno(err, HostAccess::Write);
  }
  // Syncing the directory makes the rename itself last. The content is already in place, so a
  // failure here is not reported.
  int dirFd = open(dir.empty() ? "/" : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    fsync(dirFd);
    close(dirFd);
  }
  Invalidate(r.hostDir);
  return doserr::kOk;
}

}  // namespace pl
