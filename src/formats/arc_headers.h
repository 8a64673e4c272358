// ARC, PAK and SDN archives: each member is a header (1Ah, the method, a 13-byte name ended by its
// first NUL, the packed size, DOS date, DOS time, the CRC-16 of the unpacked data, the unpacked
// size; method 1 headers lack the unpacked size and are 25 bytes long) followed by its packed data;
// 1Ah 00h ends the archive. Anything after the end marker (comments, PAK's records) is not read
// here. The archive window, the file finder and the stand-ins all walk the headers through this.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "formats/byte_source.h"

namespace pl {

inline constexpr uint8_t kArcMarker = 0x1A;
inline constexpr uint32_t kArcHeaderSize = 29;
inline constexpr uint32_t kArcOldHeaderSize = 25;  // method 1
inline constexpr size_t kArcNameField = 13;

struct ArcHeader {
  uint8_t method = 0;
  std::string name;  // the name field up to its first NUL
  uint32_t packed = 0;
  uint32_t unpacked = 0;  // method 1 headers hold none: their data is stored, so the packed size
  uint16_t date = 0;
  uint16_t time = 0;
  uint16_t crc = 0;
  int64_t offset = 0;  // of the header in the file
  uint32_t headerSize = kArcHeaderSize;
  // The header in the 29-byte form the member table keeps: as stored, and for a method 1 header
  // with the packed size standing in the unpacked size's place.
  std::array<uint8_t, kArcHeaderSize> record{};

  int64_t DataOffset() const { return offset + headerSize; }
  int64_t End() const { return DataOffset() + packed; }
  // The 32-bit DOS date-time, date in the high half, so that later means larger.
  uint32_t DateTime() const { return (static_cast<uint32_t>(date) << 16) | time; }
};

// What stands at a position of the walk.
enum class ArcStep : uint8_t {
  Member,     // a header (its data may still run past the end of the file)
  End,        // the end marker, or the end of the file (also after a lone 1Ah)
  Damaged,    // no marker where a header should be, or a header cut short by the end of the file
  ReadError,  // the file could not be read
};

struct ArcHeaderRead {
  ArcStep step = ArcStep::End;
  ArcHeader header;  // for Member
  std::string damage;  // for Damaged: "a member header is damaged", "it ends inside a member header"
};

ArcHeaderRead ReadArcHeader(ByteSource& file, int64_t pos);

}  // namespace pl
