// The directory tree's log on any bytes. What the reader accepts must be a table every user of it can
// walk: each node reached once in tree order, paths DOS can hold, the same table written back, and
// still sound after a node is added and one removed.
#include <cstdlib>
#include <span>
#include <string>

#include "core/tree_table.h"

namespace {

const uint8_t* AsBytes(const std::string& s) {
  return reinterpret_cast<const uint8_t*>(s.data());
}

void CheckSound(const pl::DirectoryTree& t) {
  auto order = t.TreeOrder();
  if (static_cast<int>(order.size()) != t.Count()) std::abort();
  std::string seen(static_cast<size_t>(t.Count()) + 1, '\0');
  for (int n : order) {
    if (n < 1 || n > t.Count() || seen[static_cast<size_t>(n)]) std::abort();
    seen[static_cast<size_t>(n)] = 1;
    if (t.TreePath(n).size() > pl::DirectoryTree::kPathRoom) std::abort();
    if (t.BranchMarks(n).size() != 5u * static_cast<size_t>(t.Depth(n))) std::abort();
  }
  std::string bytes = pl::TreeLogBytes(t);
  auto back = pl::ParseTreeLog(std::span(AsBytes(bytes), bytes.size()));
  if (!back || pl::TreeLogBytes(*back) != bytes) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto tree = pl::ParseTreeLog(std::span(data, size));
  if (!tree) return 0;
  if (size != 2 + pl::kTreeLogRecordSize * static_cast<size_t>(tree->Count())) std::abort();
  CheckSound(*tree);
  if (tree->Count() == 0) return 0;
  // A node added below the one the first byte picks, then that one removed with its subtree.
  int pick = 1 + data[0] % tree->Count();
  if (tree->TreePath(pick).size() + 4 <= pl::DirectoryTree::kPathRoom) tree->AddNode(pick, "NEW");
  tree->RemoveNode(pick);
  CheckSound(*tree);
  return 0;
}
