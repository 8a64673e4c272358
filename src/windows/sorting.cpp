#include "windows/sorting.h"

#include <bit>
#include <limits>
#include <utility>

namespace pl {
namespace {

// Every key packed into one unsigned number, so that the first differing byte (or the larger size,
// the later date) decides as the byte comparisons do: names and extensions byte by byte, the signed
// bytes of the Nested order turned into unsigned ones by their sign bit. A descending order takes
// the complement, which reverses every comparison and keeps equal keys equal.
using Key = unsigned __int128;

Key Bytes(Key k, const char* p, size_t n, bool asSigned) {
  for (size_t i = 0; i < n; ++i) {
    uint8_t b = static_cast<uint8_t>(p[i]);
    if (asSigned) b ^= 0x80;
    k = (k << 8) | b;
  }
  return k;
}

Key KeyOf(const FileEntry& e, uint8_t type) {
  switch (type) {
    case kSortByName:
      return Bytes(Bytes(0, e.name.data(), 8, false), e.ext.data(), 3, false);
    case kSortNested:
      return Bytes(Bytes(0, e.ext.data(), 3, true), e.name.data(), 8, true);
    case kSortSize:
      return static_cast<uint64_t>(e.size);
    case kSortDate:
      return (static_cast<Key>(e.date) << 16) | static_cast<uint16_t>(e.size);
    case kSortExtension:
      return Bytes(0, e.ext.data(), 3, false);
    default:
      return 0;
  }
}

// The list as keys and the places the entries came from; the procedures move both together and
// the entries are put in their new order once, at the end.
struct Keyed {
  std::vector<Key> key;
  std::vector<uint32_t> from;
  void Swap(size_t a, size_t b) {
    std::swap(key[a], key[b]);
    std::swap(from[a], from[b]);
  }
};

// The gap-halving exchange sort of the header, over the keys.
void ShellSortKeys(Keyed& k) {
  ShellSortIndexed(k.key.size(), [&](size_t a, size_t b) { return k.key[a] > k.key[b]; },
                   [&](size_t a, size_t b) { k.Swap(a, b); });
}

// The minimum of each node's range of positions, to find the first position at or after a given
// one whose key is below a given key in O(log n).
class MinTree {
 public:
  explicit MinTree(const std::vector<Key>& keys) : size_(std::bit_ceil(std::max<size_t>(keys.size(), 1))) {
    node_.assign(2 * size_, std::numeric_limits<Key>::max());
    for (size_t i = 0; i < keys.size(); ++i) node_[size_ + i] = keys[i];
    for (size_t i = size_ - 1; i >= 1; --i) node_[i] = std::min(node_[2 * i], node_[2 * i + 1]);
  }
  void Set(size_t pos, Key value) {
    size_t i = size_ + pos;
    node_[i] = value;
    for (i /= 2; i >= 1; i /= 2) node_[i] = std::min(node_[2 * i], node_[2 * i + 1]);
  }
  // The first position >= `from` whose key is below `below`; `none` when there is none.
  size_t FirstBelow(size_t from, Key below, size_t none) const { return Find(1, 0, size_, from, below, none); }

 private:
  size_t Find(size_t node, size_t lo, size_t hi, size_t from, Key below, size_t none) const {
    if (hi <= from || node_[node] >= below) return none;
    if (hi - lo == 1) return lo;
    size_t mid = (lo + hi) / 2;
    size_t left = Find(2 * node, lo, mid, from, below, none);
    return left != none ? left : Find(2 * node + 1, mid, hi, from, below, none);
  }
  size_t size_;
  std::vector<Key> node_;
};

// The exchange sort: for i = 0 .. n-2, for j = i+1 .. n-1, entries i and j are exchanged when out of
// order. Pass i carries the smallest key seen so far along the list and drops it where a smaller one
// is picked up, so only the places where a new smallest key stands change: those are found directly
// (the first place below the carried key, from the tree), not by comparing every pair. A list where
// the carried key changes very often (one in falling order) makes that dearer than the plain
// comparisons; from then on the passes run as the plain procedure. Both leave the list the same.
void ExchangeSortKeys(Keyed& k) {
  const size_t n = k.key.size();
  if (n < 2) return;
  MinTree tree(k.key);
  const int log = std::bit_width(n);
  uint64_t steps = 0;
  const uint64_t budget = static_cast<uint64_t>(n) * n / (4 * static_cast<uint64_t>(log) + 4);
  size_t i = 0;
  for (; i + 1 < n && steps <= budget; ++i) {
    size_t j = i;
    for (;;) {
      size_t next = tree.FirstBelow(j + 1, k.key[i], n);
      if (next == n) break;
      k.Swap(i, next);
      tree.Set(next, k.key[next]);
      j = next;
      ++steps;
    }
    tree.Set(i, std::numeric_limits<Key>::max());
  }
  for (; i + 1 < n; ++i)
    for (size_t j = i + 1; j < n; ++j)
      if (k.key[i] > k.key[j]) k.Swap(i, j);
}

}  // namespace

void SortList(std::vector<FileEntry>& list, uint8_t sortType, bool ascending) {
  bool shell = sortType == kSortByName || sortType == kSortNested || sortType == kSortExtension;
  bool exchange = sortType == kSortSize || sortType == kSortDate;
  if ((!shell && !exchange) || list.size() < 2) return;  // unsorted: the directory search order, mask by mask
  Keyed k;
  k.key.reserve(list.size());
  k.from.reserve(list.size());
  for (size_t i = 0; i < list.size(); ++i) {
    Key key = KeyOf(list[i], sortType);
    k.key.push_back(ascending ? key : ~key);
    k.from.push_back(static_cast<uint32_t>(i));
  }
  if (shell)
    ShellSortKeys(k);
  else
    ExchangeSortKeys(k);
  std::vector<FileEntry> sorted;
  sorted.reserve(list.size());
  for (uint32_t from : k.from) sorted.push_back(std::move(list[from]));
  list = std::move(sorted);
}

void SortList(Session& s, std::vector<FileEntry>& list) {
  SortList(list, s.config.Get(cfg::kSortType), s.config.Get(cfg::kSortAscending));
}

}  // namespace pl
