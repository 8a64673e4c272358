// ReadLzhDirectory: the walk over the headers of an LZH archive, each header level by its layout.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/directory_readers.h"
#include "formats/le_bytes.h"
#include "formats/sfx_start.h"
#include "platform/dos/dos_time.h"

namespace pl {
namespace {

constexpr size_t kHeaderSize = 22;  // the fields levels 0 and 1 share, up to the name length
constexpr size_t kLevel2Size = 26;  // up to the size of the first extended header
constexpr size_t kLevel3Size = 32;
constexpr size_t kCrcSize = 2;
constexpr size_t kLevel1Tail = kCrcSize + 3;  // CRC, OS id, size of the first extended header
constexpr uint8_t kFileNameHeader = 0x01;
constexpr size_t kMaxNameRead = 0xFFFF;

// The last part of a stored path: after the last "\", "/" or FFh (the separator of directory
// extended headers).
std::string LastPathPart(std::string_view path) {
  size_t cut = path.find_last_of(std::string_view("\\/\xFF", 3));
  return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

// What the extended headers of a member hold for the listing.
struct Extended {
  int64_t total = 0;  // their bytes
  std::optional<std::string> fileName;
};

// The extended headers from `at`, the first of them `size` bytes long: each is its type byte, its
// data and the size of the next one (`width` bytes: 2, or 4 at level 3); a size of 0 ends them.
// All must lie before `limit`. Nothing when one does not: the header is damaged.
std::optional<Extended> ReadExtended(ByteSource& file, int64_t at, uint64_t size, size_t width,
                                     int64_t limit) {
  Extended ext;
  uint8_t b[4];
  while (size != 0) {
    if (size < 1 + width || at > limit || size > static_cast<uint64_t>(limit - at)) return std::nullopt;
    const int64_t length = static_cast<int64_t>(size);
    if (!ReadExact(file, at, b, 1)) return std::nullopt;
    if (b[0] == kFileNameHeader) {
      std::string name(std::min<size_t>(static_cast<size_t>(length) - 1 - width, kMaxNameRead), '\0');
      if (!ReadExact(file, at + 1, reinterpret_cast<uint8_t*>(name.data()), name.size())) return std::nullopt;
      ext.fileName = std::move(name);
    }
    if (!ReadExact(file, at + length - static_cast<int64_t>(width), b, width)) return std::nullopt;
    size = width == 2 ? Le16(b) : Le32(b);
    at += length;
    ext.total += length;
  }
  return ext;
}

// One member's header at `pos`: its entry, and where the next header begins.
struct Header {
  ArchiveEntry entry;
  int64_t next = 0;
};

std::optional<Header> ReadHeader(ByteSource& file, int64_t pos) {
  const int64_t size = file.Size();
  uint8_t h[kLevel3Size];
  if (!ReadExact(file, pos, h, kHeaderSize)) return std::nullopt;
  if (h[0] == 0 || h[2] != '-' || h[3] != 'l') return std::nullopt;
  const int32_t packed = static_cast<int32_t>(Le32(h + 7));
  // A negative size would step back to an earlier header and list it again.
  if (packed < 0) return std::nullopt;

  Header out;
  ArchiveEntry& entry = out.entry;
  entry.packed = packed;
  entry.unpacked = static_cast<int32_t>(Le32(h + 11));
  entry.headerPosition = static_cast<uint32_t>(pos);
  const uint8_t level = h[20];

  if (level == 0 || level == 1) {
    entry.time = Le16(h + 15);
    entry.date = Le16(h + 17);
    const size_t n = h[21];
    std::string name(n, '\0');
    if (!ReadExact(file, pos + static_cast<int64_t>(kHeaderSize), reinterpret_cast<uint8_t*>(name.data()), n))
      return std::nullopt;
    // The header-size byte counts the header less its size and checksum bytes.
    const int64_t ownLength = static_cast<int64_t>(h[0]) + 2;
    if (level == 0) {
      // The data follows the name and its CRC (which may be missing at the very end of the file),
      // or an extension area that the header-size byte counts.
      int64_t dataAt = pos + static_cast<int64_t>(kHeaderSize + n);
      dataAt += std::min<int64_t>(kCrcSize, size - dataAt);
      dataAt = std::max(dataAt, pos + ownLength);
      entry.name = std::move(name);
      out.next = dataAt + packed;
      return out;
    }
    // Level 1: the base header ends with the size of the first extended header; the extended
    // headers follow it and count in the packed size.
    if (ownLength < static_cast<int64_t>(kHeaderSize + n + kLevel1Tail)) return std::nullopt;
    uint8_t first[2];
    if (!ReadExact(file, pos + ownLength - 2, first, 2)) return std::nullopt;
    const int64_t extAt = pos + ownLength;
    auto ext = ReadExtended(file, extAt, Le16(first), 2, std::min(size, extAt + packed));
    if (!ext) return std::nullopt;
    entry.packed = static_cast<int32_t>(packed - ext->total);
    entry.name = LastPathPart(ext->fileName.value_or(name));
    out.next = extAt + packed;
    return out;
  }

  // Levels 2 and 3: the whole header's size, a Unix time, the name in an extended header.
  int64_t headerLength = 0;
  std::optional<Extended> ext;
  if (level == 2) {
    if (!ReadExact(file, pos, h, kLevel2Size)) return std::nullopt;
    headerLength = Le16(h);
    if (headerLength < static_cast<int64_t>(kLevel2Size) || headerLength > size - pos) return std::nullopt;
    ext = ReadExtended(file, pos + static_cast<int64_t>(kLevel2Size), Le16(h + 24), 2, pos + headerLength);
  } else if (level == 3) {
    if (!ReadExact(file, pos, h, kLevel3Size)) return std::nullopt;
    headerLength = Le32(h + 24);
    if (headerLength < static_cast<int64_t>(kLevel3Size) || headerLength > size - pos) return std::nullopt;
    ext = ReadExtended(file, pos + static_cast<int64_t>(kLevel3Size), Le32(h + 28), 4, pos + headerLength);
  } else {
    return std::nullopt;
  }
  if (!ext) return std::nullopt;
  const DosDateTime stamp = PackDosTime(static_cast<std::time_t>(Le32(h + 15)));
  entry.time = stamp.time;
  entry.date = stamp.date;
  entry.name = LastPathPart(ext->fileName.value_or(""));
  out.next = pos + headerLength + packed;
  return out;
}

}  // namespace

int ReadLzhDirectory(ByteSource& file, bool comProgram, ArchiveTables& tables) {
  tables.BeginLoad(LzhKind, true);
  auto start = LzhSfxStart(file, comProgram);
  if (!start) return 0;
  const int64_t size = file.Size();

  int64_t pos = *start;
  for (;;) {
    auto header = ReadHeader(file, pos);
    if (!header) break;
    if (tables.Full()) {
      tables.MarkLimitCut();
      break;
    }
    tables.AppendLzh(header->entry);
    if (header->next >= size) break;
    pos = header->next;
  }
  return tables.Count();
}

}  // namespace pl
