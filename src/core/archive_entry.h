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
  std::string name;  // at most 12 characters (13 for an ARC name field without NUL)
  int32_t packed = 0;
  int32_t unpacked = 0;
  uint16_t time = 0;  // DOS packed time
  uint16_t date = 0;  // DOS packed date
  uint16_t method = 0;
  uint32_t headerPosition = 0;
  // The 32-bit DOS date-time: date in the high half, so that later means larger.
  uint32_t DateTime() const { return (static_cast<uint32_t>(date) << 16) | time; }
  bool operator==(const ArchiveEntry&) const = default;
};

}  // namespace pl
