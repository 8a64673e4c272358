// ReadArcDirectory: the walk over the 29-byte headers of an ARC, PAK or SDN archive.
#include <span>

#include "catalogue/directory_readers.h"
#include "formats/le_bytes.h"
#include "formats/sfx_start.h"

namespace pl {

int ReadArcDirectory(ByteSource& file, ArchiveTables& tables) {
  constexpr size_t kHeaderSize = ArchiveTables::kArcRecordSize;
  const int64_t start = PakSfxStart(file).value_or(0);
  tables.BeginLoad(ArcKind, false);
  const int64_t size = file.Size();

  int64_t pos = start;
  while (pos < size) {
    uint8_t h[kHeaderSize];
    // A short read at the end is no error: the end marker is only 2 bytes.
    int64_t got = file.ReadAt(pos, h, kHeaderSize);
    if (got < 2 || h[0] != 0x1A || h[1] == 0) break;
    // A header cut short by the end of the file is no member.
    if (got < static_cast<int64_t>(kHeaderSize)) break;
    const int32_t packed = static_cast<int32_t>(Le32(h + ArchiveTables::kArcPackedOffset));
    // A negative size would step back to an earlier header and list it again.
    if (packed < 0) break;
    if (tables.Full()) {
      tables.MarkLimitCut();
      break;
    }
    tables.AppendArc(std::span<const uint8_t, kHeaderSize>(h, kHeaderSize));
    pos += static_cast<int64_t>(kHeaderSize) + packed;
  }
  return tables.Count();
}

}  // namespace pl
