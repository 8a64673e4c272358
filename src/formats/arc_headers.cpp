#include "formats/arc_headers.h"

#include <cstring>

#include "formats/le_bytes.h"

namespace pl {

ArcHeaderRead ReadArcHeader(ByteSource& file, int64_t pos) {
  ArcHeaderRead out;
  uint8_t h[kArcHeaderSize] = {};
  // A short read at the end is no error: the end marker is only 2 bytes.
  const int64_t got = file.ReadAt(pos, h, kArcHeaderSize);
  if (got < 0) {
    out.step = ArcStep::ReadError;
    return out;
  }
  // No end marker, or only its first byte: nothing else either.
  if (got == 0 || (got == 1 && h[0] == kArcMarker)) return out;
  if (got < 2 || h[0] != kArcMarker) {
    out.step = ArcStep::Damaged;
    out.damage = "a member header is damaged";
    return out;
  }
  if (h[1] == 0) return out;
  ArcHeader& m = out.header;
  m.method = h[1];
  m.headerSize = m.method == 1 ? kArcOldHeaderSize : kArcHeaderSize;
  if (got < m.headerSize) {
    out.step = ArcStep::Damaged;
    out.damage = "it ends inside a member header";
    return out;
  }
  const char* name = reinterpret_cast<const char*>(h + 2);
  m.name.assign(name, strnlen(name, kArcNameField));
  m.packed = Le32(h + 15);
  m.date = Le16(h + 19);
  m.time = Le16(h + 21);
  m.crc = Le16(h + 23);
  m.unpacked = m.method == 1 ? m.packed : Le32(h + 25);
  m.offset = pos;
  std::memcpy(m.record.data(), h, kArcHeaderSize);
  if (m.method == 1) PutLe32(m.record.data() + 25, m.packed);
  out.step = ArcStep::Member;
  return out;
}

}  // namespace pl
