// Finding the archive proper inside a self-extracting program: each test reads only the bytes it
// tests, at the offsets where the known self-extracting programs put their archives.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "formats/byte_source.h"

namespace pl {

inline constexpr std::array<int64_t, 4> kZipSfxOffsets = {2934, 12784, 15512, 15198};
inline constexpr std::array<int64_t, 3> kLzhComSfxOffsets = {0, 1263, 1260};
inline constexpr std::array<int64_t, 7> kLzhExeSfxOffsets = {0, 1870, 1871, 1868, 1913, 2002, 1295};
inline constexpr int64_t kPakSfxOffset = 8601;

// A file not beginning with "MZ" is a plain ZIP at 0; an "MZ" program holds one at the first of
// the offsets whose bytes are "PK", else at the first local header of the archive that an intact
// central directory describes (a stub of any size). Nothing: no ZIP (also when the file is too
// short to test).
std::optional<int64_t> ZipSfxStart(ByteSource& file);

// How far into a program the archive inside it is looked for when no fixed offset holds it.
inline constexpr int64_t kLzhSfxSearchSpan = 64 * 1024;

// The first offset (of the .COM list when `comProgram`, else of the .EXE list) that holds an LZH
// header ("-l" at its bytes 2 and 3); a zero first byte at offset 0 ends the search. When none
// does, the first offset in the file's first 64 KiB where a whole valid header stands
// (SearchLzhHeader) and before any ZIP archive the file holds: the self-extracting programs of
// every LHA version put their archives after programs of their own sizes.
std::optional<int64_t> LzhSfxStart(ByteSource& file, bool comProgram);

// The first offset below `span` where a whole valid LZH header stands: a known method, the header
// checksum (levels 0 and 1) or the header CRC (levels 2 and 3) right, the sizes agreeing, the
// member's data inside the file (IsWholeValidHeader). Bytes of a program that merely look like a
// method ("-lh5-" in its messages) are passed over.
std::optional<int64_t> SearchLzhHeader(ByteSource& file, int64_t span = kLzhSfxSearchSpan);

// 0 when the file begins with the ARC/PAK marker 1Ah; else 8601 when a header with a method
// (1Ah, not 0) sits there; else nothing.
std::optional<int64_t> PakSfxStart(ByteSource& file);

}  // namespace pl
