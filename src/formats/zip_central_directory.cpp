#include "formats/zip_central_directory.h"

#include <algorithm>

#include "formats/le_bytes.h"

namespace pl {
namespace {

constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kZip64EndSignature = 0x06064b50;
constexpr uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr uint32_t kLocalSignature = 0x04034b50;
constexpr uint32_t kDigitalSignature = 0x05054b50;  // may close the directory
constexpr size_t kEndSize = 22;
constexpr size_t kZip64EndSize = 56;
constexpr size_t kZip64LocatorSize = 20;
constexpr size_t kCentralSize = 46;
constexpr size_t kMaxComment = 0xFFFF;
// End-record signatures tried from the end of the file back: a comment may hold the four bytes,
// but not many times over.
constexpr int kMaxEndCandidates = 16;

// Offsets beyond any real file are taken as damage, so that no sum of offsets can overflow.
constexpr int64_t kMaxOffset = int64_t{1} << 48;

}  // namespace

std::optional<ZipCentralReader> ZipCentralReader::Open(ByteSource& file, int64_t archiveStart, bool* endFound) {
  if (endFound) *endFound = false;
  const int64_t size = file.Size();
  if (size < static_cast<int64_t>(kEndSize)) return std::nullopt;
  const int64_t tailStart = std::max<int64_t>(0, size - static_cast<int64_t>(kEndSize + kMaxComment));
  std::vector<uint8_t> tail(static_cast<size_t>(size - tailStart));
  if (!ReadExact(file, tailStart, tail.data(), tail.size())) return std::nullopt;

  int candidates = 0;
  for (size_t i = tail.size() - kEndSize + 1; i-- > 0 && candidates < kMaxEndCandidates;) {
    const uint8_t* e = &tail[i];
    if (Le32(e) != kEndSignature) continue;
    ++candidates;
    // An end record whose comment runs to the file's end or stops short of it: the file is a ZIP.
    if (endFound && i + kEndSize + Le16(e + 20) <= tail.size()) *endFound = true;
    const int64_t at = tailStart + static_cast<int64_t>(i);
    uint64_t stated = Le16(e + 10);
    uint64_t cdSize = Le32(e + 12);
    uint64_t cdOffset = Le32(e + 16);
    int64_t recordsEnd = at;  // the directory ends where the end records begin
    bool exactCount = false;

    // A ZIP64 end record (found through its locator, right before the end record) holds the
    // fields that the end record could not: those stored there as all ones.
    uint8_t loc[kZip64LocatorSize];
    const int64_t locAt = at - static_cast<int64_t>(kZip64LocatorSize);
    if (locAt >= 0 && ReadExact(file, locAt, loc, sizeof loc) && Le32(loc) == kZip64LocatorSignature) {
      // Normally right before its locator; else where the locator says, from the archive's start
      // or from the file's.
      const uint64_t statedAt = Le64(loc + 8);
      int64_t where[3] = {locAt - static_cast<int64_t>(kZip64EndSize), -1, -1};
      if (statedAt < static_cast<uint64_t>(size)) {
        where[1] = static_cast<int64_t>(statedAt);
        if (statedAt < static_cast<uint64_t>(size - std::clamp<int64_t>(archiveStart, 0, size)))
          where[2] = static_cast<int64_t>(statedAt) + archiveStart;
      }
      uint8_t z[kZip64EndSize];
      for (int64_t zAt : where) {
        if (zAt >= 0 && zAt < locAt && ReadExact(file, zAt, z, sizeof z) && Le32(z) == kZip64EndSignature) {
          if (stated == 0xFFFF) {
            stated = Le64(z + 32);
            exactCount = true;
          }
          if (cdSize == 0xFFFFFFFF) cdSize = Le64(z + 40);
          if (cdOffset == 0xFFFFFFFF) cdOffset = Le64(z + 48);
          recordsEnd = zAt;
          break;
        }
      }
    }
    if (cdSize > static_cast<uint64_t>(recordsEnd) || cdOffset > static_cast<uint64_t>(kMaxOffset)) continue;
    const int64_t cdStart = recordsEnd - static_cast<int64_t>(cdSize);
    // A stated directory must begin with an entry; one signature in a comment is no end record.
    if (stated != 0 || cdSize != 0) {
      uint8_t sig[4];
      if (cdSize < 4 || !ReadExact(file, cdStart, sig, 4) || Le32(sig) != kCentralSignature) continue;
    }
    // The comment runs to the end of the file at most.
    const uint16_t commentLength = static_cast<uint16_t>(
        std::min<int64_t>(Le16(e + 20), size - at - static_cast<int64_t>(kEndSize)));
    return ZipCentralReader(file, cdStart, recordsEnd, stated, exactCount,
                            cdStart - static_cast<int64_t>(cdOffset), at + static_cast<int64_t>(kEndSize),
                            commentLength);
  }
  return std::nullopt;
}

std::string ZipCentralReader::Comment() const {
  std::string comment(commentLength_, '\0');
  if (!ReadExact(*file_, commentAt_, reinterpret_cast<uint8_t*>(comment.data()), comment.size())) return {};
  return comment;
}

bool ZipCentralReader::Next(ZipCentralEntry& entry, std::string* name, std::string* comment) {
  if (broken_ || pos_ >= end_) return false;
  const int64_t left = end_ - pos_;
  uint8_t h[kCentralSize];
  const size_t want = static_cast<size_t>(std::min<int64_t>(left, kCentralSize));
  if (want < 4 || !ReadExact(*file_, pos_, h, want)) {
    broken_ = true;
    return false;
  }
  if (Le32(h) == kDigitalSignature) {
    pos_ = end_;
    return false;
  }
  if (Le32(h) != kCentralSignature || want < kCentralSize) {
    broken_ = true;
    return false;
  }
  const size_t n = Le16(h + 28), m = Le16(h + 30), k = Le16(h + 32);
  const int64_t length = static_cast<int64_t>(kCentralSize + n + m + k);
  if (length > left) {
    broken_ = true;
    return false;
  }
  entry.entryOffset = pos_;
  entry.crc = Le32(h + 16);
  entry.packed = Le32(h + 20);
  entry.unpacked = Le32(h + 24);
  entry.localOffset = Le32(h + 42);
  entry.method = Le16(h + 10);
  entry.time = Le16(h + 12);
  entry.date = Le16(h + 14);
  entry.madeBy = Le16(h + 4);
  entry.versionNeeded = Le16(h + 6);
  entry.flags = Le16(h + 8);
  entry.internalAttr = Le16(h + 36);
  entry.externalAttr = Le32(h + 38);

  // ZIP64 extra field: the 64-bit values of the fields stored as FFFFFFFFh, in this order.
  if (m && (entry.unpacked == 0xFFFFFFFF || entry.packed == 0xFFFFFFFF || entry.localOffset == 0xFFFFFFFF)) {
    extra_.resize(m);
    if (ReadExact(*file_, pos_ + static_cast<int64_t>(kCentralSize + n), extra_.data(), m)) {
      for (size_t q = 0; q + 4 <= m;) {
        const uint16_t id = Le16(&extra_[q]), len = Le16(&extra_[q + 2]);
        if (q + 4 + len > m) break;
        if (id == 0x0001) {
          const uint8_t* f = &extra_[q + 4];
          size_t fieldLeft = len;
          auto take = [&](uint64_t& field) {
            if (field == 0xFFFFFFFF && fieldLeft >= 8) {
              field = Le64(f);
              f += 8;
              fieldLeft -= 8;
            }
          };
          uint64_t offset = static_cast<uint64_t>(entry.localOffset);
          take(entry.unpacked);
          take(entry.packed);
          take(offset);
          if (offset <= static_cast<uint64_t>(kMaxOffset)) entry.localOffset = static_cast<int64_t>(offset);
          break;
        }
        q += 4 + len;
      }
    }
  }
  if (name) {
    name->resize(n);
    if (n && !ReadExact(*file_, pos_ + static_cast<int64_t>(kCentralSize),
                        reinterpret_cast<uint8_t*>(name->data()), n)) {
      broken_ = true;
      return false;
    }
  }
  if (comment) {
    comment->resize(k);
    if (k && !ReadExact(*file_, pos_ + static_cast<int64_t>(kCentralSize + n + m),
                        reinterpret_cast<uint8_t*>(comment->data()), k)) {
      broken_ = true;
      return false;
    }
  }
  pos_ += length;
  ++read_;
  return true;
}

bool ZipCentralReader::CountAgrees() const {
  // Writers without ZIP64 keep only the low 16 bits of a larger count.
  return exactCount_ ? read_ == stated_ : (read_ & 0xFFFF) == stated_;
}

bool ZipLocalHeaderAt(ByteSource& file, int64_t position) {
  uint8_t sig[4];
  return ReadExact(file, position, sig, 4) && Le32(sig) == kLocalSignature;
}

std::optional<int64_t> ZipCentralArchiveStart(ByteSource& file) {
  auto reader = ZipCentralReader::Open(file);
  if (!reader) return std::nullopt;
  ZipCentralEntry entry;
  std::optional<int64_t> first;
  while (reader->Next(entry)) first = std::min(first.value_or(entry.localOffset), entry.localOffset);
  if (!first || !reader->Intact()) return std::nullopt;
  const int64_t start = reader->Bias() + *first;
  if (!ZipLocalHeaderAt(file, start)) return std::nullopt;
  return start;
}

std::optional<ZipCentralDirectory> ZipCentralDirectory::Read(ByteSource& file, int64_t archiveStart) {
  auto reader = ZipCentralReader::Open(file, archiveStart);
  if (!reader) return std::nullopt;
  ZipCentralDirectory dir;
  dir.archiveStart_ = archiveStart;
  dir.bias_ = reader->Bias();
  ZipCentralEntry entry;
  while (reader->Next(entry)) dir.entries_.push_back(entry);
  std::stable_sort(
      dir.entries_.begin(), dir.entries_.end(),
      [](const ZipCentralEntry& a, const ZipCentralEntry& b) { return a.localOffset < b.localOffset; });
  return dir;
}

const ZipCentralEntry* ZipCentralDirectory::Find(int64_t localHeader) const {
  for (int64_t base : {bias_, archiveStart_, int64_t{0}}) {
    int64_t key = localHeader - base;
    auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                               [](const ZipCentralEntry& e, int64_t k) { return e.localOffset < k; });
    if (it != entries_.end() && it->localOffset == key) return &*it;
  }
  return nullptr;
}

}  // namespace pl
