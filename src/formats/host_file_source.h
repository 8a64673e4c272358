// An archive file of the host named by its Linux path, as the stand-ins and the LZH writer read it:
// opened read-only without waiting (a FIFO in an archive's place must not hang a reader; only a
// regular file is taken), read with pread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "formats/byte_source.h"

namespace pl {

class HostFileSource : public ByteSource {
 public:
  // Nothing when the path does not name a regular file that can be read; `errorNumber` is then the
  // errno of the failed call, or 0 for a path that names no regular file.
  static std::unique_ptr<HostFileSource> Open(const std::string& path, int& errorNumber);
  ~HostFileSource() override;
  HostFileSource(const HostFileSource&) = delete;
  HostFileSource& operator=(const HostFileSource&) = delete;

  int64_t Size() const override { return size_; }
  // A read error leaves errno set; a file that became shorter reads short.
  int64_t ReadAt(int64_t offset, uint8_t* buffer, size_t count) override;

 private:
  HostFileSource(int fd, int64_t size) : fd_(fd), size_(size) {}
  int fd_;
  int64_t size_;
};

}  // namespace pl
