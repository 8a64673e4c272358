#include "windows/sorting.h"

#include <algorithm>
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

// Keys that all differ have one order only, whichever sort finds it: the names of one directory
// read through one mask always do. Sorts them so and returns true; with any two keys equal, returns
// false and leaves `k` as it was, for the procedure to decide their order.
bool SortDistinctKeys(Keyed& k) {
  struct Item {
    Key key;
    uint32_t from;
  };
  std::vector<Item> items(k.key.size());
  for (size_t i = 0; i < items.size(); ++i) items[i] = {k.key[i], k.from[i]};
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.key < b.key; });
  for (size_t i = 1; i < items.size(); ++i)
    if (items[i].key == items[i - 1].key) return false;
  for (size_t i = 0; i < items.size(); ++i) {
    k.key[i] = items[i].key;
    k.from[i] = items[i].from;
  }
  return true;
}

// Counts of marked places, and how many marked places lie in a range, in O(log n).
class PlaceCounts {
 public:
  explicit PlaceCounts(size_t n) : tree_(n + 1, 0) {}
  void Mark(size_t place) {
    for (size_t i = place + 1; i < tree_.size(); i += i & (~i + 1)) ++tree_[i];
  }
  // Marked places below `end`.
  uint32_t Below(size_t end) const {
    uint32_t sum = 0;
    for (size_t i = end; i > 0; i -= i & (~i + 1)) sum += tree_[i];
    return sum;
  }

 private:
  std::vector<uint32_t> tree_;
};

// The exchange sort (for i = 0 .. n-2, for j = i+1 .. n-1, entries i and j exchanged when out of
// order) leaves the keys in order; what it decides is the order of equal keys, and that can be told
// without running it. Pass i carries the smallest key seen so far along the list and drops it where
// a smaller one is picked up: every place where a new smallest key stands passes its entry on to the
// next such place. For the entries of one key K, only those of smaller keys matter (larger ones never
// stand in their way), and their own order changes in one way alone: while entries of smaller keys
// are left, a pass whose first entry of key <= K has key K moves that entry behind the other K
// entries before the first smaller one. Counting the K entries before each smaller entry of the list
// as it was, those counts come up one per pass, in the list's order, and say how many K entries
// are at the front each time. So the entries of each key are put in their order of the list, and
// rotated, a group of passes at a time, as those counts say; O(n log n) and the rotations. A test
// proves it equal to the procedure on random lists with many equal keys.
std::vector<uint32_t> ExchangeSortOrder(const std::vector<uint64_t>& keys) {
  const size_t n = keys.size();
  std::vector<uint32_t> byKey(n);
  for (size_t i = 0; i < n; ++i) byKey[i] = static_cast<uint32_t>(i);
  std::sort(byKey.begin(), byKey.end(), [&](uint32_t a, uint32_t b) {
    return keys[a] != keys[b] ? keys[a] < keys[b] : a < b;
  });
  PlaceCounts smaller(n);
  std::vector<uint32_t> order;
  order.reserve(n);
  for (size_t first = 0; first < n;) {
    size_t end = first;
    while (end < n && keys[byKey[end]] == keys[byKey[first]]) ++end;
    const size_t count = end - first;
    // The key's entries, in the order of the list.
    auto group = order.insert(order.end(), byKey.begin() + static_cast<std::ptrdiff_t>(first),
                              byKey.begin() + static_cast<std::ptrdiff_t>(end));
    // The smaller entries after the j-th of this key and before the next each find j+1 of its
    // entries in front, one pass each.
    for (size_t j = 0; j < count; ++j) {
      const size_t after = byKey[first + j] + 1;
      const size_t before = j + 1 < count ? byKey[first + j + 1] : n;
      const uint32_t passes = smaller.Below(before) - smaller.Below(after);
      const size_t front = j + 1;
      if (front >= 2 && passes % front)
        std::rotate(group, group + static_cast<std::ptrdiff_t>(passes % front), group + static_cast<std::ptrdiff_t>(front));
    }
    for (size_t k = first; k < end; ++k) smaller.Mark(byKey[k]);
    first = end;
  }
  return order;
}

// The entries' keys (sizes or dates, at most 64 bits), a descending order taking their complements.
std::vector<uint32_t> ExchangeSortPlaces(const std::vector<FileEntry>& list, uint8_t type, bool ascending) {
  std::vector<uint64_t> keys(list.size());
  for (size_t i = 0; i < list.size(); ++i) {
    uint64_t key = static_cast<uint64_t>(KeyOf(list[i], type));
    keys[i] = ascending ? key : ~key;
  }
  return ExchangeSortOrder(keys);
}

}  // namespace

void SortList(std::vector<FileEntry>& list, uint8_t sortType, bool ascending) {
  bool shell = sortType == kSortByName || sortType == kSortNested || sortType == kSortExtension;
  bool exchange = sortType == kSortSize || sortType == kSortDate;
  if ((!shell && !exchange) || list.size() < 2) return;  // unsorted: the directory search order, mask by mask
  std::vector<uint32_t> places;
  if (exchange) {
    places = ExchangeSortPlaces(list, sortType, ascending);
  } else {
    Keyed k;
    k.key.reserve(list.size());
    k.from.reserve(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
      Key key = KeyOf(list[i], sortType);
      k.key.push_back(ascending ? key : ~key);
      k.from.push_back(static_cast<uint32_t>(i));
    }
    if (!SortDistinctKeys(k)) ShellSortKeys(k);
    places = std::move(k.from);
  }
  std::vector<FileEntry> sorted;
  sorted.reserve(list.size());
  for (uint32_t from : places) sorted.push_back(std::move(list[from]));
  list = std::move(sorted);
}

void SortList(Session& s, std::vector<FileEntry>& list) {
  SortList(list, s.config.Get(cfg::kSortType), s.config.Get(cfg::kSortAscending));
}

}  // namespace pl
