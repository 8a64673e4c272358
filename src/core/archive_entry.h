// The kinds of archive file and one member of an archive as read from its header.
#pragma once

#include <cstdint>
#include <string>

namespace pl {

// ZIP; LZH; ARC, which also covers PAK and SDN files (they share the ARC layout).
enum ArchiveKind : uint8_t { ZipKind, LzhKind, ArcKind };

// "ZIP", "LZH" or "ARC": for developer tools and test messages.
const char* ArchiveKindName(ArchiveKind kind);

// One member of the loaded archive, with the fields every kind has; `method` is 0 for LZH members,
// `headerPosition` 0 for ZIP and ARC members.
struct ArchiveEntry {
  // The name the member answers to: its file part when that is a DOS name, else its alias (the
  // member alias table); at most 12 characters. A reader gives the file part it read.
  std::string name;
  // 64 bits: a ZIP64 member of 4 GiB and more keeps its size.
  int64_t packed = 0;
  int64_t unpacked = 0;
  uint16_t time = 0;  // DOS packed time
  uint16_t date = 0;  // DOS packed date
  uint16_t method = 0;
  uint32_t headerPosition = 0;
  // The whole name as the archive stores it, folders included (a reader that leaves it empty
  // stores `name`).
  std::string storedName{};
  // The 32-bit DOS date-time: date in the high half, so that later means larger.
  uint32_t DateTime() const { return (static_cast<uint32_t>(date) << 16) | time; }
  bool operator==(const ArchiveEntry&) const = default;
};

}  // namespace pl
