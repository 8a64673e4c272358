/*
 * Reads a regular host file with pread, which takes its offset in each call, so no position is
 * kept between reads.
 */
#include "formats/host_file_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace pl {

std::unique_ptr<HostFileSource> HostFileSource::Open(const std::string& path, int& errorNumber) {
  errorNumber = 0;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0) {
    // Saved before close, which may overwrite errno.
    errorNumber = errno;
    if (fd >= 0) ::close(fd);
    return nullptr;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<HostFileSource>(new HostFileSource(fd, st.st_size));
}

HostFileSource::~HostFileSource() {
  ::close(fd_);
}

int64_t HostFileSource::ReadAt(int64_t offset, uint8_t* buffer, size_t count) {
  if (offset < 0) return -1;
  size_t done = 0;
  while (done < count) {
    const ssize_t got = ::pread(fd_, buffer + done, count - done, offset + static_cast<int64_t>(done));
    // A signal interrupted the call before any byte arrived: the same range is asked for again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) {
      // pread sets no errno at end of file, so this marks the short count returned below.
      errno = ENODATA;  // the file became shorter
      break;
    }
    done += static_cast<size_t>(got);
  }
  return static_cast<int64_t>(done);
}

}  // namespace pl
