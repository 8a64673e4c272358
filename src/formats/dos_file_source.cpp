/*
 * Reads a file through DOS calls that share one current position, so ReadAt tracks where its last
 * read ended and seeks only when the next starts elsewhere. From Adopt on, the object owns the
 * handle.
 */
#include "formats/dos_file_source.h"

namespace pl {

std::unique_ptr<DosFileSource> DosFileSource::Open(Dos& dos, std::string_view path) {
  // Deny-none lets a file another program holds open be read; DOS before 3.00 knows no sharing.
  const int mode = dos.Version() > 0x0300 ? (openmode::kRead | openmode::kDenyNone) : openmode::kRead;
  FileHandle handle = -1;
  if (dos.Open(path, mode, handle) != doserr::kOk) return nullptr;
  int64_t size = 0;
  if (dos.FileSize(handle, size) != doserr::kOk || size < 0) {
    // No object owns the handle yet, so it must be closed here.
    dos.Close(handle);
    return nullptr;
  }
  return Adopt(dos, handle, size);
}

std::unique_ptr<DosFileSource> DosFileSource::Adopt(Dos& dos, FileHandle handle, int64_t size) {
  return std::unique_ptr<DosFileSource>(new DosFileSource(dos, handle, size));
}

DosFileSource::~DosFileSource() {
  dos_.Close(handle_);
}

int64_t DosFileSource::ReadAt(int64_t offset, uint8_t* buffer, size_t count) {
  if (offset < 0) return -1;
  if (offset != position_) {
    int64_t position = 0;
    position_ = -1;
    if (dos_.Seek(handle_, offset, SeekFrom::Start, position) != doserr::kOk || position != offset) return -1;
  }
  // Stays unknown until the loop succeeds, so after a failed read the next call seeks first.
  position_ = -1;
  size_t total = 0;
  while (total < count) {
    size_t got = 0;
    if (dos_.Read(handle_, buffer + total, count - total, got) != doserr::kOk) return -1;
    // End of file: asking 100 bytes with 30 left returns 30.
    if (got == 0) break;
    total += got;
  }
  position_ = offset + static_cast<int64_t>(total);
  return static_cast<int64_t>(total);
}

}  // namespace pl
