// The central directory of a ZIP archive, read only for members whose local header leaves the
// sizes to a data descriptor (flag bit 3): their true sizes are in the central directory.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "catalogue/byte_source.h"

namespace pl {

struct ZipCentralEntry {
  int64_t localOffset = 0;  // as stored (ZIP64 extra field applied)
  uint64_t packed = 0;
  uint64_t unpacked = 0;
  uint32_t crc = 0;
};

class ZipCentralDirectory {
 public:
  // Finds the end record (and the ZIP64 end record when the end record says so) and reads every
  // entry that lies wholly inside the file. `archiveStart` is where the archive proper begins.
  static std::optional<ZipCentralDirectory> Read(ByteSource& file, int64_t archiveStart);

  // The entry of the member whose local header is at file position `localHeader`. Stored offsets
  // count from the archive's start; a self-extracting program whose offsets were adjusted to the
  // file counts from 0: the bias is taken from where the directory really lies.
  const ZipCentralEntry* Find(int64_t localHeader) const;

  size_t size() const { return entries_.size(); }

 private:
  std::vector<ZipCentralEntry> entries_;  // sorted by localOffset
  int64_t bias_ = 0;
  int64_t archiveStart_ = 0;
};

}  // namespace pl
