// Rewriting an archive through a temporary beside it, and removing the files a move put into it.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <set>

#include "common/child_process.h"
#include "standins/shared/standin.h"
#include "standins/shared/work_dirs.h"

namespace pl::standin {
namespace {

std::string Errno() {
  return std::strerror(errno);
}

bool CopyFile(const std::string& from, const std::string& to, std::string& error) {
  int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    error = "cannot read " + from + " (" + Errno() + ")";
    return false;
  }
  int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (out < 0) {
    error = "cannot write " + to + " (" + Errno() + ")";
    close(in);
    return false;
  }
  char buf[65536];
  bool ok = true;
  while (ok) {
    ssize_t got = read(in, buf, sizeof buf);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      ok = got == 0;
      break;
    }
    for (ssize_t done = 0; ok && done < got;) {
      ssize_t put = write(out, buf + done, static_cast<size_t>(got - done));
      if (put < 0 && errno == EINTR) continue;
      ok = put > 0;
      done += put > 0 ? put : 0;
    }
  }
  if (!ok) error = "cannot copy " + from + " (" + Errno() + ")";
  close(in);
  if (close(out) != 0 && ok) {
    error = "cannot copy " + from + " (" + Errno() + ")";
    ok = false;
  }
  return ok;
}

// The temporary of the open rewrite, removed by a signal that ends the process (one rewrite at a
// time is guarded: a stand-in has one).
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
char gGuardedTemp[PATH_MAX];
char gGuardedDir[PATH_MAX];
volatile sig_atomic_t gGuarded = 0;
struct sigaction gBeforeGuard[std::size(kStopSignals)];

// The signals the guard takes, as a set to block.
sigset_t StopSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kStopSignals) sigaddset(&set, sig);
  return set;
}

void RemoveTemporaryAndStop(int sig) {
  if (gGuarded) {
    unlink(gGuardedTemp);
    rmdir(gGuardedDir);
  }
  signal(sig, SIG_DFL);
  raise(sig);
}

bool Guard(const std::string& temp, const std::string& dir) {
  if (gGuarded || temp.size() >= PATH_MAX || dir.size() >= PATH_MAX) return false;
  std::memcpy(gGuardedTemp, temp.c_str(), temp.size() + 1);
  std::memcpy(gGuardedDir, dir.c_str(), dir.size() + 1);
  gGuarded = 1;
  struct sigaction act {};
  act.sa_handler = RemoveTemporaryAndStop;
  sigemptyset(&act.sa_mask);
  for (size_t i = 0; i < std::size(kStopSignals); ++i) sigaction(kStopSignals[i], &act, &gBeforeGuard[i]);
  return true;
}

void Unguard() {
  for (size_t i = 0; i < std::size(kStopSignals); ++i) sigaction(kStopSignals[i], &gBeforeGuard[i], nullptr);
  gGuarded = 0;
}

}  // namespace

mode_t NewFileMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

std::unique_ptr<ArchiveRewrite> ArchiveRewrite::Begin(const std::string& archive, bool copyOld,
                                                      std::string& error) {
  std::string target = archive;
  struct stat st;
  bool exists = lstat(archive.c_str(), &st) == 0;
  if (exists && S_ISLNK(st.st_mode)) {
    char* real = realpath(archive.c_str(), nullptr);
    if (!real) {
      error = archive + " is a link that leads nowhere";
      return nullptr;
    }
    target = real;
    std::free(real);
    exists = stat(target.c_str(), &st) == 0;
  }
  if (exists && !S_ISREG(st.st_mode)) {
    error = archive + " is no file";
    return nullptr;
  }
  if (exists && !(st.st_mode & S_IWUSR)) {
    error = archive + " is read-only";
    return nullptr;
  }
  // The archive is held against every other writer from here to the end of the run, so that two
  // runs on one archive take turns instead of one undoing the other.
  if (!LockArchive(target, "", error)) return nullptr;
  if (exists && stat(target.c_str(), &st) != 0) exists = false;
  SweepLeftovers(HostDirOf(target));
  std::string dir = WorkDirTemplate(HostDirOf(target), "new");
  // No stopping signal between the directory's making and its guard: one that comes meanwhile
  // waits until the guard can remove the directory.
  const sigset_t stops = StopSet();
  sigset_t before;
  sigprocmask(SIG_BLOCK, &stops, &before);
  if (!mkdtemp(dir.data())) {
    error = "cannot write in " + HostDirOf(target) + " (" + Errno() + ")";
    sigprocmask(SIG_SETMASK, &before, nullptr);
    return nullptr;
  }
  std::string temp = dir + "/" + target.substr(target.rfind('/') + 1);
  std::unique_ptr<ArchiveRewrite> rewrite(new ArchiveRewrite(target, dir, temp));
  rewrite->guarded_ = Guard(temp, dir);
  sigprocmask(SIG_SETMASK, &before, nullptr);
  if (copyOld && exists && !CopyFile(target, temp, error)) return nullptr;
  return rewrite;
}

ArchiveRewrite::~ArchiveRewrite() {
  if (synced_.valid()) synced_.wait();
  if (cleared_.valid()) cleared_.wait();
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
  if (left_ && !committed_) unlink(temp_.c_str());
  if (guarded_) Unguard();
}

void ArchiveRewrite::LeaveWorkDir() {
  if (left_ || synced_.valid()) return;
  // The private directory's name with the archive's after it: this process's, and no other file's.
  const std::string beside = dir_ + "-" + temp_.substr(temp_.rfind('/') + 1);
  if (beside.size() >= PATH_MAX) return;
  // No stopping signal between the move and the guard's knowing of it.
  const sigset_t stops = StopSet();
  sigset_t before;
  sigprocmask(SIG_BLOCK, &stops, &before);
  left_ = MoveNoReplace(temp_, beside).empty();
  if (left_) {
    temp_ = beside;
    if (guarded_) std::memcpy(gGuardedTemp, temp_.c_str(), temp_.size() + 1);
  }
  sigprocmask(SIG_SETMASK, &before, nullptr);
  if (!left_) return;
  // What a backend left there besides goes in the end, with the rest (the destructor).
  cleared_ = std::async(std::launch::async, [dir = dir_] {
    const sigset_t blocked = StopSet();
    pthread_sigmask(SIG_BLOCK, &blocked, nullptr);
    rmdir(dir.c_str());
  });
}

namespace {

// fsync of the file at `path`: 0, or the errno of what failed.
int SyncFile(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  int err = fd < 0 || fsync(fd) != 0 ? errno : 0;
  if (fd >= 0) close(fd);
  return err;
}

}  // namespace

void SyncDirectory(const std::string& dir) {
  int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    fsync(dirFd);
    close(dirFd);
  }
}

void ArchiveRewrite::StartWriteback() {
  int fd = open(temp_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
  close(fd);
}

void ArchiveRewrite::SyncAhead() {
  if (!synced_.valid()) synced_ = std::async(std::launch::async, SyncFile, temp_);
}

bool ArchiveRewrite::Commit(const std::function<bool(const std::string& temp)>& readsBack,
                            std::string& error, bool erasesAfter) {
  struct stat st;
  if (lstat(temp_.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) {
    error = "no new archive was written";
    return false;
  }
  if (readsBack && !readsBack(temp_)) {
    error = "the new archive does not read back";
    return false;
  }
  // The new archive is durable before its name is: a crash never leaves a half-written one under
  // the archive's name (a file's blocks may reach the disk after its rename does).
  const int err = synced_.valid() ? synced_.get() : SyncFile(temp_);
  if (err != 0) {
    error = "cannot write the new archive (" + std::string(std::strerror(err)) + ")";
    return false;
  }
  struct stat old;
  mode_t mode = stat(target_.c_str(), &old) == 0 ? (old.st_mode & 07777) : NewFileMode();
  LockNewArchive(temp_);
  if (chmod(temp_.c_str(), mode) != 0 || rename(temp_.c_str(), target_.c_str()) != 0) {
    error = "cannot put the new archive in place (" + Errno() + ")";
    return false;
  }
  committed_ = true;
  if (erasesAfter) SyncDirectory(HostDirOf(target_));
  return true;
}

std::optional<SourceFile> RecordSource(const std::string& hostPath, std::string_view dosName) {
  struct stat st;
  if (stat(hostPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return SourceFile{hostPath, std::string(dosName), st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}

std::vector<SourceFile> WithoutArchive(std::vector<SourceFile> sources, const std::string& archive) {
  struct stat st;
  if (stat(archive.c_str(), &st) != 0) return sources;
  std::erase_if(sources, [&](const SourceFile& s) { return s.dev == st.st_dev && s.ino == st.st_ino; });
  return sources;
}

int RemoveMovedSources(const Call& call, const std::vector<SourceFile>& sources, const std::string& archive,
                       const std::vector<std::string>& storedMembers) {
  std::set<std::string> stored;
  for (const auto& m : storedMembers) stored.insert(MemberKey(m));
  int kept = 0;
  for (const auto& s : sources) {
    if (tools::SameHostFile(s.hostPath, archive)) continue;
    struct stat st;
    const char* why = nullptr;
    if (!stored.count(MemberKey(s.dosName))) {
      why = "is not in the archive";
    } else if (stat(s.hostPath.c_str(), &st) != 0 || st.st_dev != s.dev || st.st_ino != s.ino ||
               st.st_size != s.size || st.st_mtim.tv_sec != s.mtime.tv_sec ||
               st.st_mtim.tv_nsec != s.mtime.tv_nsec) {
      why = "changed while it was archived";
    } else if (unlink(s.hostPath.c_str()) != 0) {
      why = "cannot be removed";
    }
    if (why) {
      Say(call, s.dosName + " " + why + "; it was not removed.");
      ++kept;
    }
  }
  return kept;
}

}  // namespace pl::standin
