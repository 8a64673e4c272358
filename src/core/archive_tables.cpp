/*
 * Holds the members of the loaded archive in parallel tables indexed from 1: raw records in a
 * layout that depends on the archive kind, short names, tags, and a list with full names and
 * 64-bit sizes. Allocate fixes the capacity, BeginLoad sets the kind and empties the list, and the
 * Append method of that kind then adds members one by one. Short names are worked out from all the
 * stored names together, so this waits until a name is asked for or members are swapped.
 */
#include "core/archive_tables.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "formats/le_bytes.h"
#include "formats/member_alias.h"

namespace pl {
namespace {

// A size in a 32-bit field of the DOS-era records: sizes of 4 GiB and more keep their low bits
// there; the 64-bit size is kept beside the record.
uint32_t Field32(int64_t size) {
  // Keeps the size modulo 2^32: 5 GiB (5368709120) is stored as 1073741824. Packed and Unpacked
  // therefore read the 64-bit list and not the record.
  return static_cast<uint32_t>(static_cast<uint64_t>(size));
}

}  // namespace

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
  // Sized by the ARC record for every kind: ZIP and LZH records are laid in the same bytes at
  // their own spacing, so neither may grow larger than an ARC record.
  members_.assign(static_cast<size_t>(limit) * kArcRecordSize + 10, 0);
  names_.assign(static_cast<size_t>(limit) * kNameEntrySize + 10, 0);
  tags_.assign(limit, 0);
  stored_.clear();
  stored_.reserve(limit);
  aliasesSettled_ = true;
  kind_ = ZipKind;
  count_ = 0;
  packedTotal_ = unpackedTotal_ = 0;
  limitCut_ = false;
}

// Also the spacing between records. A change of kind_ moves the start of every record but the
// first, so it goes together with emptying the tables.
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

// The bound is the capacity, not the number of members. A slot past the last member is a valid
// index; StoredName, Packed and Unpacked answer it with an empty string or 0.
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

// An entry is a length byte followed by the characters; a longer name is cut to kNameLength. The
// entry is zeroed first so that no tail of an earlier, longer name remains. The index is not
// checked here.
void ArchiveTables::SetName(int i, std::string_view name) const {
  uint8_t* e = names_.data() + static_cast<size_t>(i - 1) * kNameEntrySize;
  size_t n = std::min(name.size(), kNameLength);
  std::memset(e, 0, kNameEntrySize);
  e[0] = static_cast<uint8_t>(n);
  if (n) std::memcpy(e + 1, name.data(), n);
}

// An alias can depend on the other members' names, so the whole table is made at once, after
// loading rather than at each append. AddMember marks it stale again. Result k belongs to member k
// + 1.
void ArchiveTables::SettleAliases() const {
  if (aliasesSettled_) return;
  aliasesSettled_ = true;
  std::vector<std::string> storedNames;
  storedNames.reserve(stored_.size());
  for (const Member& m : stored_) storedNames.push_back(m.storedName);
  const std::vector<std::string> aliases = MemberAliasTable(storedNames);
  for (size_t k = 0; k < aliases.size(); ++k) SetName(static_cast<int>(k + 1), aliases[k]);
}

std::string ArchiveTables::Name(int i) const {
  CheckIndex(i);
  SettleAliases();
  const uint8_t* e = names_.data() + static_cast<size_t>(i - 1) * kNameEntrySize;
  return std::string(reinterpret_cast<const char*>(e + 1), std::min<size_t>(e[0], kNameLength));
}

std::string ArchiveTables::StoredName(int i) const {
  CheckIndex(i);
  return i <= count_ ? stored_[static_cast<size_t>(i - 1)].storedName : std::string();
}

int64_t ArchiveTables::Packed(int i) const {
  CheckIndex(i);
  return i <= count_ ? stored_[static_cast<size_t>(i - 1)].packed : 0;
}

int64_t ArchiveTables::Unpacked(int i) const {
  CheckIndex(i);
  return i <= count_ ? stored_[static_cast<size_t>(i - 1)].unpacked : 0;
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
  // Date 0x5A21 and time 0x6000 give 0x5A216000, so comparing two values as plain numbers orders
  // them by date first, then by time.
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
  // The ARC header starts with a marker byte; the method is the single byte after it.
  return r[1];
}

ArchiveEntry ArchiveTables::Entry(int i) const {
  ArchiveEntry e;
  e.name = Name(i);
  e.storedName = StoredName(i);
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
  // Aliases are written by position. Settling them first lets each one move with its member; done
  // later, they would be worked out anew from the swapped order.
  SettleAliases();
  uint8_t* a = RecordAt(i);
  uint8_t* b = RecordAt(j);
  std::swap_ranges(a, a + RecordSize(), b);
  uint8_t* na = names_.data() + static_cast<size_t>(i - 1) * kNameEntrySize;
  uint8_t* nb = names_.data() + static_cast<size_t>(j - 1) * kNameEntrySize;
  std::swap_ranges(na, na + kNameEntrySize, nb);
  std::swap(tags_[i - 1], tags_[j - 1]);
  if (i <= count_ && j <= count_) std::swap(stored_[static_cast<size_t>(i - 1)], stored_[static_cast<size_t>(j - 1)]);
}

void ArchiveTables::AddMember(std::string storedName, int64_t packed, int64_t unpacked) {
  stored_.push_back({std::move(storedName), packed, unpacked});
  packedTotal_ += packed;
  unpackedTotal_ += unpacked;
  aliasesSettled_ = false;
}

void ArchiveTables::BeginLoad(ArchiveKind kind, bool clear) {
  // Set before the clearing below, which uses RecordSize() to find how many bytes the records of
  // the new kind take.
  kind_ = kind;
  count_ = 0;
  packedTotal_ = unpackedTotal_ = 0;
  limitCut_ = false;
  stored_.clear();
  aliasesSettled_ = true;
  // Without clearing, old record and name bytes stay until an append overwrites them, so Name and
  // DateTime can still return old values for slots past the last member. Tags are not touched
  // either way.
  if (clear) {
    std::fill_n(members_.begin(), static_cast<size_t>(limit_) * RecordSize(), 0);
    std::fill_n(names_.begin(), static_cast<size_t>(limit_) * kNameEntrySize, 0);
  }
}

void ArchiveTables::AppendZip(const ArchiveEntry& entry) {
  if (Full() || kind_ != ZipKind) throw std::logic_error("AppendZip beyond the tables");
  // Counted up first because RecordAt takes positions from 1: the first member goes to slot 1. The
  // check above throws before anything has changed.
  ++count_;
  uint8_t* r = RecordAt(count_);
  PutLe16(r, entry.method);
  PutLe16(r + 2, entry.time);
  PutLe16(r + 4, entry.date);
  PutLe32(r + 6, Field32(entry.packed));
  PutLe32(r + 10, Field32(entry.unpacked));
  // Provisional: AddMember marks the aliases stale, and the next call of Name replaces this entry
  // with the alias made from the stored name.
  SetName(count_, entry.name);
  AddMember(entry.storedName.empty() ? entry.name : entry.storedName, entry.packed, entry.unpacked);
}

// The LZH record puts the sizes first and ends with the header position at offset 12, which Entry
// reads back for this kind alone.
void ArchiveTables::AppendLzh(const ArchiveEntry& entry) {
  if (Full() || kind_ != LzhKind) throw std::logic_error("AppendLzh beyond the tables");
  ++count_;
  uint8_t* r = RecordAt(count_);
  PutLe32(r, Field32(entry.packed));
  PutLe32(r + 4, Field32(entry.unpacked));
  PutLe16(r + 8, entry.time);
  PutLe16(r + 10, entry.date);
  PutLe32(r + 12, entry.headerPosition);
  SetName(count_, entry.name);
  AddMember(entry.storedName.empty() ? entry.name : entry.storedName, entry.packed, entry.unpacked);
}

void ArchiveTables::AppendArc(std::span<const uint8_t, kArcRecordSize> header) {
  if (Full() || kind_ != ArcKind) throw std::logic_error("AppendArc beyond the tables");
  ++count_;
  // The header is kept byte for byte, so DateTime and Method read it at the offsets of the ARC
  // format itself.
  std::memcpy(RecordAt(count_), header.data(), kArcRecordSize);
  const char* field = reinterpret_cast<const char*>(header.data() + kArcNameOffset);
  // The name ends at its zero byte or, when it fills the field, at kArcNameSize; a plain string
  // conversion could run on into the size field.
  std::string name(field, strnlen(field, kArcNameSize));
  SetName(count_, name);
  AddMember(std::move(name), Le32(header.data() + kArcPackedOffset), Le32(header.data() + kArcUnpackedOffset));
}

}  // namespace pl
