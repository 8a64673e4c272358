// The -lh5- encoder: a lazy LZSS parse with hash chains over the 8 KiB window, then one block of
// static Huffman trees for every kBlockTokens codes. The input passes through a buffer of a chunk
// and a window: the parse at a position looks at most a window back and two matches ahead, so
// with that much in the buffer (or the end of the input in it) it decides as over the whole input.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>

#include "lzh/huffman.h"
#include "lzh/lh5_codec.h"

namespace pl::lzh {
namespace {

// Larger blocks spend less on trees; smaller ones follow the data more closely.
constexpr size_t kBlockTokens = 16384;

// The match search, tuned as gzip -6 is: chains of 128, a second look one byte on unless the match
// is already 16 long, a quarter of the chain then when it is 8 long, and enough at 128.
constexpr int kMaxChain = 128;
constexpr size_t kLazyLimit = 16;
constexpr size_t kGoodLength = 8;
constexpr size_t kNiceLength = 128;
// A 3-byte match this far back costs more bits than its three characters.
constexpr size_t kFarForShortest = 4096;

constexpr int kHashBits = 15;
constexpr size_t kHashSize = size_t{1} << kHashBits;
// Bigger than the window, so the chain link of every position inside the window is still its own.
constexpr size_t kChainSize = 2 * kWindowSize;
// The bytes the parse of one position may read after it: the lazy look one byte on, a match, and
// the look for the next match after it.
constexpr size_t kLookahead = 4 * kMaxMatch;

struct Token {
  uint16_t code;      // a character (< 256), or 256 + length - 3
  uint16_t position;  // distance back less one (matches only)
};

struct Match {
  size_t length = 0;
  size_t distance = 0;
};

// How many of the first `limit` bytes at `a` and `b` agree: eight bytes at a time, then the rest.
size_t CommonLength(const uint8_t* a, const uint8_t* b, size_t limit) {
  size_t len = 0;
  for (; len + 8 <= limit; len += 8) {
    uint64_t x, y;
    std::memcpy(&x, a + len, 8);
    std::memcpy(&y, b + len, 8);
    if (x != y) {
      const uint64_t differ = x ^ y;
      return len + static_cast<size_t>(std::endian::native == std::endian::little ? std::countr_zero(differ)
                                                                                   : std::countl_zero(differ)) /
                       8;
    }
  }
  while (len < limit && a[len] == b[len]) ++len;
  return len;
}

// Positions are those of the input buffer; the bytes after `data_` are not there yet, or do not exist.
class MatchFinder {
 public:
  MatchFinder() { Forget(); }
  // No position in the chains.
  void Forget() {
    head_.fill(-1);
    chain_.fill(-1);
  }
  void SetData(std::span<const uint8_t> data) { data_ = data; }
  // The buffer dropped its first `delta` bytes (a multiple of kChainSize, so that every link keeps
  // its place): positions move back, and those that left are forgotten.
  void Rebase(size_t delta) {
    const auto back = static_cast<int32_t>(delta);
    for (int32_t& p : head_) p = p >= back ? p - back : -1;
    for (int32_t& p : chain_) p = p >= back ? p - back : -1;
  }

  // Adds the position to the chains (positions are added in order).
  void Insert(size_t pos) {
    if (pos + kMinMatch > data_.size()) return;
    const size_t h = Hash(pos);
    chain_[pos % kChainSize] = head_[h];
    head_[h] = static_cast<int32_t>(pos);
  }

  // The longest match for `pos` among the positions inserted before it; `known` is the length of
  // a match already in hand (the search is shortened when that is good).
  Match Longest(size_t pos, size_t known = 0) const {
    Match best;
    const size_t limit = std::min(kMaxMatch, data_.size() - pos);
    if (limit < static_cast<size_t>(kMinMatch)) return best;
    int chain = known >= kGoodLength ? kMaxChain / 4 : kMaxChain;
    const uint8_t* here = data_.data() + pos;
    for (int32_t cand = head_[Hash(pos)]; cand >= 0 && chain-- > 0;
         cand = chain_[static_cast<size_t>(cand) % kChainSize]) {
      const size_t distance = pos - static_cast<size_t>(cand);
      if (distance > kWindowSize) break;
      const uint8_t* there = data_.data() + cand;
      if (there[best.length] != here[best.length] || there[0] != here[0]) continue;
      const size_t len = CommonLength(there, here, limit);
      if (len > best.length) {
        best = {len, distance};
        if (len >= std::min(limit, kNiceLength)) break;
      }
    }
    if (best.length < static_cast<size_t>(kMinMatch) ||
        (best.length == static_cast<size_t>(kMinMatch) && best.distance > kFarForShortest))
      return {};
    return best;
  }

 private:
  size_t Hash(size_t pos) const {
    return ((static_cast<size_t>(data_[pos]) << 10) ^ (static_cast<size_t>(data_[pos + 1]) << 5) ^
            data_[pos + 2]) &
           (kHashSize - 1);
  }

  std::span<const uint8_t> data_;
  std::array<int32_t, kHashSize> head_;
  std::array<int32_t, kChainSize> chain_;
};

// One item of the pretree-coded character/length tree: a pretree symbol and its extra bits.
struct LengthItem {
  uint8_t symbol;
  uint8_t extraBits = 0;
  uint16_t extra = 0;
};

// The lengths of the character/length tree as pretree symbols: 0 is one zero length, 1 is 3..18 of
// them (4 bits), 2 is 20..529 (9 bits), and 3..18 are the lengths 1..16.
std::vector<LengthItem> CharLenItems(std::span<const uint8_t> lengths) {
  size_t n = lengths.size();
  while (n > 0 && lengths[n - 1] == 0) --n;
  std::vector<LengthItem> items;
  for (size_t i = 0; i < n;) {
    const uint8_t len = lengths[i++];
    if (len != 0) {
      items.push_back({static_cast<uint8_t>(len + 2)});
      continue;
    }
    size_t zeros = 1;
    while (i < n && lengths[i] == 0) {
      ++i;
      ++zeros;
    }
    if (zeros <= 2) {
      for (size_t k = 0; k < zeros; ++k) items.push_back({0});
    } else if (zeros <= 18) {
      items.push_back({1, 4, static_cast<uint16_t>(zeros - 3)});
    } else if (zeros == 19) {
      items.push_back({0});
      items.push_back({1, 4, 15});
    } else {
      items.push_back({2, kCharLenCountBits, static_cast<uint16_t>(zeros - 20)});
    }
  }
  return items;
}

// A tree of the pretree's kind (the pretree itself, the position tree): the count of lengths, then
// each length in 3 bits, 7 and above as 7 followed by one 1 bit for every step above 7 and a 0.
void PutShortLengths(BitWriter& out, std::span<const uint8_t> lengths, int countBits, int skipAfter) {
  size_t n = lengths.size();
  while (n > 0 && lengths[n - 1] == 0) --n;
  out.Put(countBits, static_cast<uint32_t>(n));
  for (size_t i = 0; i < n;) {
    const int len = lengths[i++];
    if (len <= 6) {
      out.Put(3, static_cast<uint32_t>(len));
    } else {
      out.Put(len - 3, (1u << (len - 3)) - 2);
    }
    if (static_cast<int>(i) == skipAfter) {
      size_t zeros = 0;
      while (zeros < 3 && i < n && lengths[i] == 0) {
        ++i;
        ++zeros;
      }
      out.Put(2, static_cast<uint32_t>(zeros));
    }
  }
}

// A tree: its code lengths, its codes, and whether it is a single symbol sent without bits.
struct Tree {
  std::vector<uint8_t> lengths;
  std::vector<uint16_t> codes;
  int single = -1;  // the one used symbol (also 0 when none is used)

  void Put(BitWriter& out, int symbol) const {
    if (single < 0) out.Put(lengths[static_cast<size_t>(symbol)], codes[static_cast<size_t>(symbol)]);
  }
};

Tree MakeTree(std::span<const uint32_t> freq) {
  Tree t;
  int used = 0, last = 0;
  for (size_t s = 0; s < freq.size(); ++s) {
    if (freq[s] != 0) {
      ++used;
      last = static_cast<int>(s);
    }
  }
  if (used <= 1) {
    t.single = last;
    return t;
  }
  t.lengths = CodeLengths(freq, kMaxCodeLength);
  t.codes = CanonicalCodes(t.lengths);
  return t;
}

void PutShortTree(BitWriter& out, const Tree& tree, int countBits, int skipAfter) {
  if (tree.single >= 0) {
    out.Put(countBits, 0);
    out.Put(countBits, static_cast<uint32_t>(tree.single));
  } else {
    PutShortLengths(out, tree.lengths, countBits, skipAfter);
  }
}

int PositionCode(uint32_t position) {
  return static_cast<int>(std::bit_width(position));
}

void PutBlock(BitWriter& out, std::span<const Token> tokens) {
  std::array<uint32_t, kCharLenSymbols> charLenFreq{};
  std::array<uint32_t, kPositionSymbols> positionFreq{};
  for (const Token& t : tokens) {
    ++charLenFreq[t.code];
    if (t.code >= 256) ++positionFreq[static_cast<size_t>(PositionCode(t.position))];
  }
  out.Put(kBlockSizeBits, static_cast<uint32_t>(tokens.size()));

  const Tree charLen = MakeTree(charLenFreq);
  if (charLen.single >= 0) {
    // One character or length for the whole block: an empty pretree and a tree of one symbol.
    out.Put(kPretreeCountBits, 0);
    out.Put(kPretreeCountBits, 0);
    out.Put(kCharLenCountBits, 0);
    out.Put(kCharLenCountBits, static_cast<uint32_t>(charLen.single));
  } else {
    const std::vector<LengthItem> items = CharLenItems(charLen.lengths);
    std::array<uint32_t, kPretreeSymbols> pretreeFreq{};
    for (const LengthItem& item : items) ++pretreeFreq[item.symbol];
    const Tree pretree = MakeTree(pretreeFreq);
    PutShortTree(out, pretree, kPretreeCountBits, kPretreeSkipAfter);
    size_t n = charLen.lengths.size();
    while (n > 0 && charLen.lengths[n - 1] == 0) --n;
    out.Put(kCharLenCountBits, static_cast<uint32_t>(n));
    for (const LengthItem& item : items) {
      pretree.Put(out, item.symbol);
      if (item.extraBits != 0) out.Put(item.extraBits, item.extra);
    }
  }

  const Tree position = MakeTree(positionFreq);
  PutShortTree(out, position, kPositionCountBits, -1);

  for (const Token& t : tokens) {
    charLen.Put(out, t.code);
    if (t.code < 256) continue;
    const int j = PositionCode(t.position);
    position.Put(out, j);
    if (j > 1) out.Put(j - 1, t.position & ((1u << (j - 1)) - 1));
  }
}

// The input as the parse sees it: a buffer holding the window behind the position being coded and
// what was read after it.
class InputWindow {
 public:
  InputWindow(const PullBytes& pull, size_t chunk, uint64_t total)
      : pull_(pull),
        chunk_(std::max<size_t>(1, static_cast<size_t>(std::min<uint64_t>(chunk, total + 1)))),
        capacity_(chunk_ + 2 * kChainSize + 2 * kLookahead),
        bytes_(new uint8_t[capacity_]) {}

  const uint8_t* Data() const { return bytes_.get(); }
  size_t Size() const { return size_; }
  bool Ended() const { return ended_; }
  bool Failed() const { return failed_; }

  // Reads until `pos` has kLookahead bytes after it or the input has ended, first dropping what
  // lies more than a window behind `pos` when the buffer has no room for a chunk. Returns how
  // many bytes were dropped (a multiple of kChainSize); positions move back by as many.
  size_t Fill(size_t pos) {
    size_t dropped = 0;
    while (!ended_ && size_ - pos < kLookahead) {
      if (capacity_ - size_ < chunk_) {
        const size_t delta = pos >= kWindowSize ? (pos - kWindowSize) / kChainSize * kChainSize : 0;
        std::memmove(bytes_.get(), bytes_.get() + delta, size_ - delta);
        size_ -= delta;
        pos -= delta;
        dropped += delta;
      }
      const std::optional<size_t> got = pull_(bytes_.get() + size_, std::min(chunk_, capacity_ - size_));
      if (!got) failed_ = true;
      if (!got || *got == 0) {
        ended_ = true;
      } else {
        size_ += *got;
      }
    }
    return dropped;
  }

 private:
  const PullBytes& pull_;
  size_t chunk_;
  size_t capacity_;
  std::unique_ptr<uint8_t[]> bytes_;
  size_t size_ = 0;
  bool ended_ = false;
  bool failed_ = false;
};

}  // namespace

bool CompressLh5(const PullBytes& pull, const PushBytes& push, uint64_t total, const CodingProgress* progress,
                 size_t chunk) {
  const bool reports = progress && progress->report;
  const uint64_t step = reports ? std::max<uint64_t>(progress->step, 1) : 0;
  if (reports) progress->report(0, total);
  InputWindow input(pull, chunk, total);
  input.Fill(0);
  if (input.Failed()) return false;
  if (input.Size() == 0) {
    if (reports) progress->report(0, 0);
    return true;
  }
  // Bytes of the input before the buffer's first.
  uint64_t dropped = 0;
  // The next position at which the progress is told; past the end when nobody listens.
  uint64_t nextReport = reports ? step : UINT64_MAX;
  std::vector<uint8_t> out;
  BitWriter bits(out);
  bool pushed = true;
  // One finder for every coding of this thread: its tables are large, and are only cleared again.
  static thread_local const auto kept = std::make_unique<MatchFinder>();
  MatchFinder* const finder = kept.get();
  finder->Forget();
  std::vector<Token> tokens;
  tokens.reserve(kBlockTokens);
  auto emit = [&](Token t) {
    tokens.push_back(t);
    if (tokens.size() == kBlockTokens) {
      PutBlock(bits, tokens);
      tokens.clear();
      pushed = pushed && push(out);
      out.clear();
    }
  };
  const uint8_t* const data = input.Data();
  auto literal = [&](size_t pos) { emit({data[pos], 0}); };

  size_t n = input.Size();
  finder->SetData({data, n});
  size_t pos = 0;
  Match match = finder->Longest(0);
  for (;;) {
    if (n - pos < kLookahead && !input.Ended()) {
      const size_t delta = input.Fill(pos);
      if (input.Failed() || !pushed) return false;
      if (delta != 0) {
        finder->Rebase(delta);
        pos -= delta;
        dropped += delta;
        if (reports) nextReport -= delta;
      }
      n = input.Size();
      finder->SetData({data, n});
    }
    if (pos >= n) break;
    if (pos >= nextReport) {
      progress->report(dropped + pos, total);
      nextReport = pos + step;
    }
    finder->Insert(pos);
    if (match.length == 0) {
      literal(pos++);
      if (pos < n) match = finder->Longest(pos);
      continue;
    }
    if (match.length < kLazyLimit && pos + 1 < n) {
      // One byte on may start a longer match: then this byte goes as a character.
      const Match later = finder->Longest(pos + 1, match.length);
      if (later.length > match.length) {
        literal(pos++);
        match = later;
        continue;
      }
    }
    emit({static_cast<uint16_t>(256 + match.length - kMinMatch), static_cast<uint16_t>(match.distance - 1)});
    for (size_t k = 1; k < match.length; ++k) finder->Insert(pos + k);
    pos += match.length;
    match = pos < n ? finder->Longest(pos) : Match{};
  }
  if (!tokens.empty()) PutBlock(bits, tokens);
  bits.Flush();
  if (!pushed || !push(out)) return false;
  if (reports) progress->report(dropped + n, dropped + n);
  return true;
}

std::vector<uint8_t> CompressLh5(std::span<const uint8_t> data, const CodingProgress* progress) {
  std::vector<uint8_t> packed;
  size_t at = 0;
  const PullBytes pull = [&](uint8_t* to, size_t count) -> std::optional<size_t> {
    const size_t n = std::min(count, data.size() - at);
    if (n != 0) std::memcpy(to, data.data() + at, n);
    at += n;
    return n;
  };
  const PushBytes push = [&](std::span<const uint8_t> bytes) {
    packed.insert(packed.end(), bytes.begin(), bytes.end());
    return true;
  };
  CompressLh5(pull, push, data.size(), progress);
  return packed;
}

}  // namespace pl::lzh
