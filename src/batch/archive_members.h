// Every member of one archive as the batch tools need it: the whole stored name, the packed date
// and time, the unpacked size. The batch tools read every member, whatever the archive window's
// member limit, and never disturb the archive the window has loaded.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/batch_lines.h"
#include "core/archive_entry.h"
#include "core/session.h"

namespace pl {

struct MemberStamp {
  std::string storedName;  // as stored, folders included ("DOCS/A.TXT")
  bool inFolder = false;   // the stored name has a folder part
  bool folder = false;     // a folder entry, no file
  uint32_t dateTime = 0;   // date x 65536 + time, for every kind
  uint64_t size = 0;       // unpacked
};

// The members of the archive at `path` read by one reader (an archive inside a self-extracting
// program too); empty when that reader finds none.
std::vector<MemberStamp> ReadMemberStamps(Session& s, std::string_view path, ArchiveKind reader);

// The first reader that finds members, in the order given, and what it found.
struct MemberRead {
  std::optional<ArchiveKind> kind;
  std::vector<MemberStamp> members;
};
MemberRead ReadMembersByFirst(Session& s, std::string_view path, std::initializer_list<ArchiveKind> readers);

// The members of a source archive by its system's reader (0..7); a self-extracting program by the
// readers that may find an archive inside it (.COM: LZH; .EXE: ZIP, ARC/PAK, LZH).
MemberRead ReadSourceMembers(Session& s, uint8_t system, std::string_view path);
// What a program holds, by the reader that found its members.
ProgramHolds ProgramHoldsOf(std::optional<ArchiveKind> kind);

// A packed date and time that names a real moment: month 1 to 12, a day of that month, hours below
// 24, minutes below 60, seconds below 60.
bool IsValidDosDateTime(uint32_t dateTime);

}  // namespace pl
