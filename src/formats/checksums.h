// The checksums the archive formats store: CRC-16 (polynomial 8005h, reflected, from 0) of LZH
// members and headers and of ARC members, and ZIP's CRC-32. Both continue from a value given, so a
// file can be summed block by block.
#pragma once

#include <cstdint>
#include <span>

namespace pl {

uint16_t Crc16(std::span<const uint8_t> bytes, uint16_t crc = 0);

// `crc` is the running value before its final inversion: start from 0xFFFFFFFF, and invert the
// result once at the end (Crc32Of does both for one block).
uint32_t Crc32Update(std::span<const uint8_t> bytes, uint32_t crc);
inline uint32_t Crc32Of(std::span<const uint8_t> bytes) {
  return Crc32Update(bytes, 0xFFFFFFFFu) ^ 0xFFFFFFFFu;
}

}  // namespace pl
