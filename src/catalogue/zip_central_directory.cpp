/*
 * Locates the end record in the last bytes of a ZIP file, works out where the central directory
 * lies, and turns its headers into a table sorted by stored local-header offset. Read does all the
 * file access once and keeps, beside the table, two possible origins for the offsets: the measured
 * bias and the caller's archive start. Find only searches that table, so it relies on the sort
 * made at the end of Read. A damaged header ends the parse early, and the entries gathered so far
 * are kept.
 */
#include "catalogue/zip_central_directory.h"

#include <algorithm>
#include <limits>

#include "core/le_bytes.h"

namespace pl {
namespace {

constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kZip64EndSignature = 0x06064b50;
constexpr uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr size_t kEndSize = 22;
constexpr size_t kZip64EndSize = 56;
constexpr size_t kZip64LocatorSize = 20;
constexpr size_t kCentralSize = 46;
constexpr size_t kMaxComment = 0xFFFF;

// The end record: the last signature whose comment ends exactly at the end of the file, else the
// last one that fits at all (a file with bytes appended after the archive).
std::optional<int64_t> FindEndRecord(ByteSource& file) {
  const int64_t size = file.Size();
  if (size < static_cast<int64_t>(kEndSize)) return std::nullopt;
  // The 16-bit comment length limits how far back the record can start: 22 + 65535 = 65557 bytes
  // from the end, or the whole file when it is shorter.
  const int64_t tailStart = std::max<int64_t>(0, size - static_cast<int64_t>(kEndSize + kMaxComment));
  std::vector<uint8_t> tail(static_cast<size_t>(size - tailStart));
  if (!ReadExact(file, tailStart, tail.data(), tail.size())) return std::nullopt;
  std::optional<int64_t> fallback;
  // Goes from the last position with room for 22 bytes down to 0; testing before the decrement
  // keeps the unsigned index from wrapping. The first fallback met is therefore the last in the
  // file.
  for (size_t i = tail.size() - kEndSize + 1; i-- > 0;) {
    if (Le32(&tail[i]) != kEndSignature) continue;
    int64_t at = tailStart + static_cast<int64_t>(i);
    if (at + static_cast<int64_t>(kEndSize) + Le16(&tail[i + 20]) == size) return at;
    if (!fallback) fallback = at;
  }
  return fallback;
}

}  // namespace

std::optional<ZipCentralDirectory> ZipCentralDirectory::Read(ByteSource& file, int64_t archiveStart) {
  const int64_t size = file.Size();
  auto end = FindEndRecord(file);
  if (!end) return std::nullopt;
  uint8_t e[kEndSize];
  if (!ReadExact(file, *end, e, kEndSize)) return std::nullopt;
  uint64_t cdSize = Le32(e + 12);
  uint64_t cdOffset = Le32(e + 16);
  int64_t recordsEnd = *end;  // the directory ends where the end records begin

  if (Le16(e + 10) == 0xFFFF || cdSize == 0xFFFFFFFF || cdOffset == 0xFFFFFFFF) {
    uint8_t loc[kZip64LocatorSize];
    int64_t locAt = *end - static_cast<int64_t>(kZip64LocatorSize);
    if (locAt >= 0 && ReadExact(file, locAt, loc, sizeof loc) && Le32(loc) == kZip64LocatorSignature) {
      // The ZIP64 end record normally sits right before its locator; else where the locator says.
      uint8_t z[kZip64EndSize];
      int64_t candidates[2] = {locAt - static_cast<int64_t>(kZip64EndSize), -1};
      uint64_t stated = Le64(loc + 8);
      // Compared before the cast, so that a huge 64-bit value cannot turn into a negative
      // position; a slot left at -1 is skipped below.
      if (stated < static_cast<uint64_t>(size) - static_cast<uint64_t>(archiveStart))
        candidates[1] = static_cast<int64_t>(stated) + archiveStart;
      for (int64_t at : candidates) {
        if (at >= 0 && ReadExact(file, at, z, sizeof z) && Le32(z) == kZip64EndSignature) {
          cdSize = Le64(z + 40);
          cdOffset = Le64(z + 48);
          recordsEnd = at;
          break;
        }
      }
    }
  }
  // Keeps cdStart from going negative and the buffer below from being larger than the file.
  if (cdSize > static_cast<uint64_t>(recordsEnd)) return std::nullopt;
  const int64_t cdStart = recordsEnd - static_cast<int64_t>(cdSize);

  ZipCentralDirectory dir;
  dir.archiveStart_ = archiveStart;
  // With the directory found at 5000 and a stated offset of 4000 the bias is 1000: a stored offset
  // of 0 then means file position 1000.
  dir.bias_ = cdOffset <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())
                  ? cdStart - static_cast<int64_t>(cdOffset)
                  : archiveStart;
  std::vector<uint8_t> cd(static_cast<size_t>(cdSize));
  if (!cd.empty() && !ReadExact(file, cdStart, cd.data(), cd.size())) return std::nullopt;

  for (size_t p = 0; p + kCentralSize <= cd.size();) {
    const uint8_t* h = &cd[p];
    if (Le32(h) != kCentralSignature) break;
    size_t n = Le16(h + 28), m = Le16(h + 30), k = Le16(h + 32);
    if (p + kCentralSize + n + m + k > cd.size()) break;
    ZipCentralEntry entry;
    entry.crc = Le32(h + 16);
    entry.packed = Le32(h + 20);
    entry.unpacked = Le32(h + 24);
    entry.localOffset = Le32(h + 42);
    // ZIP64 extra field: the 64-bit values of the fields stored as FFFFFFFFh, in this order.
    const uint8_t* x = h + kCentralSize + n;
    for (size_t q = 0; q + 4 <= m;) {
      uint16_t id = Le16(x + q), len = Le16(x + q + 2);
      if (q + 4 + len > m) break;
      if (id == 0x0001) {
        const uint8_t* f = x + q + 4;
        size_t left = len;
        // Only a field holding the FFFFFFFFh mark uses up eight bytes: if just packed holds it,
        // the first value in the extra field goes to packed.
        auto take = [&](uint64_t& field) {
          if (field == 0xFFFFFFFF && left >= 8) {
            field = Le64(f);
            f += 8;
            left -= 8;
          }
        };
        uint64_t offset = static_cast<uint64_t>(entry.localOffset);
        take(entry.unpacked);
        take(entry.packed);
        take(offset);
        if (offset <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
          entry.localOffset = static_cast<int64_t>(offset);
        break;
      }
      q += 4 + len;
    }
    dir.entries_.push_back(entry);
    p += kCentralSize + n + m + k;
  }
  // The binary search in Find needs this order; entries with equal offsets stay in directory
  // order, so the first one listed is found.
  std::stable_sort(
      dir.entries_.begin(), dir.entries_.end(),
      [](const ZipCentralEntry& a, const ZipCentralEntry& b) { return a.localOffset < b.localOffset; });
  return dir;
}

const ZipCentralEntry* ZipCentralDirectory::Find(int64_t localHeader) const {
  // The measured bias is tried first, then the caller's start, then plain file positions. The
  // pointer returned refers into entries_ and must not outlive it.
  for (int64_t base : {bias_, archiveStart_, int64_t{0}}) {
    int64_t key = localHeader - base;
    auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                               [](const ZipCentralEntry& e, int64_t k) { return e.localOffset < k; });
    if (it != entries_.end() && it->localOffset == key) return &*it;
  }
  return nullptr;
}

}  // namespace pl
