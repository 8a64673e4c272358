// The -lh5- method of LZH archives: LZSS over an 8 KiB window (matches of 3 to 256 bytes), coded in
// blocks, each with its own static Huffman trees (characters and lengths, positions, and the pretree
// that codes the lengths of the first).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace pl::lzh {

inline constexpr size_t kWindowSize = 8192;
inline constexpr size_t kMaxMatch = 256;

// How far a coding has come: `report` gets the bytes of the input coded so far and the size of the
// whole input, first 0, then after each further `step` bytes or more, last the whole size.
struct CodingProgress {
  std::function<void(uint64_t done, uint64_t total)> report;
  uint64_t step = uint64_t{1} << 20;
};

// The whole of `data` as one -lh5- stream; empty data gives an empty stream. `progress`, when
// given, hears how far it has come.
std::vector<uint8_t> CompressLh5(std::span<const uint8_t> data, const CodingProgress* progress = nullptr);

// Decodes a -lh5- stream into exactly `originalSize` bytes. Nothing when the stream is damaged: a
// tree that cannot be, a code no tree holds, codes past the end of `packed`, or codes that would give
// more than `originalSize` bytes. A match reaching back before the first byte reads blanks, as other
// decoders' windows start filled with them.
std::optional<std::vector<uint8_t>> DecompressLh5(std::span<const uint8_t> packed, uint32_t originalSize);

}  // namespace pl::lzh
