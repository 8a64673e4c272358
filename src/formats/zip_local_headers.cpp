#include "formats/zip_local_headers.h"

#include <algorithm>

#include "formats/le_bytes.h"
#include "formats/sfx_start.h"

namespace pl {
namespace {

constexpr uint32_t kLocalSignature = 0x04034b50;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr uint32_t kDescriptorSignature = 0x08074b50;
constexpr size_t kLocalSize = 30;
constexpr uint16_t kDescriptorFlag = 0x0008;

// The ZIP64 extra field of a local header: both sizes, uncompressed first.
struct Zip64Sizes {
  uint64_t unpacked;
  uint64_t packed;
};
std::optional<Zip64Sizes> FindZip64Sizes(const std::vector<uint8_t>& extra) {
  for (size_t q = 0; q + 4 <= extra.size();) {
    uint16_t id = Le16(&extra[q]), len = Le16(&extra[q + 2]);
    if (q + 4 + len > extra.size()) break;
    if (id == 0x0001 && len >= 16) return Zip64Sizes{Le64(&extra[q + 4]), Le64(&extra[q + 12])};
    q += 4 + len;
  }
  return std::nullopt;
}

// The length of the data descriptor after a member's data: 12 bytes, 16 with its signature, 20 or
// 24 with ZIP64 sizes. The form whose CRC and sizes agree with the central directory wins; the
// ZIP64 forms are tried first when the local header carries a ZIP64 extra field, since an empty
// member's 64-bit sizes also read as matching 32-bit ones.
int64_t DescriptorLength(ByteSource& file, int64_t at, const ZipCentralEntry& entry, bool zip64First) {
  uint8_t d[24] = {};
  int64_t got = file.ReadAt(at, d, sizeof d);
  if (got < 0) got = 0;
  auto matches = [&](size_t off, bool wide) {
    if (static_cast<size_t>(got) < off + (wide ? 20 : 12)) return false;
    if (Le32(d + off) != entry.crc) return false;
    if (wide) return Le64(d + off + 4) == entry.packed && Le64(d + off + 12) == entry.unpacked;
    return Le32(d + off + 4) == static_cast<uint32_t>(entry.packed) &&
           Le32(d + off + 8) == static_cast<uint32_t>(entry.unpacked);
  };
  bool signature = got >= 4 && Le32(d) == kDescriptorSignature;
  for (bool wide : {zip64First, !zip64First}) {
    if (signature && matches(4, wide)) return wide ? 24 : 16;
    if (matches(0, wide)) return wide ? 20 : 12;
  }
  // Nothing agrees: no descriptor when the next header follows at once, else the usual form.
  if (got >= 4 && (Le32(d) == kLocalSignature || Le32(d) == kCentralSignature)) return 0;
  return (signature ? 4 : 0) + (zip64First ? 20 : 12);
}

}  // namespace

std::optional<ZipLocalWalk> ZipLocalWalk::Begin(ByteSource& file) {
  auto start = ZipSfxStart(file);
  if (!start) return std::nullopt;
  return ZipLocalWalk(file, *start);
}

bool ZipLocalWalk::AtHeader() {
  uint8_t h[kLocalSize];
  return !ended_ && ReadExact(*file_, pos_, h, kLocalSize) && Le32(h) == kLocalSignature;
}

bool ZipLocalWalk::Next(ZipLocalMember& out) {
  ByteSource& file = *file_;
  const int64_t size = file.Size();
  const int64_t pos = pos_;
  uint8_t h[kLocalSize];
  if (ended_ || !ReadExact(file, pos, h, kLocalSize) || Le32(h) != kLocalSignature) {
    ended_ = true;
    return false;
  }
  ended_ = true;  // until the member is whole
  const uint16_t flags = Le16(h + 6);
  const uint32_t packed32 = Le32(h + 18), unpacked32 = Le32(h + 22);
  const size_t n = Le16(h + 26), m = Le16(h + 28);
  std::string name(n, '\0');
  if (!ReadExact(file, pos + static_cast<int64_t>(kLocalSize), reinterpret_cast<uint8_t*>(name.data()), n))
    return false;
  const int64_t extraAt = pos + static_cast<int64_t>(kLocalSize + n);
  const int64_t dataAt = extraAt + static_cast<int64_t>(m);

  std::optional<Zip64Sizes> zip64;
  if (m && (packed32 == 0xFFFFFFFF || unpacked32 == 0xFFFFFFFF || (flags & kDescriptorFlag))) {
    extra_.resize(m);
    if (ReadExact(file, extraAt, extra_.data(), m)) zip64 = FindZip64Sizes(extra_);
  }

  uint64_t packed = 0, unpacked = 0;
  int64_t descriptor = 0;
  bool sized = false;
  if (flags & kDescriptorFlag) {
    if (!central_) central_ = ZipCentralDirectory::Read(file, start_);
    if (*central_) {
      if (const ZipCentralEntry* e = (*central_)->Find(pos)) {
        packed = e->packed;
        unpacked = e->unpacked;
        sized = true;
        if (packed <= static_cast<uint64_t>(size - std::min(dataAt, size)))
          descriptor = DescriptorLength(file, dataAt + static_cast<int64_t>(packed), *e, zip64.has_value());
      }
    }
  }
  if (!sized && zip64 && (packed32 == 0xFFFFFFFF || unpacked32 == 0xFFFFFFFF)) {
    packed = packed32 == 0xFFFFFFFF ? zip64->packed : packed32;
    unpacked = unpacked32 == 0xFFFFFFFF ? zip64->unpacked : unpacked32;
    sized = true;
  }
  if (!sized) {
    // A negative packed size ends the walk without this member.
    if (static_cast<int32_t>(packed32) < 0) return false;
    packed = packed32;
    unpacked = unpacked32;
  }

  out.name = std::move(name);
  out.versionNeeded = Le16(h + 4);
  out.flags = flags;
  out.method = Le16(h + 8);
  out.time = Le16(h + 10);
  out.date = Le16(h + 12);
  out.crc = Le32(h + 14);
  out.packed = packed;
  out.unpacked = unpacked;
  out.sized = sized;
  out.headerOffset = pos;
  out.dataOffset = dataAt;

  // The next header: after the name, the extra field, the data and any descriptor.
  if (dataAt >= size || packed >= static_cast<uint64_t>(size - dataAt)) return true;
  const int64_t next = dataAt + static_cast<int64_t>(packed) + descriptor;
  if (next >= size) return true;
  pos_ = next;
  ended_ = false;
  return true;
}

}  // namespace pl
