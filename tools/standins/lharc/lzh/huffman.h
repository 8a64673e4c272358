// What the -lh5- encoder and decoder share: the sizes of the block format, the bit streams (most
// significant bit first) and the canonical Huffman codes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "lzh/lh5_codec.h"

namespace pl::lzh {

inline constexpr int kMinMatch = 3;
// Characters 0..255, then the match lengths 3..256.
inline constexpr int kCharLenSymbols = 256 + 256 - kMinMatch + 1;  // 510
inline constexpr int kCharLenCountBits = 9;
// The pretree: lengths 1..16 as symbols 3..18; 0, 1 and 2 code runs of zero lengths.
inline constexpr int kPretreeSymbols = 19;
inline constexpr int kPretreeCountBits = 5;
inline constexpr int kPretreeSkipAfter = 3;  // after the third length, two bits skip up to 3 zeros
// Position codes 0..13: code j > 0 stands for distances 2^(j-1) .. 2^j - 1 (less one), j-1 extra bits.
inline constexpr int kPositionSymbols = 14;
inline constexpr int kPositionCountBits = 4;
inline constexpr int kMaxCodeLength = 16;
inline constexpr int kBlockSizeBits = 16;

class BitWriter {
 public:
  explicit BitWriter(std::vector<uint8_t>& out) : out_(out) {}
  // The `count` low bits of `value` (count <= 24), highest first.
  void Put(int count, uint32_t value);
  // Pads the last byte with zero bits.
  void Flush();

 private:
  std::vector<uint8_t>& out_;
  uint32_t pending_ = 0;
  int pendingBits_ = 0;
};

// Reads a stream held whole in memory, or pulled piece by piece as it is needed.
class BitReader {
 public:
  explicit BitReader(std::span<const uint8_t> bytes) : piece_(bytes) {}
  explicit BitReader(PullBytes pull, size_t bufferSize = 64 * 1024)
      : pull_(std::move(pull)), buffer_(new uint8_t[bufferSize]), bufferSize_(bufferSize) {}
  // The next `count` bits (count <= 24); bits past the end read as 0 and mark the reader overrun.
  uint32_t Get(int count) {
    const uint32_t bits = Peek(count);
    Skip(count);
    return bits;
  }
  // The next `count` bits without taking them (past the end: zeros, no overrun yet).
  uint32_t Peek(int count) {
    while (bits_ < count) Load();
    return static_cast<uint32_t>(held_ >> (bits_ - count)) & ((1u << count) - 1);
  }
  // Takes `count` bits that were peeked.
  void Skip(int count) {
    bits_ -= count;
    if (padBits_ > bits_) overrun_ = true;
  }
  bool Overrun() const { return overrun_; }

 private:
  // One more byte into `held_`: the next of the stream, or a zero byte past its end.
  void Load() {
    if (at_ == piece_.size() && !NextPiece()) {
      held_ <<= 8;
      padBits_ = std::min(padBits_ + 8, 64);
    } else {
      held_ = (held_ << 8) | piece_[at_++];
    }
    bits_ += 8;
  }
  bool NextPiece();

  std::span<const uint8_t> piece_;
  size_t at_ = 0;
  PullBytes pull_;
  std::unique_ptr<uint8_t[]> buffer_;  // not cleared: only what is pulled is read
  size_t bufferSize_ = 0;
  bool ended_ = false;
  uint64_t held_ = 0;  // the low `bits_` bits are the next ones, highest first
  int bits_ = 0;
  int padBits_ = 0;  // zero bits loaded after the end (counted up to 64, more than are ever held)
  bool overrun_ = false;
};

// Code lengths of a Huffman code for `freq`, none longer than `maxLength`; unused symbols get 0.
// At least two symbols must be used (one symbol is sent as a tree of its own form, without bits).
std::vector<uint8_t> CodeLengths(std::span<const uint32_t> freq, int maxLength);

// The canonical codes for `lengths`: shorter codes first, equal lengths in symbol order.
std::vector<uint16_t> CanonicalCodes(std::span<const uint8_t> lengths);

// Decodes one tree's codes, canonically: the codes of up to kTableBits bits through a table, longer
// ones (and codes the tree lacks) bit by bit.
class HuffmanDecoder {
 public:
  // False when the lengths over-fill the code space (an incomplete code is taken; a code it lacks
  // fails when met) or a length is above 16.
  bool Build(std::span<const uint8_t> lengths);
  // A tree of one symbol, coded with no bits.
  void BuildSingle(int symbol);
  // The next symbol, or -1 for a code the tree does not hold.
  int Decode(BitReader& in) const;

 private:
  static constexpr int kTableBits = 10;
  int DecodeBitByBit(BitReader& in) const;

  int single_ = -1;
  uint16_t count_[kMaxCodeLength + 1] = {};
  std::vector<uint16_t> symbols_;
  // By the next kTableBits bits: symbol << 5 | code length; 0 for a longer code or none.
  std::vector<uint16_t> table_ = std::vector<uint16_t>(size_t{1} << kTableBits);
};

}  // namespace pl::lzh
