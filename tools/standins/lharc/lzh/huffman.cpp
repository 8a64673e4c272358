#include "lzh/huffman.h"

#include <algorithm>
#include <queue>
#include <utility>

namespace pl::lzh {

void BitWriter::Put(int count, uint32_t value) {
  pending_ = (pending_ << count) | (value & ((1u << count) - 1));
  pendingBits_ += count;
  while (pendingBits_ >= 8) {
    pendingBits_ -= 8;
    out_.push_back(static_cast<uint8_t>(pending_ >> pendingBits_));
  }
  pending_ &= (1u << pendingBits_) - 1;
}

void BitWriter::Flush() {
  if (pendingBits_ > 0) Put(8 - pendingBits_, 0);
}

bool BitReader::NextPiece() {
  if (!pull_ || ended_) return false;
  const std::optional<size_t> got = pull_(buffer_.get(), bufferSize_);
  if (!got || *got == 0) {
    ended_ = true;
    return false;
  }
  piece_ = std::span<const uint8_t>(buffer_.get(), *got);
  at_ = 0;
  return true;
}

namespace {

// Depths of the leaves of a Huffman tree over the used symbols (ties broken by order of creation,
// so the same frequencies always give the same code).
std::vector<uint8_t> TreeDepths(const std::vector<uint32_t>& freq, int& deepest) {
  struct Node {
    int parent = -1;
  };
  using Item = std::pair<uint64_t, int>;  // weight, node
  std::priority_queue<Item, std::vector<Item>, std::greater<>> queue;
  std::vector<Node> nodes;
  std::vector<int> leafOf(freq.size(), -1);
  for (size_t s = 0; s < freq.size(); ++s) {
    if (freq[s] == 0) continue;
    leafOf[s] = static_cast<int>(nodes.size());
    queue.emplace(freq[s], static_cast<int>(nodes.size()));
    nodes.push_back({});
  }
  while (queue.size() > 1) {
    auto [wa, a] = queue.top();
    queue.pop();
    auto [wb, b] = queue.top();
    queue.pop();
    const int parent = static_cast<int>(nodes.size());
    nodes.push_back({});
    nodes[a].parent = parent;
    nodes[b].parent = parent;
    queue.emplace(wa + wb, parent);
  }
  std::vector<uint8_t> lengths(freq.size(), 0);
  deepest = 0;
  for (size_t s = 0; s < freq.size(); ++s) {
    if (leafOf[s] < 0) continue;
    int depth = 0;
    for (int n = leafOf[s]; nodes[n].parent >= 0; n = nodes[n].parent) ++depth;
    lengths[s] = static_cast<uint8_t>(std::min(depth, 255));
    deepest = std::max(deepest, depth);
  }
  return lengths;
}

}  // namespace

std::vector<uint8_t> CodeLengths(std::span<const uint32_t> freq, int maxLength) {
  std::vector<uint32_t> f(freq.begin(), freq.end());
  for (;;) {
    int deepest = 0;
    std::vector<uint8_t> lengths = TreeDepths(f, deepest);
    if (deepest <= maxLength) return lengths;
    // Too deep: flatten the frequencies (every used symbol stays used) and build again; all equal
    // frequencies end in a balanced tree, well inside 16 bits for 510 symbols.
    for (uint32_t& x : f) {
      if (x > 0) x = (x + 1) / 2;
    }
  }
}

std::vector<uint16_t> CanonicalCodes(std::span<const uint8_t> lengths) {
  uint32_t count[kMaxCodeLength + 2] = {};
  for (uint8_t l : lengths) ++count[l];
  count[0] = 0;
  uint32_t next[kMaxCodeLength + 2] = {};
  uint32_t code = 0;
  for (int len = 1; len <= kMaxCodeLength; ++len) {
    code = (code + count[len - 1]) << 1;
    next[len] = code;
  }
  std::vector<uint16_t> codes(lengths.size(), 0);
  for (size_t s = 0; s < lengths.size(); ++s) {
    if (lengths[s] != 0) codes[s] = static_cast<uint16_t>(next[lengths[s]]++);
  }
  return codes;
}

bool HuffmanDecoder::Build(std::span<const uint8_t> lengths) {
  single_ = -1;
  std::fill(std::begin(count_), std::end(count_), 0);
  for (uint8_t l : lengths) {
    if (l > kMaxCodeLength) return false;
    ++count_[l];
  }
  count_[0] = 0;
  int32_t left = 1;
  for (int len = 1; len <= kMaxCodeLength; ++len) {
    left = (left << 1) - count_[len];
    if (left < 0) return false;
  }
  uint16_t offset[kMaxCodeLength + 2] = {};
  for (int len = 1; len <= kMaxCodeLength; ++len) offset[len + 1] = offset[len] + count_[len];
  symbols_.assign(offset[kMaxCodeLength + 1], 0);
  for (size_t s = 0; s < lengths.size(); ++s) {
    if (lengths[s] != 0) symbols_[offset[lengths[s]]++] = static_cast<uint16_t>(s);
  }
  // The short codes in the table: of each length, in symbol order, from the first code of it.
  std::fill(table_.begin(), table_.end(), 0);
  uint32_t code = 0;
  size_t index = 0;
  for (int len = 1; len <= kTableBits; ++len) {
    for (int k = 0; k < count_[len]; ++k, ++code, ++index) {
      const auto entry = static_cast<uint16_t>(symbols_[index] << 5 | len);
      const uint32_t from = code << (kTableBits - len);
      std::fill_n(table_.begin() + from, size_t{1} << (kTableBits - len), entry);
    }
    code <<= 1;
  }
  return true;
}

void HuffmanDecoder::BuildSingle(int symbol) {
  single_ = symbol;
  symbols_.clear();
}

int HuffmanDecoder::Decode(BitReader& in) const {
  if (single_ >= 0) return single_;
  const uint16_t entry = table_[in.Peek(kTableBits)];
  if (entry == 0) return DecodeBitByBit(in);
  in.Skip(entry & 31);
  return entry >> 5;
}

int HuffmanDecoder::DecodeBitByBit(BitReader& in) const {
  int code = 0;   // the bits read so far
  int first = 0;  // the first code of the current length
  int index = 0;  // the first symbol of the current length
  for (int len = 1; len <= kMaxCodeLength; ++len) {
    code |= static_cast<int>(in.Get(1));
    const int n = count_[len];
    if (code - first < n) return symbols_[static_cast<size_t>(index + code - first)];
    index += n;
    first = (first + n) << 1;
    code <<= 1;
  }
  return -1;
}

}  // namespace pl::lzh
