#include "lzh/lh5_codec.h"

#include <gtest/gtest.h>

#include "lzh/huffman.h"
#include "lzh_test_support.h"

namespace pl::test {
namespace {

using lzh::BitWriter;
using lzh::CompressLh5;
using lzh::DecompressLh5;

// A stream written field by field: (bit count, value) pairs.
Bytes Fields(std::initializer_list<std::pair<int, uint32_t>> fields) {
  Bytes out;
  BitWriter w(out);
  for (auto [count, value] : fields) w.Put(count, value);
  w.Flush();
  return out;
}

// "abba" as the format has it: two characters with one-bit codes, no matches.
// clang-format off
const Bytes kAbbaByHand = Fields({
    {16, 4},  // four codes in the block
    // The pretree: four lengths 0, 0, 1, then (after the third) two bits skipping no zeros, 1.
    {5, 4}, {3, 0}, {3, 0}, {3, 1}, {2, 0}, {3, 1},
    // The character tree: 99 lengths; 97 zeros (pretree 2: 20 and 9 bits more), then 1 and 1 (pretree 3).
    {9, 99}, {1, 0}, {9, 97 - 20}, {1, 1}, {1, 1},
    // The position tree: none used, a single symbol 0.
    {4, 0}, {4, 0},
    // 'a' is code 0 and 'b' code 1.
    {1, 0}, {1, 1}, {1, 1}, {1, 0},
});
// clang-format on

TEST(Lh5Codec, BlockLayoutBitByBit) {
  EXPECT_EQ(DecompressLh5(kAbbaByHand, 4), TextBytes("abba"));
  EXPECT_EQ(CompressLh5(TextBytes("abba")), kAbbaByHand);
}

TEST(Lh5Codec, SingleSymbolTreesAndAMatchBeforeTheStartReadBlanks) {
  // One block of two match codes (length 3) at distance 1 with trees of a single symbol: no bits
  // per code. Nothing was written before them, so they copy the blanks the window starts with.
  const Bytes stream = Fields({{16, 2}, {5, 0}, {5, 0}, {9, 0}, {9, 256}, {4, 0}, {4, 0}});
  EXPECT_EQ(DecompressLh5(stream, 6), TextBytes("      "));
  EXPECT_EQ(DecompressLh5(stream, 7), std::nullopt) << "a block fewer codes than the size needs";
  EXPECT_EQ(DecompressLh5(stream, 5), std::nullopt) << "a match past the size";
}

Bytes Repeated(const Bytes& piece, size_t times) {
  Bytes out;
  for (size_t i = 0; i < times; ++i) out.insert(out.end(), piece.begin(), piece.end());
  return out;
}

struct RoundTrip {
  const char* what;
  Bytes data;
  size_t atMost;  // the compressed size must not exceed this
};

TEST(Lh5Codec, RoundTrips) {
  const Bytes window = RandomBytes(lzh::kWindowSize, 3);
  const Bytes pastWindow = RandomBytes(lzh::kWindowSize + 1, 4);
  Bytes allBytes;
  for (int i = 0; i < 256; ++i) allBytes.push_back(static_cast<uint8_t>(i));
  const std::vector<RoundTrip> cases = {
      {"one byte", TextBytes("x"), 16},
      {"short text", TextBytes("the archive window of the archive"), 40},
      {"prose", ProseText(100'000), 35'000},
      // More than 65535 codes in all: several blocks.
      {"a mebibyte of prose", ProseText(1 << 20, 2), 340'000},
      {"random", RandomBytes(20'000), 20'000 + 20'000 / 50},
      {"runs", Runs(), 2'000},
      {"one byte a mebibyte long", Bytes(1 << 20, 'A'), 2'000},
      {"every byte value", Repeated(allBytes, 40), 600},
      // The second copy lies exactly one window back: it is found.
      {"a window twice", Repeated(window, 2), lzh::kWindowSize + 400},
      // One byte further back than the window reaches: it cannot be.
      {"past the window twice", Repeated(pastWindow, 2), 2 * pastWindow.size() + 400},
      {"exactly a window of prose", ProseText(lzh::kWindowSize, 5), lzh::kWindowSize / 2},
  };
  for (const RoundTrip& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes packed = CompressLh5(c.data);
    EXPECT_LE(packed.size(), c.atMost);
    const auto back = DecompressLh5(packed, static_cast<uint32_t>(c.data.size()));
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(*back == c.data);
  }
  EXPECT_TRUE(CompressLh5({}).empty());
  EXPECT_EQ(DecompressLh5({}, 0), Bytes{});
}

// Percentages as a listener of the coding hears them.
std::vector<uint64_t> HeardPercentages(std::span<const uint8_t> data, uint64_t step, Bytes& packed) {
  std::vector<uint64_t> heard;
  lzh::CodingProgress progress;
  progress.step = step;
  progress.report = [&](uint64_t done, uint64_t total) {
    EXPECT_EQ(total, data.size());
    heard.push_back(total == 0 ? 100 : done * 100 / total);
  };
  packed = CompressLh5(data, &progress);
  return heard;
}

TEST(Lh5Codec, ProgressIsToldFromTheStartToTheEndWithoutChangingTheStream) {
  const Bytes prose = ProseText(200'000, 9);
  Bytes packed;
  const std::vector<uint64_t> heard = HeardPercentages(prose, 10'000, packed);
  EXPECT_TRUE(packed == CompressLh5(prose)) << "a listener changes nothing in what is written";
  ASSERT_GE(heard.size(), 20u);  // 0, about every 5%, 100
  EXPECT_LE(heard.size(), 22u);
  EXPECT_EQ(heard.front(), 0u);
  EXPECT_EQ(heard.back(), 100u);
  for (size_t i = 1; i < heard.size(); ++i) EXPECT_LT(heard[i - 1], heard[i]) << "at " << i;
  // A step larger than the data: the start and the end only; nothing to code: both at once.
  EXPECT_EQ(HeardPercentages(prose, 1 << 30, packed), (std::vector<uint64_t>{0, 100}));
  EXPECT_EQ(HeardPercentages({}, 10, packed), (std::vector<uint64_t>{100, 100}));
}

TEST(Lh5Codec, PastTheWindowNothingIsCopied) {
  // Two random halves a window and one byte apart: the second is not found, so it costs as much
  // as the first. A window apart, it is found.
  const Bytes near = Repeated(RandomBytes(lzh::kWindowSize, 9), 2);
  const Bytes far = Repeated(RandomBytes(lzh::kWindowSize + 1, 9), 2);
  EXPECT_LT(CompressLh5(near).size(), lzh::kWindowSize + 200);
  EXPECT_GT(CompressLh5(far).size(), 2 * lzh::kWindowSize);
}

TEST(Lh5Codec, DamagedStreamsGiveNothing) {
  const Bytes data = ProseText(30'000, 11);
  const Bytes packed = CompressLh5(data);
  const uint32_t size = static_cast<uint32_t>(data.size());
  // Cut short: the codes run out before the size is reached.
  for (size_t keep : {size_t{0}, size_t{1}, size_t{5}, packed.size() / 2, packed.size() - 1}) {
    SCOPED_TRACE(keep);
    EXPECT_EQ(DecompressLh5(std::span<const uint8_t>(packed).first(keep), size), std::nullopt);
  }
  EXPECT_EQ(DecompressLh5(packed, size + 1000), std::nullopt) << "more bytes than the codes give";
  EXPECT_EQ(DecompressLh5(Bytes(64, 0), 10), std::nullopt) << "a block of no codes";
  // Bytes changed anywhere: nothing, or other bytes, never a read outside the buffers.
  std::mt19937 random(5);
  for (int i = 0; i < 300; ++i) {
    Bytes bad = packed;
    bad[random() % bad.size()] ^= static_cast<uint8_t>(1 + random() % 255);
    const auto out = DecompressLh5(bad, size);
    if (out) {
      EXPECT_EQ(out->size(), data.size());
    }
  }
}

TEST(Lh5Codec, OverfullTreesAreRefused) {
  // A pretree of three one-bit codes.
  const Bytes stream =
      Fields({{16, 1}, {5, 3}, {3, 1}, {3, 1}, {3, 1}, {2, 0}, {9, 0}, {9, 'a'}, {4, 0}, {4, 0}});
  EXPECT_EQ(DecompressLh5(stream, 1), std::nullopt);
}

TEST(Huffman, LengthsStayWithinSixteenBits) {
  // Fibonacci frequencies make a Huffman tree as deep as there are symbols.
  std::vector<uint32_t> freq(30);
  uint32_t a = 1, b = 1;
  for (uint32_t& f : freq) {
    f = a;
    const uint32_t next = a + b;
    a = b;
    b = next;
  }
  const std::vector<uint8_t> lengths = lzh::CodeLengths(freq, 16);
  uint64_t kraft = 0;
  for (uint8_t l : lengths) {
    ASSERT_GE(l, 1);
    ASSERT_LE(l, 16);
    kraft += uint64_t{1} << (16 - l);
  }
  EXPECT_EQ(kraft, uint64_t{1} << 16) << "a complete code";
  lzh::HuffmanDecoder decoder;
  EXPECT_TRUE(decoder.Build(lengths));
}

}  // namespace
}  // namespace pl::test
