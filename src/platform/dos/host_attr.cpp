#include "platform/dos/host_attr.h"

#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/dos/dos.h"

namespace pl {
namespace {

constexpr const char* kXattrName = "user.DOSATTRIB";
constexpr uint8_t kXattrBits = attr::kHidden | attr::kSystem | attr::kArchive;

// The file an attribute call works on: by path, by a descriptor held open (fd >= 0), or as the
// entry `path` of a directory held open (dirFd >= 0, its own host path in dirPath).
struct AttrTarget {
  const char* path = nullptr;
  int fd = -1;
  int dirFd = -1;
  const std::string* dirPath = nullptr;
};

// getxattrat (Linux 6.13): an extended attribute of a directory's entry without walking its path.
// Its number is the same on every architecture.
constexpr long kGetXattrAt = 464;
struct XattrArgs {
  uint64_t value;
  uint32_t size;
  uint32_t flags;
};

ssize_t GetXattr(const AttrTarget& t, char* buf, size_t size) {
  if (t.dirFd >= 0) {
    // Searches of large directories call this from several threads at once.
    static std::atomic<bool> unavailable{false};
    if (!unavailable.load(std::memory_order_relaxed)) {
      XattrArgs args{reinterpret_cast<uintptr_t>(buf), static_cast<uint32_t>(size), 0};
      long n = syscall(kGetXattrAt, t.dirFd, t.path, 0, kXattrName, &args, sizeof args);
      // An older kernel has no such call; a filter may refuse it (EPERM): then by the path.
      if (n >= 0 || (errno != ENOSYS && errno != EPERM)) return n;
      if (errno == ENOSYS) unavailable.store(true, std::memory_order_relaxed);
    }
    std::string path = *t.dirPath == "/" ? "/" + std::string(t.path) : *t.dirPath + "/" + t.path;
    return getxattr(path.c_str(), kXattrName, buf, size);
  }
  return t.fd >= 0 ? fgetxattr(t.fd, kXattrName, buf, size) : getxattr(t.path, kXattrName, buf, size);
}

int SetXattr(const AttrTarget& t, const char* text, size_t size) {
  return t.fd >= 0 ? fsetxattr(t.fd, kXattrName, text, size, 0) : setxattr(t.path, kXattrName, text, size, 0);
}

int ChangeMode(const AttrTarget& t, mode_t mode) {
  return t.fd >= 0 ? fchmod(t.fd, mode) : chmod(t.path, mode);
}

int ReadXattr(const AttrTarget& t) {
  char buf[64];
  ssize_t n = GetXattr(t, buf, sizeof buf - 1);
  // The shortest usable text is "0x" and one digit. A missing attribute or one too long for the
  // buffer gives -1 and ends here too.
  if (n < 3) return -1;
  buf[n] = 0;
  if (buf[0] != '0' || (buf[1] != 'x' && buf[1] != 'X')) return -1;
  char* end = nullptr;
  long v = std::strtol(buf + 2, &end, 16);
  if (end == buf + 2 || v < 0) return -1;
  // Only the low byte counts: "0x123" reads as 23h.
  return static_cast<int>(v & 0xFF);
}

// Without the extended attribute, a file of mode 0444 reads as 21h: read-only plus archive. With
// the text "0x02" it reads as 03h, the archive bit being off.
uint8_t AttrOf(const AttrTarget& t, const struct stat& st, bool dotName) {
  bool dir = S_ISDIR(st.st_mode);
  uint8_t a = dir ? attr::kDirectory : 0;
  if (!(st.st_mode & S_IWUSR)) a |= attr::kReadOnly;
  int x = ReadXattr(t);
  if (x >= 0) {
    a |= static_cast<uint8_t>(x & kXattrBits);
  } else if (!dir) {
    a |= attr::kArchive;
  }
  if (dotName) a |= attr::kHidden;
  return a;
}

int WriteAttr(const AttrTarget& t, const struct stat& st, bool dotName, uint8_t attr) {
  bool dir = S_ISDIR(st.st_mode);
  uint8_t now = AttrOf(t, st, dotName);
  uint8_t want = attr & kXattrBits;
  // A dot-file stays hidden whatever is asked: its name says so.
  if (dotName) want |= attr::kHidden;
  bool readOnly = attr & attr::kReadOnly;
  mode_t mode = readOnly ? (st.st_mode & ~S_IWUSR) : (st.st_mode | S_IWUSR);
  // Drops the file type bits, so that the result compares with `current`.
  mode &= 07777;
  mode_t current = st.st_mode & 07777;
  if ((now & kXattrBits) != want) {
    // The extended attribute needs the file writable; a read-only file is opened up for it.
    if (!(current & S_IWUSR)) {
      if (ChangeMode(t, current | S_IWUSR) != 0) return errno;
      current |= S_IWUSR;
    }
    char text[8];
    std::snprintf(
        text, sizeof text, "0x%02x",
        static_cast<unsigned>(want | (readOnly ? attr::kReadOnly : 0) | (dir ? attr::kDirectory : 0)));
    // Four characters, without the terminating zero: the bits combined here stay below 100h.
    if (SetXattr(t, text, 4) != 0) {
      // Saved first, as restoring the mode may overwrite errno.
      int err = errno;
      if (current != (st.st_mode & 07777)) ChangeMode(t, st.st_mode & 07777);
      return err;
    }
  }
  // Also closes a file opened up above: one of mode 0444 that stays read-only is at 0644 here and
  // returns to 0444.
  if (current != mode && ChangeMode(t, mode) != 0) return errno;
  return 0;
}

}  // namespace

int ReadDosAttrXattr(const std::string& hostPath) {
  return ReadXattr({hostPath.c_str(), -1, -1, nullptr});
}

uint8_t DosAttrOf(const std::string& hostPath, const struct stat& st, bool dotName) {
  return AttrOf({hostPath.c_str(), -1, -1, nullptr}, st, dotName);
}

uint8_t DosAttrOfAt(int dirFd, const char* name, const std::string& dirPath, const struct stat& st, bool dotName) {
  return AttrOf({name, -1, dirFd, &dirPath}, st, dotName);
}

uint8_t DosAttrOfFd(int fd, const struct stat& st, bool dotName) {
  return AttrOf({nullptr, fd, -1, nullptr}, st, dotName);
}

int WriteDosAttr(const std::string& hostPath, const struct stat& st, bool dotName, uint8_t attr) {
  return WriteAttr({hostPath.c_str(), -1, -1, nullptr}, st, dotName, attr);
}

int WriteDosAttrFd(int fd, const struct stat& st, bool dotName, uint8_t attr) {
  return WriteAttr({nullptr, fd, -1, nullptr}, st, dotName, attr);
}

}  // namespace pl
