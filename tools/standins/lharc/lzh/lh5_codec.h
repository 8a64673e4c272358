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

// Where a coder reads its input: up to `count` bytes into `to`, giving how many it gave (0 only at
// the end), or nothing when the input cannot be read (the coding then stops).
using PullBytes = std::function<std::optional<size_t>(uint8_t* to, size_t count)>;
// Where a coder puts its output; false when the bytes cannot be taken (the coding then stops).
using PushBytes = std::function<bool(std::span<const uint8_t> bytes)>;

// How much input a coder asks for at a time; its memory is about this much more than a window.
inline constexpr size_t kCodingChunk = size_t{1} << 20;

// The -lh5- stream of everything `pull` gives, handed to `push` as each block of codes is done:
// the coder holds a window and `chunk` bytes of input, whatever the input's size, and writes the
// same stream for any `chunk` and any way the input comes in pieces. `total` is the size the input
// should have, as `progress` is told it. False when `pull` or `push` failed.
bool CompressLh5(const PullBytes& pull, const PushBytes& push, uint64_t total,
                 const CodingProgress* progress = nullptr, size_t chunk = kCodingChunk);

// The whole of `data` as one -lh5- stream; empty data gives an empty stream. `progress`, when
// given, hears how far it has come.
std::vector<uint8_t> CompressLh5(std::span<const uint8_t> data, const CodingProgress* progress = nullptr);

// Decodes a -lh5- stream into exactly `originalSize` bytes, handed to `push` a piece at a time
// (the decoder holds a window and its buffers, whatever the size). False when the stream is
// damaged: a tree that cannot be, a code no tree holds, codes past the end of the stream, or codes
// that would give more than `originalSize` bytes; and when `push` failed. A match reaching back
// before the first byte reads blanks, as other decoders' windows start filled with them.
bool DecompressLh5(const PullBytes& pull, uint32_t originalSize, const PushBytes& push);

// The same for a stream in memory: nothing when it is damaged.
std::optional<std::vector<uint8_t>> DecompressLh5(std::span<const uint8_t> packed, uint32_t originalSize);

}  // namespace pl::lzh
