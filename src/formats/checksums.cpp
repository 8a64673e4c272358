#include "formats/checksums.h"

#include <array>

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

}  // namespace

uint16_t Crc16(std::span<const uint8_t> bytes, uint16_t crc) {
  for (uint8_t b : bytes) crc = static_cast<uint16_t>((crc >> 8) ^ kCrc16Table[(crc ^ b) & 0xFF]);
  return crc;
}

uint32_t Crc32Update(std::span<const uint8_t> bytes, uint32_t crc) {
  for (uint8_t b : bytes) crc = kCrc32Table[(crc ^ b) & 0xFF] ^ (crc >> 8);
  return crc;
}

}  // namespace pl
