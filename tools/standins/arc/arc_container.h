// ARC and PAK archives as files, read and written by the stand-ins themselves: arc stops at the
// methods it does not know (PAK's crush and distill), cannot look past a DOS program before the
// archive, matches names by case and writes some members it cannot read back. So the members are
// found, chosen, copied and checked here, and arc and unar only pack and unpack.
//
// The headers are read by the formats library (formats/arc_headers.h); anything after the end
// marker (comments, PAK's records) is kept as it is when we rewrite.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/arc_headers.h"

namespace pl::standin {

// A member as the formats library reads its header.
using ArcMember = ArcHeader;

// Methods 1 to 9 are the ones arc packs and unpacks; PAK adds 10 (crushed) and 11 (distilled).
constexpr uint8_t kLastArcMethod = 9;

struct ArcFile {
  std::string hostPath;
  int64_t start = 0;  // where the members begin: 0, or after the DOS program of a self-extracting file
  std::vector<ArcMember> members;
  int64_t end = 0;   // where the end marker begins (or would)
  int64_t size = 0;  // of the file
  // Why the walk stopped early (a header that is not one, data past the end of the file); empty
  // for a whole archive. The members before that point are listed.
  std::string damage;

  // The bytes after the end marker.
  int64_t TrailerStart() const { return end + 2 <= size ? end + 2 : size; }
  bool HasUnknownMethods() const;
};

// A stored name as it may be shown on the screen: control characters as '?'.
std::string ShownName(std::string_view stored);

// The archive at `hostPath`; nothing, with `error` set, when the file cannot be read or holds no
// ARC archive (at its start, or at 8601 after a PAK self-extracting program).
std::optional<ArcFile> ReadArcFile(const std::string& hostPath, std::string& error);

// One member to copy: its header and data as they stand in `from`.
struct MemberCopy {
  const ArcFile* from = nullptr;
  const ArcMember* member = nullptr;
  std::string rename;  // when not empty, the name written in its header instead (at most 12 bytes)
};

// Writes a new archive file `out` (created exclusively): the DOS program before the members of
// `frame` and what follows its end marker (when given), and between them `members` one after
// another, byte for byte, and the end marker. False, with `error` set, when a read or a write
// fails (a full disk); `out` is then incomplete and the caller removes it.
bool WriteArcFile(const std::string& out, const std::vector<MemberCopy>& members, const ArcFile* frame,
                  std::string& error);

// A file to be stored unpacked (method 2) under `name` (an 8.3 DOS name), dated `date`/`time`.
struct StoredFile {
  std::string hostPath;
  std::string name;
  uint16_t date = 0;
  uint16_t time = 0;
};
// Writes an archive `out` holding `files` stored, garbled with `password` as arc garbles (each
// data byte XOR the next letter of the password in upper case, from its first letter for every
// member). False, with `error` set, when a file cannot be read, is 4 GiB or more, or the write fails.
bool WriteStoredArchive(const std::string& out, const std::vector<StoredFile>& files,
                        const std::optional<std::string>& password, std::string& error);

}  // namespace pl::standin
