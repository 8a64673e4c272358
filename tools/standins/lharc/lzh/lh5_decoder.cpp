// The -lh5- decoder, for checking what the writer wrote and reading members back: every count and
// code is checked against the format's bounds, so damaged data ends in "nothing", never in a read
// outside the buffers.
#include <algorithm>
#include <array>

#include "lzh/huffman.h"
#include "lzh/lh5_codec.h"

namespace pl::lzh {

namespace {

// A tree of the pretree's kind: a count of lengths (or 0 and the single symbol), the lengths in 3
// bits, 7 and above continued in unary.
// The count of lengths every tree starts with; a count of 0 is followed by the tree's one symbol,
// and the tree is built. -1: a count or symbol out of range.
int ReadCount(BitReader& in, HuffmanDecoder& tree, int symbols, int countBits) {
  const int n = static_cast<int>(in.Get(countBits));
  if (n == 0) {
    const int symbol = static_cast<int>(in.Get(countBits));
    if (symbol >= symbols) return -1;
    tree.BuildSingle(symbol);
  }
  return n <= symbols ? n : -1;
}

bool ReadShortTree(BitReader& in, HuffmanDecoder& tree, int symbols, int countBits, int skipAfter) {
  const int n = ReadCount(in, tree, symbols, countBits);
  if (n <= 0) return n == 0;
  std::array<uint8_t, kPretreeSymbols> lengths{};
  for (int i = 0; i < n;) {
    int len = static_cast<int>(in.Get(3));
    if (len == 7) {
      while (in.Get(1) == 1) {
        if (++len > kMaxCodeLength || in.Overrun()) return false;
      }
    }
    lengths[static_cast<size_t>(i++)] = static_cast<uint8_t>(len);
    if (i == skipAfter) {
      // Zeros past the count are zero anyway.
      i = std::min(n, i + static_cast<int>(in.Get(2)));
    }
  }
  return tree.Build(std::span<const uint8_t>(lengths.data(), static_cast<size_t>(symbols)));
}

bool ReadCharLenTree(BitReader& in, const HuffmanDecoder& pretree, HuffmanDecoder& tree) {
  const int n = ReadCount(in, tree, kCharLenSymbols, kCharLenCountBits);
  if (n <= 0) return n == 0;
  std::array<uint8_t, kCharLenSymbols> lengths{};
  for (int i = 0; i < n;) {
    const int c = pretree.Decode(in);
    if (c < 0 || in.Overrun()) return false;
    if (c >= 3) {
      lengths[static_cast<size_t>(i++)] = static_cast<uint8_t>(c - 2);
      continue;
    }
    const int zeros = c == 0   ? 1
                      : c == 1 ? static_cast<int>(in.Get(4)) + 3
                               : static_cast<int>(in.Get(9)) + 20;
    if (i + zeros > n) return false;
    i += zeros;
  }
  return tree.Build(lengths);
}

}  // namespace

std::optional<std::vector<uint8_t>> DecompressLh5(std::span<const uint8_t> packed, uint32_t originalSize) {
  std::vector<uint8_t> out;
  BitReader in(packed);
  HuffmanDecoder pretree, charLen, position;
  while (out.size() < originalSize) {
    const uint32_t blockSize = in.Get(kBlockSizeBits);
    if (blockSize == 0 || in.Overrun()) return std::nullopt;
    if (!ReadShortTree(in, pretree, kPretreeSymbols, kPretreeCountBits, kPretreeSkipAfter))
      return std::nullopt;
    if (!ReadCharLenTree(in, pretree, charLen)) return std::nullopt;
    if (!ReadShortTree(in, position, kPositionSymbols, kPositionCountBits, -1)) return std::nullopt;
    if (in.Overrun()) return std::nullopt;
    for (uint32_t k = 0; k < blockSize && out.size() < originalSize; ++k) {
      const int c = charLen.Decode(in);
      if (c < 0) return std::nullopt;
      if (c < 256) {
        out.push_back(static_cast<uint8_t>(c));
      } else {
        const size_t length = static_cast<size_t>(c - 256 + kMinMatch);
        const int j = position.Decode(in);
        if (j < 0) return std::nullopt;
        const size_t back = (j <= 1 ? static_cast<size_t>(j) : (size_t{1} << (j - 1)) + in.Get(j - 1)) + 1;
        if (out.size() + length > originalSize) return std::nullopt;
        for (size_t m = 0; m < length; ++m) {
          const size_t at = out.size();
          out.push_back(at >= back ? out[at - back] : ' ');
        }
      }
      if (in.Overrun()) return std::nullopt;
    }
  }
  return out;
}

}  // namespace pl::lzh
