// The central directory of a ZIP archive. When its end record and every entry it states are whole,
// it is the member list, as every current ZIP tool reads it: bytes before the archive (a program
// stub of any size, a script), bytes between members and offsets adjusted to the whole file do not
// matter. The walk over the local headers also reads it for the true sizes of members whose local
// header leaves them to a data descriptor (flag bit 3).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "formats/byte_source.h"

namespace pl {

// One entry as stored, with the ZIP64 extra field applied.
struct ZipCentralEntry {
  int64_t localOffset = 0;  // as stored: from the archive's start, or from the file's when adjusted
  uint64_t packed = 0;
  uint64_t unpacked = 0;
  uint32_t crc = 0;
  uint16_t method = 0;
  uint16_t time = 0;  // DOS packed time and date
  uint16_t date = 0;
  uint16_t flags = 0;         // bit 0: encrypted; bit 3: sizes in a data descriptor; bit 11: UTF-8 name
  uint16_t madeBy = 0;        // system (high byte) and version of the writer
  uint16_t versionNeeded = 0;
  uint16_t internalAttr = 0;  // bit 0: a text file
  uint32_t externalAttr = 0;  // DOS attributes in the low byte; Unix mode in the high half (system 3)
  int64_t entryOffset = 0;    // where this entry of the central directory lies in the file
};

// Reads the entries one after the other, as they are stored.
class ZipCentralReader {
 public:
  // Finds the end record within the last 64 KiB (the longest comment) and 22 bytes of the file,
  // the ZIP64 end record before it (for the fields the end record stores as all ones), and the
  // directory they state. Nothing when no end record states a directory that lies inside the file
  // and begins with an entry.
  // `archiveStart`: where the archive proper is known to begin (for a ZIP64 end record stated
  // from there); 0 when it is not known.
  // `endFound`, when given, tells whether an end record was found at all (a file that is no ZIP)
  // when there is nothing.
  static std::optional<ZipCentralReader> Open(ByteSource& file, int64_t archiveStart = 0,
                                              bool* endFound = nullptr);

  // The next entry and, when given, its stored name and comment. False at the directory's end and
  // at an entry that is not whole or lacks its signature.
  bool Next(ZipCentralEntry& entry, std::string* name = nullptr, std::string* comment = nullptr);

  // The archive's comment, from the end record.
  std::string Comment() const;

  // After Next returned false: the directory ended where it says and held the number of entries
  // the end records state. Then it is the member list.
  bool Intact() const { return !broken_ && pos_ >= end_ && CountAgrees(); }

  // The file position that the stored offsets count from: the directory's position less its
  // stored offset (the size of a stub before an unadjusted archive; 0 for a plain or adjusted one).
  int64_t Bias() const { return bias_; }

 private:
  ZipCentralReader(ByteSource& file, int64_t start, int64_t end, uint64_t stated, bool exactCount,
                   int64_t bias, int64_t commentAt, uint16_t commentLength)
      : file_(&file), pos_(start), end_(end), stated_(stated), exactCount_(exactCount), bias_(bias),
        commentAt_(commentAt), commentLength_(commentLength) {}
  bool CountAgrees() const;

  ByteSource* file_;
  int64_t pos_;
  int64_t end_;
  uint64_t stated_;  // entries the end records state
  bool exactCount_;  // stated in 64 bits; else only the low 16 bits of a larger count may be kept
  int64_t bias_;
  int64_t commentAt_;
  uint16_t commentLength_;
  uint64_t read_ = 0;
  bool broken_ = false;
  std::vector<uint8_t> extra_;
};

// Where the archive that an intact central directory describes begins: at its first local header
// (the lowest stated offset, from the bias), which must carry its signature there. Nothing when the
// directory is not intact or lists no member.
std::optional<int64_t> ZipCentralArchiveStart(ByteSource& file);

// True when a local header signature lies at `position`.
bool ZipLocalHeaderAt(ByteSource& file, int64_t position);

// All entries of a central directory by their local-header offsets, for the walk.
class ZipCentralDirectory {
 public:
  // Reads every entry that is whole, up to the first that is not. `archiveStart` is where the
  // walk found the archive proper.
  static std::optional<ZipCentralDirectory> Read(ByteSource& file, int64_t archiveStart);

  // The entry of the member whose local header is at file position `localHeader`. Stored offsets
  // count from the archive's start; a self-extracting program whose offsets were adjusted to the
  // file counts from 0: the bias is taken from where the directory really lies.
  const ZipCentralEntry* Find(int64_t localHeader) const;

  size_t size() const { return entries_.size(); }

 private:
  std::vector<ZipCentralEntry> entries_;  // sorted by localOffset
  int64_t bias_ = 0;
  int64_t archiveStart_ = 0;
};

}  // namespace pl
