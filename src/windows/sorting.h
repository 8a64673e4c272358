// The sort orders of the file lists. The two procedures are kept exactly as they are, because they
// decide the order of entries with equal keys.
#pragma once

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

// Sorts by the settings' sort type and order; whole entries move together.
void SortList(Session& s, std::vector<FileEntry>& list);
void SortList(std::vector<FileEntry>& list, uint8_t sortType, bool ascending);

}  // namespace pl
