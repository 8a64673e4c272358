// What every reader target checks after a walk: the count stays inside the tables, the totals are
// the sums of the members read, and every member can be shown.
#pragma once

#include <cstdlib>

#include "core/archive_tables.h"
#include "catalogue/member_text.h"

namespace pl::fuzz {

inline constexpr uint16_t kLimit = 200;

// The member tables every run of a target reads into, allocated once as start-up does.
inline ArchiveTables& Tables() {
  static ArchiveTables tables = [] {
    ArchiveTables t;
    t.Allocate(kLimit);
    return t;
  }();
  return tables;
}

inline void CheckLoaded(const ArchiveTables& t, int count) {
  if (count < 0 || count > t.Limit() || count != t.Count()) std::abort();
  int64_t packed = 0, unpacked = 0;
  for (int i = 1; i <= count; ++i) {
    packed += t.Packed(i);
    unpacked += t.Unpacked(i);
    if (MemberRow(t, i).size() < 65) std::abort();
  }
  if (packed != t.PackedTotal() || unpacked != t.UnpackedTotal()) std::abort();
}

}  // namespace pl::fuzz
