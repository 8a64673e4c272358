// The walk over the local headers of a ZIP archive, from the start ZipSfxStart finds, header after
// header, for a ZIP whose central directory is not whole. A member whose sizes are in a data
// descriptor (flag bit 3) gets them from its central-directory entry, and the walk goes on after
// the descriptor; ZIP64 sizes are taken from the ZIP64 extra field.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "formats/byte_source.h"
#include "formats/zip_central_directory.h"

namespace pl {

// One local header as stored, with the sizes the walk found for it.
struct ZipLocalMember {
  std::string name;  // the stored name
  uint16_t versionNeeded = 0;
  uint16_t flags = 0;
  uint16_t method = 0;
  uint16_t time = 0;  // DOS packed time and date
  uint16_t date = 0;
  uint32_t crc = 0;
  // The sizes: from the central directory (a data descriptor), the ZIP64 extra field, or the
  // header's own 32-bit fields (`sized` false: then as stored, a negative packed size included).
  uint64_t packed = 0;
  uint64_t unpacked = 0;
  bool sized = false;
  int64_t headerOffset = 0;
  int64_t dataOffset = 0;
};

class ZipLocalWalk {
 public:
  // Nothing when ZipSfxStart finds no archive in the file.
  static std::optional<ZipLocalWalk> Begin(ByteSource& file);

  // True when a local header signature stands where the walk is (another member follows).
  bool AtHeader();

  // The next member. False at anything that is not a whole header, at a header whose 32-bit packed
  // size is negative (the walk ends without it), and after the member whose data reaches the end
  // of the file.
  bool Next(ZipLocalMember& member);

 private:
  ZipLocalWalk(ByteSource& file, int64_t start) : file_(&file), start_(start), pos_(start) {}
  ByteSource* file_;
  int64_t start_;
  int64_t pos_;
  bool ended_ = false;
  std::optional<std::optional<ZipCentralDirectory>> central_;  // read once, on the first need
  std::vector<uint8_t> extra_;
};

}  // namespace pl
