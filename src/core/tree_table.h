// The directory table of one drive (the DirectoryTree): one node per directory, numbered from 1 in
// table order, each linked to its parent, its first subdirectory and its two siblings. The root is
// no node; the directories in the root form the sibling chain that starts at node 1. The chooser,
// the tree printout and the file finder read it; the log file keeps it between runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace pl {

struct TreeNode {
  std::string name;  // the directory's DOS name, at most 12 characters
  // Node indices; 0 means none (a parent of 0 is the root).
  uint16_t parent = 0;
  uint16_t firstChild = 0;
  uint16_t prevSibling = 0;
  uint16_t nextSibling = 0;
};

class DirectoryTree {
 public:
  // The log's count is a 16-bit word.
  static constexpr int kLimit = 65535;
  // Room for a TreePath: a DOS path ("C:" and the tree path) holds at most 79 characters.
  static constexpr size_t kPathRoom = 77;

  int Count() const { return static_cast<int>(nodes_.size()) - 1; }
  bool Empty() const { return Count() == 0; }
  // Node i, 1 <= i <= Count().
  const TreeNode& Node(int i) const { return nodes_[static_cast<size_t>(i)]; }
  void Clear();

  // Appends a node for `name`, linked as the last subdirectory of `parent` (0: the root). Returns its
  // index, or 0 when the table is full.
  int AddNode(int parent, std::string name);
  // Takes node i out of its sibling chain (and out of its parent's first-child link) and drops it
  // with its whole subtree; later nodes move down and every stored index follows them.
  void RemoveNode(int i);
  void RenameNode(int i, std::string name);

  // "\WORK\SRC" for SRC below WORK; empty for 0.
  std::string TreePath(int i) const;
  // 1 for a directory in the root, one more per level below.
  int Depth(int i) const;
  // The nodes depth first (a node, its subdirectories, then its next sibling), from node 1.
  std::vector<uint16_t> TreeOrder() const;
  // The node's ancestor at `level` (1 <= level <= Depth(i)); the node itself at its own depth.
  int AncestorAt(int i, int level) const;
  // The characters in front of the name as the chooser and the printout draw them: five per level,
  // in the display character set. At the node's own level the branch (C3h or, for the last of its
  // siblings, C0h, then four C4h); above it B3h and four blanks where the ancestor of that level has a
  // next sibling, five blanks where it has none.
  std::string BranchMarks(int i) const;

  // For tests and the log reader: the table exactly as given (node 0 is added in front).
  static DirectoryTree FromNodes(std::vector<TreeNode> nodes);

 private:
  std::vector<TreeNode> nodes_{TreeNode{}};  // nodes_[0] stands for the root and stays empty
};

// The drive's log: the node count, then 21 bytes per node (the name's length byte and 12 characters,
// parent, first child, previous and next sibling), all little-endian.
inline constexpr size_t kTreeLogRecordSize = 21;
inline constexpr size_t kTreeLogMaxSize = 2 + kTreeLogRecordSize * DirectoryTree::kLimit;
std::string TreeLogBytes(const DirectoryTree& tree);
// The table a log holds, when it is sound: its size is 2 + 21 x count, every name a DOS name of 1 to
// 12 characters (neither "." nor ".."), every index in range, the chains consistent (each node's
// parent and previous sibling as its chain says, parents before their subdirectories and siblings in
// table order, as every table the program builds has them), free of cycles, every node reached
// exactly once from node 1, and every path short enough for DOS. Anything else: nothing, and the
// drive is scanned.
std::optional<DirectoryTree> ParseTreeLog(std::span<const uint8_t> bytes);

}  // namespace pl
