// The -lh5- decoder, for checking what the writer wrote and reading members back: every count and
// code is checked against the format's bounds, so damaged data ends in "nothing", never in a read
// outside the buffers. It holds a window of what it decoded and hands the rest on as it goes.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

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

// The bytes decoded: the window that matches copy from, and the bytes not yet handed on after it.
class OutputWindow {
 public:
  explicit OutputWindow(const PushBytes& push) : push_(push), bytes_(new uint8_t[kCapacity]) {}
  uint64_t Produced() const { return produced_; }
  void Put(uint8_t c) {
    if (fill_ == kCapacity) Pass();
    bytes_[fill_++] = c;
    ++produced_;
  }
  // The byte `back` places before the next one (back <= kWindowSize); a blank before the first.
  uint8_t Behind(size_t back) const { return produced_ >= back ? bytes_[fill_ - back] : ' '; }
  // Hands on what is not yet handed on; false when `push` failed.
  bool Flush() {
    const bool ok = !failed_ && (fill_ == passed_ || push_({bytes_.get() + passed_, fill_ - passed_}));
    passed_ = fill_;
    return ok;
  }

 private:
  static constexpr size_t kCapacity = kWindowSize + 64 * 1024;
  // Hands on the bytes and keeps the last window of them.
  void Pass() {
    failed_ = !Flush();
    std::memmove(bytes_.get(), bytes_.get() + fill_ - kWindowSize, kWindowSize);
    fill_ = passed_ = kWindowSize;
  }

  const PushBytes& push_;
  std::unique_ptr<uint8_t[]> bytes_;
  size_t fill_ = 0;
  size_t passed_ = 0;
  uint64_t produced_ = 0;
  bool failed_ = false;
};

bool Decode(BitReader& in, uint32_t originalSize, OutputWindow& out) {
  HuffmanDecoder pretree, charLen, position;
  while (out.Produced() < originalSize) {
    const uint32_t blockSize = in.Get(kBlockSizeBits);
    if (blockSize == 0 || in.Overrun()) return false;
    if (!ReadShortTree(in, pretree, kPretreeSymbols, kPretreeCountBits, kPretreeSkipAfter)) return false;
    if (!ReadCharLenTree(in, pretree, charLen)) return false;
    if (!ReadShortTree(in, position, kPositionSymbols, kPositionCountBits, -1)) return false;
    if (in.Overrun()) return false;
    for (uint32_t k = 0; k < blockSize && out.Produced() < originalSize; ++k) {
      const int c = charLen.Decode(in);
      if (c < 0) return false;
      if (c < 256) {
        out.Put(static_cast<uint8_t>(c));
      } else {
        const size_t length = static_cast<size_t>(c - 256 + kMinMatch);
        const int j = position.Decode(in);
        if (j < 0) return false;
        const size_t back = (j <= 1 ? static_cast<size_t>(j) : (size_t{1} << (j - 1)) + in.Get(j - 1)) + 1;
        if (out.Produced() + length > originalSize) return false;
        for (size_t m = 0; m < length; ++m) out.Put(out.Behind(back));
      }
      if (in.Overrun()) return false;
    }
  }
  return true;
}

}  // namespace

bool DecompressLh5(const PullBytes& pull, uint32_t originalSize, const PushBytes& push) {
  BitReader in(pull);
  OutputWindow out(push);
  return Decode(in, originalSize, out) && out.Flush();
}

std::optional<std::vector<uint8_t>> DecompressLh5(std::span<const uint8_t> packed, uint32_t originalSize) {
  std::vector<uint8_t> data;
  const PushBytes push = [&](std::span<const uint8_t> bytes) {
    data.insert(data.end(), bytes.begin(), bytes.end());
    return true;
  };
  BitReader in(packed);
  OutputWindow out(push);
  if (!Decode(in, originalSize, out) || !out.Flush()) return std::nullopt;
  return data;
}

}  // namespace pl::lzh
