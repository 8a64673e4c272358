/*
 * Puts a file list in order by name, extension, size or date. The Session overload reads key and
 * direction from the settings; the other wraps CompareKeys in an OutOfOrder test and hands it to
 * ShellSort for the text keys or ExchangeSort for size and date. Neither procedure is stable, so
 * entries with equal keys may change places.
 */
#include "windows/sorting.h"

#include <utility>

namespace pl {
namespace {

// -1, 0 or 1 as key(a) is below, equal to or above key(b).
template <class Byte>
int CompareBytes(const char* a, const char* b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    Byte x = static_cast<Byte>(a[i]), y = static_cast<Byte>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

int CompareKeys(const FileEntry& a, const FileEntry& b, uint8_t type) {
  switch (type) {
    case kSortByName: {
      int c = CompareBytes<unsigned char>(a.name.data(), b.name.data(), 8);
      return c ? c : CompareBytes<unsigned char>(a.ext.data(), b.ext.data(), 3);
    }
    case kSortNested: {
      // Signed bytes put characters from 80h up before the ASCII ones: 81h is -127 here, but 129
      // in the unsigned orders.
      int c = CompareBytes<signed char>(a.ext.data(), b.ext.data(), 3);
      return c ? c : CompareBytes<signed char>(a.name.data(), b.name.data(), 8);
    }
    case kSortSize:
      return a.size == b.size ? 0 : (a.size < b.size ? -1 : 1);
    case kSortDate: {
      if (a.date != b.date) return a.date < b.date ? -1 : 1;
      // Equal dates fall back on the low 16 bits of the size: 65536 bytes counts as 0, below 1
      // byte.
      uint16_t x = static_cast<uint16_t>(a.size), y = static_cast<uint16_t>(b.size);
      return x == y ? 0 : (x < y ? -1 : 1);
    }
    case kSortExtension:
      return CompareBytes<unsigned char>(a.ext.data(), b.ext.data(), 3);
    default:
      return 0;
  }
}

struct OutOfOrder {
  uint8_t type;
  bool ascending;
  bool operator()(const FileEntry& a, const FileEntry& b) const {
    int c = CompareKeys(a, b, type);
    // Strict on purpose: if equal keys counted as out of order, ShellSort would exchange them
    // forever.
    return ascending ? c > 0 : c < 0;
  }
};

void ExchangeSort(std::vector<FileEntry>& e, OutOfOrder ooo) {
  int n = static_cast<int>(e.size());
  for (int i = 0; i <= n - 2; ++i)
    for (int j = i + 1; j <= n - 1; ++j)
      if (ooo(e[i], e[j])) std::swap(e[i], e[j]);
}

}  // namespace

void SortList(std::vector<FileEntry>& list, uint8_t sortType, bool ascending) {
  OutOfOrder ooo{sortType, ascending};
  switch (sortType) {
    case kSortByName:
    case kSortNested:
    case kSortExtension:
      ShellSort(list, ooo);
      break;
    case kSortSize:
    case kSortDate:
      ExchangeSort(list, ooo);
      break;
    default:
      break;  // unsorted: the directory search order, mask by mask
  }
}

void SortList(Session& s, std::vector<FileEntry>& list) {
  SortList(list, s.config.Get(cfg::kSortType), s.config.Get(cfg::kSortAscending));
}

}  // namespace pl
