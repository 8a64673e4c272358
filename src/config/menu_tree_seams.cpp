/*
 * Shows a one-line notice in place of the memory summary.
 */
#include "config/menu_tree_seams.h"

#include "core/notices.h"

namespace pl {

void MemorySummarySeam(Session& s) {
  ShowNotice(s, {"The System Memory Summary is not built yet."});
}

}  // namespace pl
