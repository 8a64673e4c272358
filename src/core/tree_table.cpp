/*
 * Builds, edits, walks and serializes a drive's directory table, a vector whose links are indices
 * and whose slot 0 stands for the root, so that 0 doubles as "none". Adding, removing and parsing
 * keep two order rules: a parent has a lower index than its subdirectories, and siblings stand in
 * rising index order, which puts the head of the root's chain at node 1. The walks follow those
 * links. TreeLogBytes writes them out as they are, and ParseTreeLog accepts bytes only when they
 * describe a table that obeys the same rules.
 */
#include "core/tree_table.h"

#include <algorithm>
#include <utility>

#include "formats/le_bytes.h"
#include "platform/dos/dos_names.h"
#include "platform/text.h"

namespace pl {
namespace {

constexpr size_t kNameLength = 12;

}  // namespace

void DirectoryTree::Clear() {
  nodes_.assign(1, TreeNode{});
}

// The links are taken unchecked and must count from 1: a new tree already has slot 0, so nodes[0]
// lands at index 1.
DirectoryTree DirectoryTree::FromNodes(std::vector<TreeNode> nodes) {
  DirectoryTree t;
  t.nodes_.reserve(nodes.size() + 1);
  for (auto& n : nodes) t.nodes_.push_back(std::move(n));
  return t;
}

int DirectoryTree::AddNode(int parent, std::string name) {
  // The parent must be 0 or an existing index, so the new node, numbered Count() + 1, comes after
  // it in the table.
  if (Count() >= kLimit || parent < 0 || parent > Count()) return 0;
  int index = Count() + 1;
  TreeNode node;
  node.name = std::move(name);
  node.parent = static_cast<uint16_t>(parent);
  // The last of the parent's subdirectories: during a scan it is the node taken just before.
  int last = 0;
  // The newest node, if it has the same parent, is the end of that parent's chain, which spares
  // the walk. Once a scan returns from a deeper level the newest node has another parent, and the
  // chain is walked from its head.
  if (index > 1 && nodes_[index - 1].parent == parent && nodes_[index - 1].nextSibling == 0) {
    last = index - 1;
  } else {
    int first = parent == 0 ? (Count() > 0 ? 1 : 0) : nodes_[parent].firstChild;
    for (int guard = 0; first != 0 && guard <= Count(); ++guard) {
      last = first;
      first = nodes_[first].nextSibling;
    }
  }
  node.prevSibling = static_cast<uint16_t>(last);
  nodes_.push_back(std::move(node));
  if (last != 0) {
    nodes_[last].nextSibling = static_cast<uint16_t>(index);
  } else if (parent != 0) {
    nodes_[parent].firstChild = static_cast<uint16_t>(index);
  }
  return index;
}

void DirectoryTree::RemoveNode(int i) {
  if (i < 1 || i > Count()) return;
  std::vector<bool> gone(nodes_.size(), false);
  // The node and everything below it.
  gone[i] = true;
  std::vector<int> pending;
  // Only the subdirectories of i are queued; its own siblings must survive.
  if (nodes_[i].firstChild) pending.push_back(nodes_[i].firstChild);
  while (!pending.empty()) {
    int c = pending.back();
    pending.pop_back();
    for (int guard = 0; c != 0 && !gone[c] && guard <= Count(); ++guard) {
      gone[c] = true;
      if (nodes_[c].firstChild) pending.push_back(nodes_[c].firstChild);
      c = nodes_[c].nextSibling;
    }
  }
  // Out of its chain. The root has no record: a first directory in the root needs no link moved.
  TreeNode& n = nodes_[i];
  // The neighbours are joined before the renumbering: a link still pointing at a dropped node
  // would become 0 there and cut the chain short.
  if (n.prevSibling) nodes_[n.prevSibling].nextSibling = n.nextSibling;
  if (n.nextSibling) nodes_[n.nextSibling].prevSibling = n.prevSibling;
  if (n.parent && nodes_[n.parent].firstChild == i) nodes_[n.parent].firstChild = n.nextSibling;

  // Old index to new index. Slot 0 maps to 0, so a link of "none" stays one. With A (1), its
  // subdirectory B (2) and A's sibling C (3), removing B gives moved[3] = 2, and A's nextSibling
  // goes from 3 to 2.
  std::vector<uint16_t> moved(nodes_.size(), 0);
  std::vector<TreeNode> kept;
  kept.reserve(nodes_.size());
  kept.push_back(TreeNode{});
  for (size_t k = 1; k < nodes_.size(); ++k) {
    if (gone[k]) continue;
    moved[k] = static_cast<uint16_t>(kept.size());
    kept.push_back(std::move(nodes_[k]));
  }
  for (size_t k = 1; k < kept.size(); ++k) {
    TreeNode& m = kept[k];
    for (uint16_t* link : {&m.parent, &m.firstChild, &m.prevSibling, &m.nextSibling}) *link = moved[*link];
  }
  nodes_ = std::move(kept);
}

void DirectoryTree::RenameNode(int i, std::string name) {
  if (i >= 1 && i <= Count()) nodes_[i].name = std::move(name);
}

std::string DirectoryTree::TreePath(int i) const {
  std::vector<int> chain;
  for (int guard = 0; i >= 1 && i <= Count() && guard <= Count(); ++guard) {
    chain.push_back(i);
    i = nodes_[i].parent;
  }
  std::string path;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) path += "\\" + nodes_[*it].name;
  return path;
}

int DirectoryTree::Depth(int i) const {
  int depth = 0;
  for (; i >= 1 && i <= Count() && depth <= Count(); i = nodes_[i].parent) ++depth;
  return depth;
}

std::vector<uint16_t> DirectoryTree::TreeOrder() const {
  std::vector<uint16_t> order;
  order.reserve(static_cast<size_t>(Count()));
  int cur = Count() > 0 ? 1 : 0;
  while (cur != 0 && static_cast<int>(order.size()) < Count()) {
    order.push_back(static_cast<uint16_t>(cur));
    if (nodes_[cur].firstChild) {
      cur = nodes_[cur].firstChild;
      continue;
    }
    // No subdirectories: the next sibling, or that of the nearest ancestor that has one.
    while (cur != 0 && nodes_[cur].nextSibling == 0) cur = nodes_[cur].parent;
    // The climb ends at 0 when no ancestor has a further sibling, and that ends the walk.
    if (cur != 0) cur = nodes_[cur].nextSibling;
  }
  return order;
}

int DirectoryTree::AncestorAt(int i, int level) const {
  // A level equal to the node's depth takes no step; level 0 climbs to 0, the root.
  for (int up = Depth(i) - level; up > 0 && i != 0; --up) i = nodes_[i].parent;
  return i;
}

std::string DirectoryTree::BranchMarks(int i) const {
  int depth = Depth(i);
  std::vector<int> ancestors(static_cast<size_t>(depth) + 1, 0);
  // Filled from the node upward, as only parent links lead to the ancestors, while the marks are
  // written from level 1 down. A node at depth 3 gets 5 + 5 + 5 = 15 characters.
  for (int level = depth, n = i; level >= 1; --level, n = nodes_[n].parent) ancestors[level] = n;
  std::string marks;
  marks.reserve(static_cast<size_t>(depth) * 5);
  for (int level = 1; level < depth; ++level)
    marks += nodes_[ancestors[level]].nextSibling ? "\xB3    " : "     ";
  if (depth > 0) marks += nodes_[i].nextSibling ? "\xC3\xC4\xC4\xC4\xC4" : "\xC0\xC4\xC4\xC4\xC4";
  return marks;
}

std::string TreeLogBytes(const DirectoryTree& tree) {
  // The zero fill pads names shorter than 12 characters. Node 2's record starts at byte 2 + 21 =
  // 23.
  std::string bytes(2 + kTreeLogRecordSize * static_cast<size_t>(tree.Count()), '\0');
  auto* p = reinterpret_cast<uint8_t*>(bytes.data());
  PutLe16(p, static_cast<uint16_t>(tree.Count()));
  for (int i = 1; i <= tree.Count(); ++i) {
    const TreeNode& n = tree.Node(i);
    uint8_t* r = p + 2 + kTreeLogRecordSize * static_cast<size_t>(i - 1);
    size_t length = std::min(n.name.size(), kNameLength);
    r[0] = static_cast<uint8_t>(length);
    for (size_t c = 0; c < length; ++c) r[1 + c] = static_cast<uint8_t>(n.name[c]);
    PutLe16(r + 13, n.parent);
    PutLe16(r + 15, n.firstChild);
    PutLe16(r + 17, n.prevSibling);
    PutLe16(r + 19, n.nextSibling);
  }
  return bytes;
}

std::optional<DirectoryTree> ParseTreeLog(std::span<const uint8_t> bytes) {
  if (bytes.size() < 2) return std::nullopt;
  size_t count = Le16(bytes.data());
  // The size must match exactly (44 bytes for a count of 2), which also keeps every record read
  // below inside the buffer.
  if (bytes.size() != 2 + kTreeLogRecordSize * count) return std::nullopt;
  std::vector<TreeNode> nodes(count + 1);
  for (size_t i = 1; i <= count; ++i) {
    const uint8_t* r = bytes.data() + 2 + kTreeLogRecordSize * (i - 1);
    size_t length = r[0];
    if (length < 1 || length > kNameLength) return std::nullopt;
    std::string name(reinterpret_cast<const char*>(r + 1), length);
    if (!IsValidDosName(name)) return std::nullopt;
    TreeNode& n = nodes[i];
    n.name = UpperCase(name);
    n.parent = Le16(r + 13);
    n.firstChild = Le16(r + 15);
    n.prevSibling = Le16(r + 17);
    n.nextSibling = Le16(r + 19);
    // Checked before the chain walk uses these links as indices into nodes.
    for (uint16_t link : {n.parent, n.firstChild, n.prevSibling, n.nextSibling})
      if (link > count) return std::nullopt;
    // As the program builds a table: a parent before its subdirectories, siblings in table order.
    // Removing a node keeps it so, and with it node 1 at the head of the root's chain.
    if (n.parent >= i || (n.nextSibling != 0 && n.nextSibling <= i)) return std::nullopt;
  }
  // Every chain from node 1 down, each node reached once, its links as its chain says; the path
  // length of each node from its parent's.
  std::vector<bool> reached(count + 1, false);
  std::vector<size_t> pathLength(count + 1, 0);
  size_t reachedCount = 0;
  struct Chain {
    uint16_t head, parent;
  };
  std::vector<Chain> chains;
  if (count > 0) chains.push_back({1, 0});
  while (!chains.empty()) {
    Chain chain = chains.back();
    chains.pop_back();
    uint16_t prev = 0;
    for (uint16_t cur = chain.head; cur != 0; cur = nodes[cur].nextSibling) {
      const TreeNode& n = nodes[cur];
      // A second visit, a foreign parent or a wrong back link means that two chains share a node
      // or that a chain contradicts itself.
      if (reached[cur] || n.parent != chain.parent || n.prevSibling != prev) return std::nullopt;
      reached[cur] = true;
      ++reachedCount;
      // One more for the backslash: WORK in the root has 5, SRC below it 5 + 1 + 3 = 9.
      pathLength[cur] = pathLength[chain.parent] + 1 + n.name.size();
      if (pathLength[cur] > DirectoryTree::kPathRoom) return std::nullopt;
      if (n.firstChild) chains.push_back({n.firstChild, cur});
      prev = cur;
    }
  }
  // Catches nodes that no chain leads to, although their own links are in range.
  if (reachedCount != count) return std::nullopt;
  // FromNodes supplies its own slot 0, so the unused one here must go or all indices would be off
  // by one.
  nodes.erase(nodes.begin());
  return DirectoryTree::FromNodes(std::move(nodes));
}

}  // namespace pl
