// ReadArcDirectory: the walk over the headers of an ARC, PAK or SDN archive into the member table.
#include <span>

#include "catalogue/directory_readers.h"
#include "formats/arc_headers.h"
#include "formats/sfx_start.h"

namespace pl {

int ReadArcDirectory(ByteSource& file, ArchiveTables& tables) {
  const int64_t start = PakSfxStart(file).value_or(0);
  tables.BeginLoad(ArcKind, false);
  const int64_t size = file.Size();

  int64_t pos = start;
  while (pos < size) {
    const ArcHeaderRead read = ReadArcHeader(file, pos);
    if (read.step != ArcStep::Member) break;
    const ArcHeader& h = read.header;
    // A negative size would step back to an earlier header and list it again.
    if (static_cast<int32_t>(h.packed) < 0) break;
    if (tables.Full()) {
      tables.MarkLimitCut();
      break;
    }
    tables.AppendArc(std::span<const uint8_t, ArchiveTables::kArcRecordSize>(h.record));
    pos = h.End();
  }
  return tables.Count();
}

}  // namespace pl
