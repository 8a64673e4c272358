#include "core/archive_tables.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "formats/le_bytes.h"

namespace pl {

const char* ArchiveKindName(ArchiveKind kind) {
  switch (kind) {
    case ZipKind:
      return "ZIP";
    case LzhKind:
      return "LZH";
    case ArcKind:
      return "ARC";
  }
  return "?";
}

void ArchiveTables::Allocate(uint16_t limit) {
  limit_ = limit;
  members_.assign(static_cast<size_t>(limit) * kArcRecordSize + 10, 0);
  names_.assign(static_cast<size_t>(limit) * kNameEntrySize + 10, 0);
  tags_.assign(limit, 0);
  kind_ = ZipKind;
  count_ = 0;
  packedTotal_ = unpackedTotal_ = 0;
  limitCut_ = false;
}

size_t ArchiveTables::RecordSize() const {
  switch (kind_) {
    case ZipKind:
      return kZipRecordSize;
    case LzhKind:
      return kLzhRecordSize;
    case ArcKind:
      break;
  }
  return kArcRecordSize;
}

void ArchiveTables::CheckIndex(int i) const {
  if (i < 1 || i > limit_)
    throw std::out_of_range("archive member " + std::to_string(i) + " outside the tables");
}

uint8_t* ArchiveTables::RecordAt(int i) {
  CheckIndex(i);
  return members_.data() + static_cast<size_t>(i - 1) * RecordSize();
}

const uint8_t* ArchiveTables::RecordAt(int i) const {
  CheckIndex(i);
  return members_.data() + static_cast<size_t>(i - 1) * RecordSize();
}

std::span<const uint8_t> ArchiveTables::Record(int i) const {
  return {RecordAt(i), RecordSize()};
}

void ArchiveTables::SetName(int i, std::string_view name) {
  uint8_t* e = names_.data() + static_cast<size_t>(i - 1) * kNameEntrySize;
  size_t n = std::min(name.size(), kNameLength);
  std::memset(e, 0, kNameEntrySize);
  e[0] = static_cast<uint8_t>(n);
  if (n) std::memcpy(e + 1, name.data(), n);
}

std::string ArchiveTables::Name(int i) const {
  const uint8_t* r = RecordAt(i);
  if (kind_ == ArcKind) {
    const char* field = reinterpret_cast<const char*>(r + kArcNameOffset);
    return std::string(field, strnlen(field, kArcNameSize));
  }
  const uint8_t* e = names_.data() + static_cast<size_t>(i - 1) * kNameEntrySize;
  return std::string(reinterpret_cast<const char*>(e + 1), std::min<size_t>(e[0], kNameLength));
}

int32_t ArchiveTables::Packed(int i) const {
  const uint8_t* r = RecordAt(i);
  switch (kind_) {
    case ZipKind:
      return static_cast<int32_t>(Le32(r + 6));
    case LzhKind:
      return static_cast<int32_t>(Le32(r));
    case ArcKind:
      break;
  }
  return static_cast<int32_t>(Le32(r + kArcPackedOffset));
}

int32_t ArchiveTables::Unpacked(int i) const {
  const uint8_t* r = RecordAt(i);
  switch (kind_) {
    case ZipKind:
      return static_cast<int32_t>(Le32(r + 10));
    case LzhKind:
      return static_cast<int32_t>(Le32(r + 4));
    case ArcKind:
      break;
  }
  return static_cast<int32_t>(Le32(r + kArcUnpackedOffset));
}

uint32_t ArchiveTables::DateTime(int i) const {
  const uint8_t* r = RecordAt(i);
  uint16_t time = 0, date = 0;
  switch (kind_) {
    case ZipKind:
      time = Le16(r + 2);
      date = Le16(r + 4);
      break;
    case LzhKind:
      time = Le16(r + 8);
      date = Le16(r + 10);
      break;
    case ArcKind:
      time = Le16(r + kArcTimeOffset);
      date = Le16(r + kArcDateOffset);
      break;
  }
  return (static_cast<uint32_t>(date) << 16) | time;
}

uint16_t ArchiveTables::Method(int i) const {
  const uint8_t* r = RecordAt(i);
  switch (kind_) {
    case ZipKind:
      return Le16(r);
    case LzhKind:
      return 0;
    case ArcKind:
      break;
  }
  return r[1];
}

ArchiveEntry ArchiveTables::Entry(int i) const {
  ArchiveEntry e;
  e.name = Name(i);
  e.packed = Packed(i);
  e.unpacked = Unpacked(i);
  uint32_t dt = DateTime(i);
  e.time = static_cast<uint16_t>(dt);
  e.date = static_cast<uint16_t>(dt >> 16);
  e.method = Method(i);
  if (kind_ == LzhKind) e.headerPosition = Le32(RecordAt(i) + 12);
  return e;
}

void ArchiveTables::SwapMembers(int i, int j) {
  if (i == j) return;
  uint8_t* a = RecordAt(i);
  uint8_t* b = RecordAt(j);
  std::swap_ranges(a, a + RecordSize(), b);
  if (kind_ != ArcKind) {
    uint8_t* na = names_.data() + static_cast<size_t>(i - 1) * kNameEntrySize;
    uint8_t* nb = names_.data() + static_cast<size_t>(j - 1) * kNameEntrySize;
    std::swap_ranges(na, na + kNameEntrySize, nb);
  }
  std::swap(tags_[i - 1], tags_[j - 1]);
}

void ArchiveTables::BeginLoad(ArchiveKind kind, bool clear) {
  kind_ = kind;
  count_ = 0;
  packedTotal_ = unpackedTotal_ = 0;
  limitCut_ = false;
  if (clear) {
    std::fill_n(members_.begin(), static_cast<size_t>(limit_) * RecordSize(), 0);
    std::fill_n(names_.begin(), static_cast<size_t>(limit_) * kNameEntrySize, 0);
  }
}

void ArchiveTables::AppendZip(const ArchiveEntry& entry) {
  if (Full() || kind_ != ZipKind) throw std::logic_error("AppendZip beyond the tables");
  ++count_;
  uint8_t* r = RecordAt(count_);
  PutLe16(r, entry.method);
  PutLe16(r + 2, entry.time);
  PutLe16(r + 4, entry.date);
  PutLe32(r + 6, static_cast<uint32_t>(entry.packed));
  PutLe32(r + 10, static_cast<uint32_t>(entry.unpacked));
  SetName(count_, entry.name);
  packedTotal_ += entry.packed;
  unpackedTotal_ += entry.unpacked;
}

void ArchiveTables::AppendLzh(const ArchiveEntry& entry) {
  if (Full() || kind_ != LzhKind) throw std::logic_error("AppendLzh beyond the tables");
  ++count_;
  uint8_t* r = RecordAt(count_);
  PutLe32(r, static_cast<uint32_t>(entry.packed));
  PutLe32(r + 4, static_cast<uint32_t>(entry.unpacked));
  PutLe16(r + 8, entry.time);
  PutLe16(r + 10, entry.date);
  PutLe32(r + 12, entry.headerPosition);
  SetName(count_, entry.name);
  packedTotal_ += entry.packed;
  unpackedTotal_ += entry.unpacked;
}

void ArchiveTables::AppendArc(std::span<const uint8_t, kArcRecordSize> header) {
  if (Full() || kind_ != ArcKind) throw std::logic_error("AppendArc beyond the tables");
  ++count_;
  std::memcpy(RecordAt(count_), header.data(), kArcRecordSize);
  packedTotal_ += static_cast<int32_t>(Le32(header.data() + kArcPackedOffset));
  unpackedTotal_ += static_cast<int32_t>(Le32(header.data() + kArcUnpackedOffset));
}

}  // namespace pl
