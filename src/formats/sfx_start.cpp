#include "formats/sfx_start.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "formats/lzh_headers.h"
#include "formats/zip_central_directory.h"

namespace pl {

std::optional<int64_t> ZipSfxStart(ByteSource& file) {
  uint8_t b[2];
  if (!ReadExact(file, 0, b, 2)) return std::nullopt;
  if (b[0] != 'M' || b[1] != 'Z') return 0;
  for (int64_t offset : kZipSfxOffsets) {
    if (ReadExact(file, offset, b, 2) && b[0] == 'P' && b[1] == 'K') return offset;
  }
  return ZipCentralArchiveStart(file);
}

std::optional<int64_t> LzhSfxStart(ByteSource& file, bool comProgram) {
  const int64_t* offsets = comProgram ? kLzhComSfxOffsets.data() : kLzhExeSfxOffsets.data();
  size_t n = comProgram ? kLzhComSfxOffsets.size() : kLzhExeSfxOffsets.size();
  for (size_t k = 0; k < n; ++k) {
    uint8_t b[4];
    int64_t got = file.ReadAt(offsets[k], b, sizeof b);
    if (k == 0 && got >= 1 && b[0] == 0) return std::nullopt;
    if (got == 4 && b[2] == '-' && b[3] == 'l') return offsets[k];
  }
  // A ZIP archive in the file bounds the search: an LZH archive it stores (zip stores .LZH files
  // as they are) is a member of the ZIP, not the program's archive.
  int64_t span = kLzhSfxSearchSpan;
  if (auto zip = ZipSfxStart(file); zip && ZipLocalHeaderAt(file, *zip)) span = std::min(span, *zip);
  return SearchLzhHeader(file, span);
}

std::optional<int64_t> SearchLzhHeader(ByteSource& file, int64_t span) {
  // The first bytes in one read; a header found in them is read through a buffer over the file.
  constexpr int64_t kMethodEnd = 7;  // a method's five characters stand at bytes 2 to 6
  const int64_t want = std::min(file.Size(), span + kMethodEnd - 1);
  if (want < kMethodEnd) return std::nullopt;
  std::vector<uint8_t> head(static_cast<size_t>(want));
  if (!ReadExact(file, 0, head.data(), head.size())) return std::nullopt;
  BufferedSource buffered(file);
  for (int64_t at = 0; at + kMethodEnd <= want && at < span; ++at) {
    const uint8_t* h = &head[static_cast<size_t>(at)];
    if (h[0] == 0 || h[2] != '-' || h[6] != '-' || (h[3] != 'l' && h[3] != 'p')) continue;
    // Cheap tests on the bytes at hand first: a known method, a known level, a level-0/1 checksum.
    if (!IsKnownLzhMethod(std::string_view(reinterpret_cast<const char*>(h + 2), 5))) continue;
    constexpr int64_t kLevelAt = 20;
    if (at + kLevelAt < want) {
      const uint8_t level = h[kLevelAt];
      if (level > 3) continue;
      const int64_t ownLength = int64_t{h[0]} + 2;
      if (level <= 1 && at + ownLength <= want) {
        uint8_t sum = 0;
        for (int64_t k = 2; k < ownLength; ++k) sum = static_cast<uint8_t>(sum + h[k]);
        if (sum != h[1]) continue;
      }
    }
    const LzhHeaderRead read = ReadLzhHeader(buffered, at);
    if (read.step == LzhStep::Member && IsWholeValidHeader(read.member, file.Size())) return at;
  }
  return std::nullopt;
}

std::optional<int64_t> PakSfxStart(ByteSource& file) {
  uint8_t b[2];
  // Any file that begins with the marker is an archive proper: looking at 8601 as well would take
  // compressed data of a plain ARC file that happens to hold 1Ah there for a second archive.
  if (ReadExact(file, 0, b, 1) && b[0] == 0x1A) return 0;
  if (ReadExact(file, kPakSfxOffset, b, 2) && b[0] == 0x1A && b[1] != 0) return kPakSfxOffset;
  return std::nullopt;
}

}  // namespace pl
