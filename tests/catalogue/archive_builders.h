// Byte builders for archive tests, and the fixture files (tests/fixtures/archives, made by
// make_fixtures.sh) read through std::ifstream.
#pragma once

#include "core/archive_tables.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formats/byte_source.h"

namespace pl::test {

using Bytes = std::vector<uint8_t>;

// Member tables allocated for `limit` members, as start-up allocates them.
inline ArchiveTables Tables(uint16_t limit = 80) {
  ArchiveTables t;
  t.Allocate(limit);
  return t;
}

inline void Put16(Bytes& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
inline void Put32(Bytes& b, uint32_t v) {
  Put16(b, static_cast<uint16_t>(v));
  Put16(b, static_cast<uint16_t>(v >> 16));
}
inline void PutText(Bytes& b, std::string_view s) {
  b.insert(b.end(), s.begin(), s.end());
}
inline void Append(Bytes& b, const Bytes& more) {
  b.insert(b.end(), more.begin(), more.end());
}

inline uint16_t DosDate(int year, int month, int day) {
  return static_cast<uint16_t>(((year - 1980) << 9) | (month << 5) | day);
}
inline uint16_t DosTime(int hour, int minute, int second = 0) {
  return static_cast<uint16_t>((hour << 11) | (minute << 5) | (second / 2));
}

// A program stub: "MZ" (or what `head` says), zero bytes up to `length`.
inline Bytes Stub(size_t length, std::string_view head = "MZ") {
  Bytes b(length, 0);
  for (size_t i = 0; i < head.size() && i < length; ++i) b[i] = static_cast<uint8_t>(head[i]);
  return b;
}

inline std::string FixturePath(std::string_view name) {
  return std::string(PL_SOURCE_DIR) + "/tests/fixtures/archives/" + std::string(name);
}

inline Bytes Fixture(std::string_view name) {
  std::ifstream f(FixturePath(name), std::ios::binary);
  if (!f) throw std::runtime_error("missing fixture " + std::string(name));
  return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// A fixture file read through a stream, as a file is read through Dos: seek, then read.
class StreamSource : public ByteSource {
 public:
  explicit StreamSource(std::string_view name) : f_(FixturePath(name), std::ios::binary) {
    if (!f_) throw std::runtime_error("missing fixture " + std::string(name));
    f_.seekg(0, std::ios::end);
    size_ = f_.tellg();
  }
  int64_t Size() const override { return size_; }
  int64_t ReadAt(int64_t offset, uint8_t* buffer, size_t count) override {
    f_.clear();
    f_.seekg(offset);
    f_.read(reinterpret_cast<char*>(buffer), static_cast<std::streamsize>(count));
    return f_.gcount();
  }

 private:
  std::ifstream f_;
  int64_t size_ = 0;
};

struct ZipMember {
  std::string name{};
  Bytes data{};
  uint16_t method = 0;
  uint16_t time = 0;
  uint16_t date = 0;
  // Sizes in a data descriptor (flag bit 3): the local header holds zeros.
  bool descriptor = false;
  bool descriptorSignature = true;
  Bytes extra{};
  bool extraInCentral = false;  // the central entry carries `extra` too (a ZIP64 field)
  // Overrides of the stored sizes (for damaged archives); -1: the data's length.
  int64_t packedField = -1;
  int64_t unpackedField = -1;
  uint32_t crc = 0x12345678;  // not checked by the readers
  Bytes gapBefore{};          // bytes before the local header, counted in the stored offsets
};

// A ZIP archive: local headers, central directory and end record. `base` is added to the stored
// local-header offsets (0: offsets count from the archive's start, as an unadjusted stub leaves them).
inline Bytes BuildZip(const std::vector<ZipMember>& members, uint32_t base = 0) {
  Bytes out, central;
  for (const auto& m : members) {
    Append(out, m.gapBefore);
    uint32_t offset = static_cast<uint32_t>(out.size()) + base;
    uint32_t packed =
        m.packedField >= 0 ? static_cast<uint32_t>(m.packedField) : static_cast<uint32_t>(m.data.size());
    uint32_t unpacked = m.unpackedField >= 0 ? static_cast<uint32_t>(m.unpackedField)
                                             : static_cast<uint32_t>(m.data.size());
    uint16_t flags = m.descriptor ? 0x0008 : 0;
    Put32(out, 0x04034b50);
    Put16(out, 20);
    Put16(out, flags);
    Put16(out, m.method);
    Put16(out, m.time);
    Put16(out, m.date);
    Put32(out, m.descriptor ? 0 : m.crc);
    Put32(out, m.descriptor ? 0 : packed);
    Put32(out, m.descriptor ? 0 : unpacked);
    Put16(out, static_cast<uint16_t>(m.name.size()));
    Put16(out, static_cast<uint16_t>(m.extra.size()));
    PutText(out, m.name);
    Append(out, m.extra);
    Append(out, m.data);
    if (m.descriptor) {
      if (m.descriptorSignature) Put32(out, 0x08074b50);
      Put32(out, m.crc);
      Put32(out, packed);
      Put32(out, unpacked);
    }
    Put32(central, 0x02014b50);
    Put16(central, 20);
    Put16(central, 20);
    Put16(central, flags);
    Put16(central, m.method);
    Put16(central, m.time);
    Put16(central, m.date);
    Put32(central, m.crc);
    Put32(central, packed);
    Put32(central, unpacked);
    Put16(central, static_cast<uint16_t>(m.name.size()));
    Put16(central, m.extraInCentral ? static_cast<uint16_t>(m.extra.size()) : 0);
    Put16(central, 0);
    Put16(central, 0);
    Put16(central, 0);
    Put32(central, 0);
    Put32(central, offset);
    PutText(central, m.name);
    if (m.extraInCentral) Append(central, m.extra);
  }
  uint32_t cdOffset = static_cast<uint32_t>(out.size()) + base;
  Append(out, central);
  Put32(out, 0x06054b50);
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, static_cast<uint16_t>(members.size()));
  Put16(out, static_cast<uint16_t>(members.size()));
  Put32(out, static_cast<uint32_t>(central.size()));
  Put32(out, cdOffset);
  Put16(out, 0);
  return out;
}

struct LzhMember {
  std::string name{};
  Bytes data{};
  uint16_t time = 0;
  uint16_t date = 0;
  std::string method = "-lh0-";
  uint8_t level = 0;
  Bytes extension{};  // level 0: an extension area after the CRC, counted by the header-size byte
  // Levels 1 to 3: extended headers, each its type byte and data (the chaining sizes are added).
  std::vector<Bytes> extended{};
  uint32_t unixTime = 0;  // levels 2 and 3
  int64_t packedField = -1;
};

// An extended header of `type` holding `text` (1: file name, 2: directory with FFh separators).
inline Bytes LzhExtended(uint8_t type, std::string_view text) {
  Bytes b{type};
  b.insert(b.end(), text.begin(), text.end());
  return b;
}

// The extended headers of `m` chained by sizes of `width` bytes: the size of the first, all bytes.
inline std::pair<uint32_t, Bytes> LzhChain(const LzhMember& m, size_t width) {
  Bytes out;
  for (size_t i = 0; i < m.extended.size(); ++i) {
    Append(out, m.extended[i]);
    uint32_t next = i + 1 < m.extended.size() ? static_cast<uint32_t>(m.extended[i + 1].size() + width) : 0;
    width == 2 ? Put16(out, static_cast<uint16_t>(next)) : Put32(out, next);
  }
  return {m.extended.empty() ? 0 : static_cast<uint32_t>(m.extended[0].size() + width), out};
}

// One LZH header and its data, laid out for its level as LHa writes them. Level 0: the extension
// area is counted by the header-size byte. Level 1: OS id and the size of the first extended
// header end the base header; the extended headers follow it and count in the packed size.
// Levels 2 and 3: the whole header's size, a Unix time, the name only in extended headers.
inline Bytes LzhHeader(const LzhMember& m) {
  const size_t width = m.level == 3 ? 4 : 2;
  auto [first, chain] = LzhChain(m, width);
  uint32_t packed = static_cast<uint32_t>(m.data.size());
  if (m.level == 1) packed += static_cast<uint32_t>(chain.size());
  if (m.packedField >= 0) packed = static_cast<uint32_t>(m.packedField);
  Bytes out;
  if (m.level >= 2) {
    const size_t fixed = m.level == 2 ? 26 : 32;
    const uint32_t total = static_cast<uint32_t>(fixed + chain.size());
    Put16(out, m.level == 2 ? static_cast<uint16_t>(total) : 4);
    PutText(out, m.method);
    Put32(out, packed);
    Put32(out, static_cast<uint32_t>(m.data.size()));
    Put32(out, m.unixTime);
    out.push_back(0x20);
    out.push_back(m.level);
    Put16(out, 0xBEEF);  // CRC-16 of the data: not checked
    out.push_back('U');
    if (m.level == 2) {
      Put16(out, static_cast<uint16_t>(first));
    } else {
      Put32(out, total);
      Put32(out, first);
    }
    Append(out, chain);
    Append(out, m.data);
    return out;
  }
  Bytes body;
  PutText(body, m.method);
  Put32(body, packed);
  Put32(body, static_cast<uint32_t>(m.data.size()));
  Put16(body, m.time);
  Put16(body, m.date);
  body.push_back(0x20);
  body.push_back(m.level);
  body.push_back(static_cast<uint8_t>(m.name.size()));
  PutText(body, m.name);
  Put16(body, 0xBEEF);  // CRC-16 of the data: not checked
  if (m.level == 0) {
    Append(body, m.extension);
  } else {
    body.push_back('M');
    Put16(body, static_cast<uint16_t>(first));
  }
  uint8_t sum = 0;
  for (uint8_t c : body) sum = static_cast<uint8_t>(sum + c);
  out.reserve(2 + body.size() + chain.size() + m.data.size());
  out.push_back(static_cast<uint8_t>(body.size()));
  out.push_back(sum);
  Append(out, body);
  if (m.level == 1) Append(out, chain);
  Append(out, m.data);
  return out;
}

inline Bytes BuildLzh(const std::vector<LzhMember>& members) {
  Bytes out;
  for (const auto& m : members) Append(out, LzhHeader(m));
  out.push_back(0);
  return out;
}

struct ArcMember {
  std::string name{};  // at most 12 characters; 13 fill the field with no NUL
  Bytes data{};
  uint8_t method = 2;
  uint16_t time = 0;
  uint16_t date = 0;
  int64_t packedField = -1;
};

inline Bytes ArcHeader(const ArcMember& m) {
  Bytes out;
  out.reserve(29 + m.data.size());
  out.push_back(0x1A);
  out.push_back(m.method);
  Bytes name(13, 0);
  for (size_t i = 0; i < m.name.size() && i < 13; ++i) name[i] = static_cast<uint8_t>(m.name[i]);
  Append(out, name);
  Put32(out,
        m.packedField >= 0 ? static_cast<uint32_t>(m.packedField) : static_cast<uint32_t>(m.data.size()));
  Put16(out, m.date);
  Put16(out, m.time);
  Put16(out, 0xBEEF);
  Put32(out, static_cast<uint32_t>(m.data.size()));
  Append(out, m.data);
  return out;
}

inline Bytes BuildArc(const std::vector<ArcMember>& members) {
  Bytes out;
  for (const auto& m : members) Append(out, ArcHeader(m));
  out.push_back(0x1A);
  out.push_back(0);
  return out;
}

inline Bytes Text(std::string_view s) {
  return Bytes(s.begin(), s.end());
}

}  // namespace pl::test
