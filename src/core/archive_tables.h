// The loaded archive: the member table, the name table, the member tag array and the totals. One
// archive is loaded at a time; every reader overwrites the tables. The tables are allocated once,
// at start-up, for the archive limit in force, and never grow: no reader stores more members.
//
// The member table keeps each member in the form of its archive's kind, in one block of bytes:
//   ZIP form, 14 bytes: method (16), time (16), date (16), packed (32), unpacked (32);
//   LZH form, 16 bytes: packed (32), unpacked (32), time (16), date (16), header position (32);
//   ARC form, 29 bytes: the member header exactly as stored in the archive.
// ZIP and LZH names sit apart in the name table, 13 bytes an entry (length byte, 12 characters).
//
// Beside the DOS-era records each member keeps its whole stored name and its sizes in 64 bits. The
// name a member answers to (Name) comes from the member alias table, built over the stored names in
// stored order once a load is complete, so that the window, the listing, the finder and the
// stand-ins agree on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/archive_entry.h"

namespace pl {

class ArchiveTables {
 public:
  static constexpr size_t kZipRecordSize = 14;
  static constexpr size_t kLzhRecordSize = 16;
  static constexpr size_t kArcRecordSize = 29;
  static constexpr size_t kNameEntrySize = 13;
  static constexpr size_t kNameLength = 12;
  // ARC header offsets (the ARC form is the stored header).
  static constexpr size_t kArcNameOffset = 2;
  static constexpr size_t kArcNameSize = 13;
  static constexpr size_t kArcPackedOffset = 15;
  static constexpr size_t kArcDateOffset = 19;
  static constexpr size_t kArcTimeOffset = 21;
  static constexpr size_t kArcUnpackedOffset = 25;

  // Obtains the tables for `limit` members (ArchiveLimitInUse), cleared: a member table of
  // limit x 29 + 10 bytes, a name table of limit x 13 + 10 bytes, a tag array of limit bytes.
  void Allocate(uint16_t limit);
  // The number of members the tables hold at most; 0 before Allocate.
  int Limit() const { return limit_; }

  // --- what the last reader left ---
  ArchiveKind Kind() const { return kind_; }
  int Count() const { return count_; }
  int64_t PackedTotal() const { return packedTotal_; }
  int64_t UnpackedTotal() const { return unpackedTotal_; }
  // True when the archive holds more members than the tables: the list stops at the limit.
  bool LimitCut() const { return limitCut_; }

  // --- member access, i from 1 to Limit(), by the kind of the loaded archive ---
  // The name the member answers to (its alias-table entry), at most 12 characters.
  std::string Name(int i) const;
  // The whole name the archive stores, folders included.
  std::string StoredName(int i) const;
  int64_t Packed(int i) const;
  int64_t Unpacked(int i) const;
  uint32_t DateTime(int i) const;  // date high, time low
  uint16_t Method(int i) const;    // ZIP and ARC kinds; 0 for LZH
  ArchiveEntry Entry(int i) const;
  // The member's record in the member table (ZIP/LZH form or the stored ARC header).
  std::span<const uint8_t> Record(int i) const;
  // Exchanges two members with their names and tags (the archive window sorts with it). The
  // aliases are settled first: they follow the stored order, whatever order the members are in.
  void SwapMembers(int i, int j);

  // The member tag array, entry i at index i - 1.
  std::span<uint8_t> Tags() { return tags_; }
  std::span<const uint8_t> Tags() const { return tags_; }

  // --- for the readers ---
  // Starts a new load of `kind`: count and totals 0. The ZIP and LZH readers also clear Limit()
  // records of their own width and the name table (`clear`); the ARC reader overwrites in place.
  void BeginLoad(ArchiveKind kind, bool clear);
  // Appends a member (count < Limit()); ZIP and LZH take the entry's fields and its name, cut to
  // 12 characters; the totals grow by its sizes.
  void AppendZip(const ArchiveEntry& entry);
  void AppendLzh(const ArchiveEntry& entry);
  // Appends a stored 29-byte ARC header as it is.
  void AppendArc(std::span<const uint8_t, kArcRecordSize> header);
  bool Full() const { return count_ >= limit_; }
  // A reader found another member when the tables were full.
  void MarkLimitCut() { limitCut_ = true; }

 private:
  size_t RecordSize() const;
  uint8_t* RecordAt(int i);
  const uint8_t* RecordAt(int i) const;
  void CheckIndex(int i) const;
  void SetName(int i, std::string_view name) const;
  void AddMember(std::string storedName, int64_t packed, int64_t unpacked);
  // Builds the alias table of members 1..Count() when a load has changed them.
  void SettleAliases() const;

  // What each member keeps beside its record, entry i at index i - 1.
  struct Member {
    std::string storedName;
    int64_t packed = 0;
    int64_t unpacked = 0;
  };

  int limit_ = 0;
  ArchiveKind kind_ = ZipKind;
  int count_ = 0;
  int64_t packedTotal_ = 0;
  int64_t unpackedTotal_ = 0;
  bool limitCut_ = false;
  std::vector<uint8_t> members_;
  // Written again with the aliases when they are settled.
  mutable std::vector<uint8_t> names_;
  std::vector<uint8_t> tags_;
  std::vector<Member> stored_;
  mutable bool aliasesSettled_ = true;
};

}  // namespace pl
