// The sort orders of the file lists. The two procedures are kept exactly as they are, because they
// decide the order of entries with equal keys.
#pragma once

#include <utility>
#include <vector>

#include "core/session.h"

namespace pl {

enum SortType : uint8_t {
  kSortByName = 0,
  kSortNested = 1,  // extension groups, names within them; bytes compared as signed numbers
  kSortSize = 2,
  kSortDate = 3,
  kSortExtension = 4,
  kSortUnsorted = 5,
};

// The gap-halving exchange sort: for each gap, from half the count down to 1, passes over the list
// exchange every pair `gap` apart that is out of order until a pass exchanges none. Which of two
// equal keys comes first is this procedure's, so every list sorted by name uses it.
// The procedure over positions 0 .. n-1: `outOfOrder(a, b)` compares the entries at positions a
// and b, `exchange(a, b)` swaps them.
template <class OutOfOrder, class Exchange>
void ShellSortIndexed(size_t count, OutOfOrder outOfOrder, Exchange exchange) {
  const int n = static_cast<int>(count);
  int gap = n;
  while (gap > 1) {
    gap /= 2;
    bool exchanged;
    do {
      exchanged = false;
      for (int i = 0; i <= n - 1 - gap; ++i) {
        if (outOfOrder(static_cast<size_t>(i), static_cast<size_t>(i + gap))) {
          exchange(static_cast<size_t>(i), static_cast<size_t>(i + gap));
          exchanged = true;
        }
      }
    } while (exchanged);
  }
}

template <class T, class OutOfOrder>
void ShellSort(std::vector<T>& e, OutOfOrder outOfOrder) {
  ShellSortIndexed(
      e.size(), [&](size_t a, size_t b) { return outOfOrder(e[a], e[b]); },
      [&](size_t a, size_t b) { std::swap(e[a], e[b]); });
}

// Sorts by the settings' sort type and order; whole entries move together. The order is exactly the
// one the specified procedures give (ties included): the gap-halving sort above over precomputed
// keys (or any sort, when no two keys are equal), and for Size and Date the order the exchange sort (every pair i < j exchanged when out of
// order) would leave, told in O(n log n) without running it.
void SortList(Session& s, std::vector<FileEntry>& list);
void SortList(std::vector<FileEntry>& list, uint8_t sortType, bool ascending);

}  // namespace pl
