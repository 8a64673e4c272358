// An archive file of a drive as the byte-level readers see it: opened read-only through Dos.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "formats/byte_source.h"
#include "platform/dos/dos.h"

namespace pl {

// An open file of a drive as a byte source; closes it when destroyed.
class DosFileSource : public ByteSource {
 public:
  // Nothing when the file cannot be opened or its size not learned.
  static std::unique_ptr<DosFileSource> Open(Dos& dos, std::string_view path);
  // The file just opened as `handle` (read from its start), of `size` bytes; it closes the handle.
  static std::unique_ptr<DosFileSource> Adopt(Dos& dos, FileHandle handle, int64_t size);
  ~DosFileSource() override;
  DosFileSource(const DosFileSource&) = delete;
  DosFileSource& operator=(const DosFileSource&) = delete;

  int64_t Size() const override { return size_; }
  int64_t ReadAt(int64_t offset, uint8_t* buffer, size_t count) override;

 private:
  DosFileSource(Dos& dos, FileHandle handle, int64_t size) : dos_(dos), handle_(handle), size_(size) {}
  Dos& dos_;
  FileHandle handle_;
  int64_t size_;
  int64_t position_ = 0;  // where the handle stands: a read there needs no seek (-1: not known)
};

}  // namespace pl
