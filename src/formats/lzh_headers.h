// The member headers of LZH archives, levels 0 to 3, each by its own layout: the archive window's
// walk, the file finder's, the LHARC stand-in's and the search for the archive inside a
// self-extracting program all read them here.
//
// Levels 0 and 1 count the header after its first two bytes in the first byte and check it by the
// second (a sum of its bytes); level 1 puts extended headers after the base header, counted in the
// packed size. Levels 2 and 3 state the whole header's size (16 bits at 0, or 32 at 24 for level 3),
// keep a Unix time and may carry a CRC-16 of the header in an extended header. Each extended header
// is its type byte, its data and the size of the next one (0 after the last).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "formats/byte_source.h"

namespace pl {

// One member's header as stored, with what the checks found; the walk trusts only the structure
// (sizes that lie inside the header and the file), the stand-in also the checks.
struct LzhMember {
  std::string name;    // level 0: as stored; levels 1 to 3: the directory and the name joined by "\"
  std::string method;  // the five characters: "-lh0-", "-lh5-", "-lhd-" (a directory), "-pm2-" ...
  uint32_t packed = 0;  // bytes of data (level 1: without the extended headers)
  uint32_t original = 0;
  uint16_t date = 0;  // DOS date and time; levels 2 and 3: the Unix time in local time
  uint16_t time = 0;
  uint32_t unixTime = 0;  // levels 2 and 3
  uint8_t attribute = 0;  // DOS attribute byte (the attribute extended header's, when there is one)
  uint8_t level = 0;
  uint8_t osId = 0;  // the system that wrote it ('M' MS-DOS, 'U' Unix, '9' OS-9, 'K' OS-9/68k ...), or 0
  uint16_t crc = 0;  // CRC-16 of the original bytes
  std::string comment;       // the comment extended header, when there is one
  int64_t headerOffset = 0;  // where the header starts
  int64_t dataOffset = 0;    // where the data starts
  int64_t endOffset = 0;     // where the next header starts
  // The checks: the header checksum of levels 0 and 1; the header CRC of levels 2 and 3 (right
  // when there is none); a level-0/1 header whose first byte counts at least its name and CRC.
  bool checksumRight = true;
  bool headerCrcRight = true;
  bool hasHeaderCrc = false;
  bool lengthsAgree = true;

  uint32_t DateTime() const { return (static_cast<uint32_t>(date) << 16) | time; }
  bool IsDirectory() const { return method == "-lhd-"; }
};

// What stands at a position of the walk.
enum class LzhStep : uint8_t {
  Member,   // a header whose structure reads (its data may still run past the end of the file)
  End,      // a zero byte, or the end of the file
  Damaged,  // no LZH header, or one whose sizes do not read
};

struct LzhHeaderRead {
  LzhStep step = LzhStep::End;
  LzhMember member;    // for Member
  std::string damage;  // for Damaged: "no header", "a header cut short", ...
};

// The header at `pos`. A header is one when its bytes 2 to 6 have the form of a method ("-l??-",
// or PMarc's "-pm0-" to "-pm2-"); its data may run past the end of the file (a member cut short).
LzhHeaderRead ReadLzhHeader(ByteSource& file, int64_t pos);

// The methods LHA, LArc and PMarc write: -lh0- to -lh7-, -lhd-, -lz4-, -lz5-, -lzs-, -pm0- to -pm2-.
bool IsKnownLzhMethod(std::string_view method);

// A member's header that a careful reader would take: a known method, the checksum (levels 0 and
// 1) or the header CRC (levels 2 and 3) right, the sizes agreeing and the data inside the file.
bool IsWholeValidHeader(const LzhMember& member, int64_t fileSize);

}  // namespace pl
