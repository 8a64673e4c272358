// ReadLzhDirectory: the walk over the headers of an LZH archive.
#include <string>

#include "catalogue/directory_readers.h"
#include "core/le_bytes.h"
#include "catalogue/sfx_start.h"

namespace pl {
namespace {
constexpr size_t kHeaderSize = 22;
constexpr size_t kCrcSize = 2;
}  // namespace

int ReadLzhDirectory(ByteSource& file, bool comProgram, ArchiveTables& tables) {
  tables.BeginLoad(LzhKind, true);
  auto start = LzhSfxStart(file, comProgram);
  if (!start) return 0;
  const int64_t size = file.Size();

  int64_t pos = *start;
  while (!tables.Full()) {
    uint8_t h[kHeaderSize];
    if (!ReadExact(file, pos, h, kHeaderSize)) break;
    if (h[0] == 0 || h[2] != '-' || h[3] != 'l') break;
    const size_t n = h[21];
    std::string name(n, '\0');
    if (!ReadExact(file, pos + static_cast<int64_t>(kHeaderSize), reinterpret_cast<uint8_t*>(name.data()), n))
      break;
    const int32_t packed = static_cast<int32_t>(Le32(h + 7));
    // A negative size would step back to an earlier header and list it again.
    if (packed < 0) break;

    ArchiveEntry entry;
    entry.name = name;
    entry.packed = packed;
    entry.unpacked = static_cast<int32_t>(Le32(h + 11));
    entry.time = Le16(h + 15);
    entry.date = Le16(h + 17);
    entry.headerPosition = static_cast<uint32_t>(pos);
    tables.AppendLzh(entry);

    // The data follows the name and its CRC (which may be missing at the very end of the file).
    int64_t dataAt = pos + static_cast<int64_t>(kHeaderSize + n);
    dataAt += std::min<int64_t>(kCrcSize, size - dataAt);
    // A level-0 header with an extension area, or a level-1 header, is longer than that: its
    // first byte gives the whole length, less the two bytes of size and checksum.
    const int64_t ownLength = static_cast<int64_t>(h[0]) + 2;
    if (h[20] <= 1 && pos + ownLength > dataAt) dataAt = pos + ownLength;
    const int64_t next = dataAt + packed;
    if (next >= size) break;
    pos = next;
  }
  return tables.Count();
}

}  // namespace pl
