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
template <class T, class OutOfOrder>
void ShellSort(std::vector<T>& e, OutOfOrder outOfOrder) {
  const int n = static_cast<int>(e.size());
  int gap = n;
  while (gap > 1) {
    gap /= 2;
    bool exchanged;
    do {
      exchanged = false;
      for (int i = 0; i <= n - 1 - gap; ++i) {
        if (outOfOrder(e[i], e[i + gap])) {
          std::swap(e[i], e[i + gap]);
          exchanged = true;
        }
      }
    } while (exchanged);
  }
}

// Sorts by the settings' sort type and order; whole entries move together.
void SortList(Session& s, std::vector<FileEntry>& list);
void SortList(std::vector<FileEntry>& list, uint8_t sortType, bool ascending);

}  // namespace pl
