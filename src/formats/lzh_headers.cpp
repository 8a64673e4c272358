#include "formats/lzh_headers.h"

#include <algorithm>
#include <vector>

#include "formats/checksums.h"
#include "formats/le_bytes.h"
#include "platform/dos/dos_time.h"

namespace pl {
namespace {

constexpr size_t kCommonSize = 22;  // the fields levels 0 and 1 share, up to the name length
constexpr size_t kLevel2Size = 26;  // up to the size of the first extended header
constexpr size_t kLevel3Size = 32;
constexpr size_t kCrcSize = 2;
constexpr size_t kLevel1Tail = kCrcSize + 3;  // CRC, OS id, size of the first extended header
// A level-3 header is read whole only up to this size: none of ours is near it.
constexpr int64_t kMaxLevel3Header = int64_t{1} << 20;
constexpr uint8_t kDirectorySeparator = 0xFF;  // between the parts of an extended directory name
constexpr uint8_t kOs9_68k = 'K';  // the system byte of LHA for OS-9/68k

enum : uint8_t {
  kExtCrc = 0x00,
  kExtFileName = 0x01,
  kExtDirectory = 0x02,
  kExtComment = 0x3F,
  kExtAttribute = 0x40,
};

uint8_t Checksum(const uint8_t* p, size_t n) {
  uint8_t sum = 0;
  for (size_t i = 0; i < n; ++i) sum = static_cast<uint8_t>(sum + p[i]);
  return sum;
}

// What the extended headers hold.
struct Extended {
  std::optional<std::string> name;
  std::string directory;
  std::optional<uint8_t> attribute;
  std::string comment;
  int64_t crcAt = -1;  // file position of a header CRC
  int64_t total = 0;   // their bytes
};

void Take(uint8_t type, const uint8_t* data, size_t length, int64_t at, Extended& ext) {
  switch (type) {
    case kExtCrc:
      if (length >= 2) ext.crcAt = at + 1;
      break;
    case kExtFileName:
      ext.name.emplace(reinterpret_cast<const char*>(data), length);
      break;
    case kExtDirectory:
      ext.directory.assign(reinterpret_cast<const char*>(data), length);
      break;
    case kExtComment:
      ext.comment.assign(reinterpret_cast<const char*>(data), length);
      break;
    case kExtAttribute:
      if (length >= 1) ext.attribute = data[0];
      break;
    default:
      break;
  }
}

// The extended headers from `at`, the first of them `size` bytes long, each ending with the size of
// the next (`width` bytes: 2, or 4 at level 3). All must lie before `limit`; nothing when one does
// not. Of each only its type, at most 64 KiB of its data and the next size are read.
std::optional<Extended> ReadExtended(ByteSource& file, int64_t at, uint64_t size, size_t width, int64_t limit) {
  constexpr size_t kMaxData = 0xFFFF;
  Extended ext;
  std::vector<uint8_t> e;
  uint8_t next[4];
  while (size != 0) {
    if (size < 1 + width || at > limit || size > static_cast<uint64_t>(limit - at)) return std::nullopt;
    const size_t dataLength = static_cast<size_t>(size) - 1 - width;
    e.resize(1 + std::min(dataLength, kMaxData));
    if (!ReadExact(file, at, e.data(), e.size())) return std::nullopt;
    if (!ReadExact(file, at + static_cast<int64_t>(size) - static_cast<int64_t>(width), next, width))
      return std::nullopt;
    Take(e[0], e.data() + 1, e.size() - 1, at, ext);
    at += static_cast<int64_t>(size);
    ext.total += static_cast<int64_t>(size);
    size = width == 2 ? Le16(next) : Le32(next);
  }
  return ext;
}

std::string JoinDirectory(std::string directory, const std::string& name) {
  if (!directory.empty() && static_cast<uint8_t>(directory.back()) != kDirectorySeparator &&
      directory.back() != '\\' && directory.back() != '/')
    directory += '\\';
  std::string joined = directory + name;
  for (char& c : joined) {
    if (static_cast<uint8_t>(c) == kDirectorySeparator || c == '/') c = '\\';
  }
  return joined;
}

void Apply(const Extended& ext, const std::string& baseName, LzhMember& m) {
  m.name = JoinDirectory(ext.directory, ext.name.value_or(baseName));
  if (ext.attribute) m.attribute = *ext.attribute;
  m.comment = ext.comment;
}

LzhHeaderRead Damaged(std::string why) {
  LzhHeaderRead out;
  out.step = LzhStep::Damaged;
  out.damage = std::move(why);
  return out;
}

bool HasMethodForm(const uint8_t* h) {
  if (h[2] != '-' || h[6] != '-') return false;
  if (h[3] == 'l') return true;
  return h[3] == 'p' && h[4] == 'm' && h[5] >= '0' && h[5] <= '2';
}

// The header CRC: CRC-16 of the whole header with the CRC's own two bytes taken as zero.
bool HeaderCrcRight(ByteSource& file, int64_t pos, int64_t length, int64_t crcAt) {
  std::vector<uint8_t> header(static_cast<size_t>(length));
  if (!ReadExact(file, pos, header.data(), header.size())) return false;
  const size_t at = static_cast<size_t>(crcAt - pos);
  if (at + 2 > header.size()) return false;
  const uint16_t stored = Le16(&header[at]);
  header[at] = header[at + 1] = 0;
  return Crc16(header) == stored;
}

}  // namespace

bool IsKnownLzhMethod(std::string_view method) {
  static constexpr std::string_view kKnown[] = {"-lh0-", "-lh1-", "-lh2-", "-lh3-", "-lh4-", "-lh5-",
                                                "-lh6-", "-lh7-", "-lhd-", "-lz4-", "-lz5-", "-lzs-",
                                                "-pm0-", "-pm1-", "-pm2-"};
  return std::find(std::begin(kKnown), std::end(kKnown), method) != std::end(kKnown);
}

bool IsWholeValidHeader(const LzhMember& m, int64_t fileSize) {
  if (!IsKnownLzhMethod(m.method) || !m.lengthsAgree || m.endOffset > fileSize) return false;
  if (m.level <= 1) return m.checksumRight;
  return m.headerCrcRight;
}

LzhHeaderRead ReadLzhHeader(ByteSource& file, int64_t pos) {
  const int64_t size = file.Size();
  if (pos >= size) return {};
  uint8_t h[kLevel3Size];
  if (!ReadExact(file, pos, h, 1)) return Damaged("a read error");
  if (h[0] == 0) return {};
  if (!ReadExact(file, pos, h, kCommonSize)) return Damaged("a header cut short");
  if (!HasMethodForm(h)) return Damaged("no header");

  LzhHeaderRead out;
  out.step = LzhStep::Member;
  LzhMember& m = out.member;
  m.method.assign(reinterpret_cast<const char*>(h + 2), 5);
  const uint32_t packedField = Le32(h + 7);
  m.packed = packedField;
  m.original = Le32(h + 11);
  m.attribute = h[19];
  m.level = h[20];
  m.headerOffset = pos;

  if (m.level == 0 || m.level == 1) {
    m.time = Le16(h + 15);
    m.date = Le16(h + 17);
    const size_t n = h[21];
    std::string name(n, '\0');
    if (!ReadExact(file, pos + static_cast<int64_t>(kCommonSize), reinterpret_cast<uint8_t*>(name.data()), n))
      return Damaged("a header cut short");
    // The first byte counts the header less its first two bytes, which the checksum covers.
    const int64_t ownLength = static_cast<int64_t>(h[0]) + 2;
    std::vector<uint8_t> own(static_cast<size_t>(ownLength));
    m.checksumRight = ReadExact(file, pos, own.data(), own.size()) && Checksum(own.data() + 2, own.size() - 2) == h[1];
    const int64_t crcAt = pos + static_cast<int64_t>(kCommonSize + n);
    uint8_t tail[3];
    const int64_t tailGot = std::max<int64_t>(0, file.ReadAt(crcAt, tail, 3));
    if (tailGot >= 2) m.crc = Le16(tail);
    if (m.level == 0) {
      m.lengthsAgree = ownLength >= static_cast<int64_t>(kCommonSize + n + kCrcSize);
      // The data follows the name and its CRC (which may be missing at the very end of the file), or
      // an extension area that the first byte counts.
      int64_t dataAt = crcAt + std::min<int64_t>(kCrcSize, size - crcAt);
      if (tailGot >= 3 && ownLength > static_cast<int64_t>(kCommonSize + n + kCrcSize)) m.osId = tail[2];
      m.dataOffset = std::max(dataAt, pos + ownLength);
      m.name = std::move(name);
      m.endOffset = m.dataOffset + m.packed;
      return out;
    }
    // Level 1: the base header ends with the size of the first extended header; the extended
    // headers follow it and count in the packed size.
    if (ownLength < static_cast<int64_t>(kCommonSize + n + kLevel1Tail)) return Damaged("a name longer than its header");
    if (tailGot >= 3) m.osId = tail[2];
    uint8_t first[2];
    if (!ReadExact(file, pos + ownLength - 2, first, 2)) return Damaged("a header cut short");
    const int64_t extAt = pos + ownLength;
    auto ext = ReadExtended(file, extAt, Le16(first), 2, std::min(size, extAt + static_cast<int64_t>(packedField)));
    if (!ext) return Damaged("extended headers that do not read");
    Apply(*ext, name, m);
    m.packed = packedField - static_cast<uint32_t>(ext->total);
    m.dataOffset = extAt + ext->total;
    m.endOffset = extAt + packedField;
    return out;
  }

  // Levels 2 and 3: the whole header's size, a Unix time, the name in an extended header.
  int64_t headerLength = 0;
  int64_t extStart = 0;
  std::optional<Extended> ext;
  if (m.level == 2) {
    if (!ReadExact(file, pos, h, kLevel2Size)) return Damaged("a header cut short");
    headerLength = Le16(h);
    // LHA for OS-9/68k states the length of the header after its first two bytes, not the whole
    // header's: two bytes short. Its system byte tells such headers.
    if (h[23] == kOs9_68k) headerLength += 2;
    if (headerLength < static_cast<int64_t>(kLevel2Size) || headerLength > size - pos)
      return Damaged("a header cut short");
    extStart = static_cast<int64_t>(kLevel2Size);
    ext = ReadExtended(file, pos + extStart, Le16(h + 24), 2, pos + headerLength);
  } else if (m.level == 3) {
    if (!ReadExact(file, pos, h, kLevel3Size)) return Damaged("a header cut short");
    headerLength = Le32(h + 24);
    if (headerLength < static_cast<int64_t>(kLevel3Size) || headerLength > size - pos)
      return Damaged("a header cut short");
    extStart = static_cast<int64_t>(kLevel3Size);
    ext = ReadExtended(file, pos + extStart, Le32(h + 28), 4, pos + headerLength);
  } else {
    return Damaged("a header of an unknown level");
  }
  if (!ext) return Damaged("extended headers that do not read");
  m.unixTime = Le32(h + 15);
  const DosDateTime stamp = PackDosTime(static_cast<std::time_t>(m.unixTime));
  m.time = stamp.time;
  m.date = stamp.date;
  m.crc = Le16(h + 21);
  m.osId = h[23];
  Apply(*ext, "", m);
  // LHA pads a level-2 header whose size would end in a zero byte (the end mark) by one byte.
  const int64_t used = extStart + ext->total;
  m.lengthsAgree = used == headerLength || used + 1 == headerLength;
  if (ext->crcAt >= 0) {
    m.hasHeaderCrc = true;
    m.headerCrcRight = headerLength <= kMaxLevel3Header && HeaderCrcRight(file, pos, headerLength, ext->crcAt);
  }
  m.dataOffset = pos + headerLength;
  m.endOffset = m.dataOffset + m.packed;
  return out;
}

}  // namespace pl
