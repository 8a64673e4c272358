#include "formats/checksums.h"

#include <array>

#include "formats/le_bytes.h"

namespace pl {
namespace {

template <typename T, T kPolynomial>
constexpr std::array<T, 256> ReflectedTable() {
  std::array<T, 256> t{};
  for (uint32_t i = 0; i < 256; ++i) {
    T c = static_cast<T>(i);
    for (int k = 0; k < 8; ++k) c = (c & 1) ? static_cast<T>((c >> 1) ^ kPolynomial) : static_cast<T>(c >> 1);
    t[i] = c;
  }
  return t;
}

constexpr auto kCrc16Table = ReflectedTable<uint16_t, 0xA001>();
constexpr auto kCrc32Table = ReflectedTable<uint32_t, 0xEDB88320u>();

// Slicing by eight: table k gives the CRC of a byte followed by k zero bytes, so that eight bytes
// are folded in with eight look-ups and no dependency between them.
template <typename T>
constexpr std::array<std::array<T, 256>, 8> SlicedTables(const std::array<T, 256>& table) {
  std::array<std::array<T, 256>, 8> t{};
  t[0] = table;
  for (size_t k = 1; k < 8; ++k)
    for (size_t i = 0; i < 256; ++i) t[k][i] = static_cast<T>((t[k - 1][i] >> 8) ^ table[t[k - 1][i] & 0xFF]);
  return t;
}

constexpr auto kCrc16Sliced = SlicedTables(kCrc16Table);
constexpr auto kCrc32Sliced = SlicedTables(kCrc32Table);

// A reflected CRC continued over `bytes`, eight at a time (the CRC meets the first of them), then
// one at a time.
template <typename T>
T SlicedUpdate(const std::array<std::array<T, 256>, 8>& t, std::span<const uint8_t> bytes, T crc) {
  const uint8_t* p = bytes.data();
  size_t n = bytes.size();
  for (; n >= 8; p += 8, n -= 8) {
    const uint32_t lo = Le32(p) ^ crc;
    const uint32_t hi = Le32(p + 4);
    crc = static_cast<T>(t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^
                         t[3][hi & 0xFF] ^ t[2][(hi >> 8) & 0xFF] ^ t[1][(hi >> 16) & 0xFF] ^ t[0][hi >> 24]);
  }
  for (; n > 0; ++p, --n) crc = static_cast<T>((crc >> 8) ^ t[0][(crc ^ *p) & 0xFF]);
  return crc;
}

}  // namespace

uint16_t Crc16(std::span<const uint8_t> bytes, uint16_t crc) {
  return SlicedUpdate(kCrc16Sliced, bytes, crc);
}

uint32_t Crc32Update(std::span<const uint8_t> bytes, uint32_t crc) {
  return SlicedUpdate(kCrc32Sliced, bytes, crc);
}

}  // namespace pl
