#include "config/menu_tree_seams.h"

#include <string>

#include "core/notices.h"

namespace pl {
namespace {

void NotBuiltYet(Session& s, const std::string& dialog) {
  ShowNotice(s, {"The " + dialog + " dialog is not built yet:", "nothing was changed."});
}

}  // namespace

void SetLimitSeam(Session& s, int) {
  NotBuiltYet(s, "Set Limit");
}

void PathDefaultsSeam(Session& s) {
  NotBuiltYet(s, "Path Defaults");
}

void MemorySummarySeam(Session& s) {
  ShowNotice(s, {"The System Memory Summary is not built yet."});
}

}  // namespace pl
