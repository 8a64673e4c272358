// ReadZipDirectory: the central directory of a ZIP archive when it is intact, else the walk over
// its local headers.
#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "catalogue/directory_readers.h"
#include "formats/le_bytes.h"
#include "formats/sfx_start.h"
#include "formats/zip_central_directory.h"

namespace pl {
namespace {

constexpr uint32_t kLocalSignature = 0x04034b50;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr uint32_t kDescriptorSignature = 0x08074b50;
constexpr size_t kLocalSize = 30;
constexpr uint16_t kDescriptorFlag = 0x0008;

int32_t Clamp32(uint64_t v) {
  return static_cast<int32_t>(
      std::min<uint64_t>(v, static_cast<uint64_t>(std::numeric_limits<int32_t>::max())));
}

// The name as the name table holds it: the part after the last "/" (the table keeps 12 characters).
std::string_view MemberName(std::string_view stored) {
  size_t slash = stored.rfind('/');
  return slash == std::string_view::npos ? stored : stored.substr(slash + 1);
}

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

std::optional<int> ReadZipCentralDirectory(ByteSource& file, ArchiveTables& tables) {
  tables.BeginLoad(ZipKind, true);
  auto reader = ZipCentralReader::Open(file);
  if (!reader) return std::nullopt;
  ZipCentralEntry e;
  std::string name;
  std::optional<int64_t> first;  // the lowest local-header offset
  bool more = false;
  // Past the limit the entries are still read: only a whole directory is the member list.
  while (reader->Next(e, tables.Full() ? nullptr : &name)) {
    first = std::min(first.value_or(e.localOffset), e.localOffset);
    if (tables.Full()) {
      more = true;
      continue;
    }
    ArchiveEntry entry;
    entry.name = MemberName(name);
    entry.method = e.method;
    entry.time = e.time;
    entry.date = e.date;
    entry.packed = Clamp32(e.packed);
    entry.unpacked = Clamp32(e.unpacked);
    tables.AppendZip(entry);
  }
  // A file that begins with a local header is an archive from its first byte: a directory whose
  // members begin elsewhere is that of an archive stored in it (the file was cut after it).
  const bool ownDirectory = !ZipLocalHeaderAt(file, 0) || (first && reader->Bias() + *first == 0);
  if (!reader->Intact() || !ownDirectory) {
    tables.BeginLoad(ZipKind, true);
    return std::nullopt;
  }
  if (more) tables.MarkLimitCut();
  return tables.Count();
}

int ReadZipDirectory(ByteSource& file, ArchiveTables& tables) {
  if (auto count = ReadZipCentralDirectory(file, tables)) return *count;
  return ReadZipLocalHeaders(file, tables);
}

int ReadZipLocalHeaders(ByteSource& file, ArchiveTables& tables) {
  tables.BeginLoad(ZipKind, true);
  auto start = ZipSfxStart(file);
  if (!start) return 0;
  const int64_t size = file.Size();
  std::optional<std::optional<ZipCentralDirectory>> central;  // read once, on the first need

  int64_t pos = *start;
  std::vector<uint8_t> extra;
  for (;;) {
    uint8_t h[kLocalSize];
    if (!ReadExact(file, pos, h, kLocalSize) || Le32(h) != kLocalSignature) break;
    if (tables.Full()) {
      tables.MarkLimitCut();
      break;
    }
    const uint16_t flags = Le16(h + 6);
    const uint32_t packed32 = Le32(h + 18), unpacked32 = Le32(h + 22);
    const size_t n = Le16(h + 26), m = Le16(h + 28);
    std::string name(n, '\0');
    if (!ReadExact(file, pos + static_cast<int64_t>(kLocalSize), reinterpret_cast<uint8_t*>(name.data()), n))
      break;
    const int64_t extraAt = pos + static_cast<int64_t>(kLocalSize + n);
    const int64_t dataAt = extraAt + static_cast<int64_t>(m);

    std::optional<Zip64Sizes> zip64;
    if (m && (packed32 == 0xFFFFFFFF || unpacked32 == 0xFFFFFFFF || (flags & kDescriptorFlag))) {
      extra.resize(m);
      if (ReadExact(file, extraAt, extra.data(), m)) zip64 = FindZip64Sizes(extra);
    }

    uint64_t packed = 0, unpacked = 0;
    int64_t descriptor = 0;
    bool sized = false;
    if (flags & kDescriptorFlag) {
      if (!central) central = ZipCentralDirectory::Read(file, *start);
      if (*central) {
        if (const ZipCentralEntry* e = (*central)->Find(pos)) {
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
      if (static_cast<int32_t>(packed32) < 0) break;
      packed = packed32;
      unpacked = unpacked32;
    }

    ArchiveEntry entry;
    entry.name = MemberName(name);
    entry.method = Le16(h + 8);
    entry.time = Le16(h + 10);
    entry.date = Le16(h + 12);
    entry.packed = sized ? Clamp32(packed) : static_cast<int32_t>(packed32);
    entry.unpacked = sized ? Clamp32(unpacked) : static_cast<int32_t>(unpacked32);
    tables.AppendZip(entry);

    // The next header: after the name, the extra field, the data and any descriptor.
    if (dataAt >= size || packed >= static_cast<uint64_t>(size - dataAt)) break;
    int64_t next = dataAt + static_cast<int64_t>(packed) + descriptor;
    if (next >= size) break;
    pos = next;
  }
  return tables.Count();
}

}  // namespace pl
