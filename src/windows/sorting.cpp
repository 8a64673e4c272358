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

// The exchange sort: for i = 0 .. n-2, for j = i+1 .. n-1, entries i and j are exchanged when out of
// order (no faster procedure that gives its order of equal keys is known to us, so it runs as
// written, over packed keys). Pass i carries the smallest key seen so far along the list and drops it where a smaller one
// is picked up; once it carries the smallest key left (known beforehand: the i-th of the keys in
// order), nothing later can be exchanged, and the pass ends there. A pass whose first key is that
// key already exchanges nothing at all. Lists with many equal keys (a directory's dates) end most
// passes early.
// Over keys with their entries' places in the low 32 bits (`bits` of key above them): one word
// moved per exchange, compared by its key part alone.
template <class Word>
void ExchangeSortPacked(std::vector<Word>& w, int shift) {
  const size_t n = w.size();
  std::vector<Word> ordered(n);
  for (size_t i = 0; i < n; ++i) ordered[i] = w[i] >> shift;
  std::sort(ordered.begin(), ordered.end());
  for (size_t i = 0; i + 1 < n; ++i) {
    const Word least = ordered[i];
    Word carried = w[i];
    if ((carried >> shift) == least) continue;
    for (size_t j = i + 1; j < n; ++j) {
      const Word here = w[j];
      if ((here >> shift) < (carried >> shift)) {
        w[j] = carried;
        carried = here;
        if ((carried >> shift) == least) break;
      }
    }
    w[i] = carried;
  }
}

// The entries' keys (sizes or dates, at most 64 bits) in the order asked for, sorted with their
// places: keys that fit 32 bits (dates, most sizes) go with their place in one 64-bit word, the
// others in a 128-bit one. A descending order takes each key's complement within its width.
std::vector<uint32_t> ExchangeSortPlaces(const std::vector<FileEntry>& list, uint8_t type, bool ascending) {
  const size_t n = list.size();
  std::vector<uint64_t> keys(n);
  uint64_t widest = 0;
  for (size_t i = 0; i < n; ++i) widest |= keys[i] = static_cast<uint64_t>(KeyOf(list[i], type));
  std::vector<uint32_t> places(n);
  if ((widest >> 32) == 0) {
    std::vector<uint64_t> w(n);
    for (size_t i = 0; i < n; ++i) w[i] = ((ascending ? keys[i] : 0xFFFFFFFFu - keys[i]) << 32) | i;
    ExchangeSortPacked(w, 32);
    for (size_t i = 0; i < n; ++i) places[i] = static_cast<uint32_t>(w[i]);
  } else {
    std::vector<Key> w(n);
    for (size_t i = 0; i < n; ++i) w[i] = (static_cast<Key>(ascending ? keys[i] : ~keys[i]) << 32) | i;
    ExchangeSortPacked(w, 32);
    for (size_t i = 0; i < n; ++i) places[i] = static_cast<uint32_t>(w[i]);
  }
  return places;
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
    ShellSortKeys(k);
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
