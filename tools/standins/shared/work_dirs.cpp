// Work directories named after their process, the sweep of the ones a killed run left, and the
// archive lock.
#include "standins/shared/work_dirs.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "common/child_process.h"
#include "platform/dos/leftovers.h"
#include "standins/shared/standin.h"

namespace pl::standin {
namespace {

constexpr std::string_view kInUse = " is in use by another program";
constexpr std::string_view kWaiting = " is in use by another program; waiting up to ";
constexpr std::string_view kSeconds = " seconds.";

std::string BaseName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The files this process holds locked (open until it ends), by device and inode.
struct Held {
  int fd;
  dev_t dev;
  ino_t ino;
};
std::vector<Held>& HeldLocks() {
  static std::vector<Held> held;
  return held;
}

bool AlreadyHeld(const struct stat& st) {
  for (const Held& h : HeldLocks())
    if (h.dev == st.st_dev && h.ino == st.st_ino) return true;
  return false;
}

void Keep(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0) {
    close(fd);
    return;
  }
  HeldLocks().push_back({fd, st.st_dev, st.st_ino});
}

void Pause() {
  timespec pause{0, 50 * 1000 * 1000};
  nanosleep(&pause, nullptr);
}

}  // namespace

std::string WorkDirTemplate(const std::string& parent, std::string_view what) {
  return parent + "/" + OwnTempPrefix() + std::string(what) + "-XXXXXX";
}

int SweepLeftovers(const std::string& dir) {
  return SweepDeadLeftovers(dir);
}

std::unique_ptr<WorkDir> WorkDir::Create(const std::string& parent, std::string_view what, std::string& error) {
  SweepLeftovers(parent);
  std::string templ = WorkDirTemplate(parent, what);
  if (!mkdtemp(templ.data())) {
    error = std::strerror(errno);
    return nullptr;
  }
  return std::unique_ptr<WorkDir>(new WorkDir(templ));
}

WorkDir::~WorkDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

bool LockArchive(const std::string& hostPath, std::string_view caller, std::string& error, int waitSeconds) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::seconds(waitSeconds);
  bool said = false;
  for (;;) {
    struct stat st;
    bool there = stat(hostPath.c_str(), &st) == 0;
    if (there && AlreadyHeld(st)) return true;
    // This run holds the directory already, for the archive it is about to make.
    if (!there && stat(HostDirOf(hostPath).c_str(), &st) == 0 && AlreadyHeld(st)) return true;
    bool throughDir = false;
    int fd = open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
      fd = open(HostDirOf(hostPath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      throughDir = true;
    }
    // What cannot be opened cannot be rewritten either: the run itself says why.
    if (fd < 0) return true;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      int err = errno;
      close(fd);
      if (err != EWOULDBLOCK) return true;  // a file system without locks
      if (Clock::now() >= deadline) {
        error = BaseName(hostPath) + std::string(kInUse);
        return false;
      }
      if (!said) {
        std::string line = (caller.empty() ? "" : std::string(caller) + ": ") + BaseName(hostPath) + std::string(kWaiting) +
                           std::to_string(waitSeconds) + std::string(kSeconds) + "\n";
        tools::WriteAll(2, line);
        said = true;
      }
      Pause();
      continue;
    }
    // The lock must be on what the name leads to now: a writer before us may have put a new file
    // in its place, or made the archive that did not exist.
    struct stat now, locked;
    bool exists = stat(hostPath.c_str(), &now) == 0;
    bool same = throughDir ? !exists
                           : exists && fstat(fd, &locked) == 0 && locked.st_dev == now.st_dev &&
                                 locked.st_ino == now.st_ino;
    if (!same) {
      close(fd);
      continue;
    }
    Keep(fd);
    return true;
  }
}

void LockNewArchive(const std::string& hostPath) {
  int fd = open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return;
  }
  Keep(fd);
}

}  // namespace pl::standin
