// One listed file of a file window, as the DOS directory search gave it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace pl {

struct FileEntry {
  uint8_t attr = 0;            // the DOS attribute byte as found
  uint16_t time = 0;           // DOS packed time
  uint16_t date = 0;           // DOS packed date
  uint64_t size = 0;           // bytes, 64 bits
  std::array<char, 8> name{};  // before the dot, NUL padded
  std::array<char, 3> ext{};   // after the dot, NUL padded
  uint8_t tagMark = 0;         // 'o' while tagged in the LEFT window

  // The 32-bit DOS date-time, date in the high half.
  uint32_t DateTime() const { return static_cast<uint32_t>(date) << 16 | time; }
  std::string_view Extension() const;  // the extension characters without the NUL fill
  bool operator==(const FileEntry&) const = default;
};

inline constexpr uint8_t kTagMark = 'o';

// The entry's 8.3 name: the name characters, "." and the extension characters, NULs removed (a
// name without extension ends in a dot: "README."); when the name characters hold a dot themselves,
// the name characters alone.
std::string EntryName(const FileEntry& e);

// Splits a name at its first "." into the name and extension fields (at most 8 and 3 characters);
// without a dot the whole name goes into the name field.
void SetEntryName(FileEntry& e, std::string_view name);

// The extension is ARC, ZIP, PAK, LZH or SDN.
bool IsArchiveExtension(const FileEntry& e);

}  // namespace pl
