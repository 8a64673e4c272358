#include "platform/dos/host_attr.h"

#include <sys/xattr.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/dos/dos.h"

namespace pl {
namespace {

constexpr const char* kXattrName = "user.DOSATTRIB";
constexpr uint8_t kXattrBits = attr::kHidden | attr::kSystem | attr::kArchive;

}  // namespace

int ReadDosAttrXattr(const std::string& hostPath) {
  char buf[64];
  ssize_t n = getxattr(hostPath.c_str(), kXattrName, buf, sizeof buf - 1);
  if (n < 3) return -1;
  buf[n] = 0;
  if (buf[0] != '0' || (buf[1] != 'x' && buf[1] != 'X')) return -1;
  char* end = nullptr;
  long v = std::strtol(buf + 2, &end, 16);
  if (end == buf + 2 || v < 0) return -1;
  return static_cast<int>(v & 0xFF);
}

uint8_t DosAttrOf(const std::string& hostPath, const struct stat& st, bool dotName) {
  bool dir = S_ISDIR(st.st_mode);
  uint8_t a = dir ? attr::kDirectory : 0;
  if (!(st.st_mode & S_IWUSR)) a |= attr::kReadOnly;
  int x = ReadDosAttrXattr(hostPath);
  if (x >= 0) {
    a |= static_cast<uint8_t>(x & kXattrBits);
  } else if (!dir) {
    a |= attr::kArchive;
  }
  if (dotName) a |= attr::kHidden;
  return a;
}

int WriteDosAttr(const std::string& hostPath, const struct stat& st, bool dotName, uint8_t attr) {
  bool dir = S_ISDIR(st.st_mode);
  uint8_t now = DosAttrOf(hostPath, st, dotName);
  uint8_t want = attr & kXattrBits;
  // A dot-file stays hidden whatever is asked: its name says so.
  if (dotName) want |= attr::kHidden;
  bool readOnly = attr & attr::kReadOnly;
  mode_t mode = readOnly ? (st.st_mode & ~S_IWUSR) : (st.st_mode | S_IWUSR);
  mode &= 07777;
  mode_t current = st.st_mode & 07777;
  if ((now & kXattrBits) != want) {
    // The extended attribute needs the file writable; a read-only file is opened up for it.
    if (!(current & S_IWUSR)) {
      if (chmod(hostPath.c_str(), current | S_IWUSR) != 0) return errno;
      current |= S_IWUSR;
    }
    char text[8];
    std::snprintf(
        text, sizeof text, "0x%02x",
        static_cast<unsigned>(want | (readOnly ? attr::kReadOnly : 0) | (dir ? attr::kDirectory : 0)));
    if (setxattr(hostPath.c_str(), kXattrName, text, 4, 0) != 0) {
      int err = errno;
      if (current != (st.st_mode & 07777)) chmod(hostPath.c_str(), st.st_mode & 07777);
      return err;
    }
  }
  if (current != mode && chmod(hostPath.c_str(), mode) != 0) return errno;
  return 0;
}

}  // namespace pl
