// The directory table: links kept whole by AddNode and RemoveNode, paths, depths, tree order and
// branch marks, and the log: its exact bytes and every kind of damage that makes it unsound.
#include "core/tree_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/le_bytes.h"

namespace pl {
namespace {

std::vector<uint8_t> Bytes(const std::string& s) {
  return {s.begin(), s.end()};
}

// A sound table is one its own log reads back as: every link consistent, every node reached once.
void ExpectSound(const DirectoryTree& t) {
  auto back = ParseTreeLog(Bytes(TreeLogBytes(t)));
  ASSERT_TRUE(back.has_value());
  ASSERT_EQ(back->Count(), t.Count());
  for (int i = 1; i <= t.Count(); ++i) {
    EXPECT_EQ(back->Node(i).name, t.Node(i).name);
    EXPECT_EQ(back->Node(i).parent, t.Node(i).parent);
    EXPECT_EQ(back->Node(i).firstChild, t.Node(i).firstChild);
    EXPECT_EQ(back->Node(i).prevSibling, t.Node(i).prevSibling);
    EXPECT_EQ(back->Node(i).nextSibling, t.Node(i).nextSibling);
  }
}

std::vector<std::string> OrderNames(const DirectoryTree& t) {
  std::vector<std::string> names;
  for (int n : t.TreeOrder()) names.push_back(t.Node(n).name);
  return names;
}

// As a scan builds it, breadth first:
//   1 DOS  2 WORK  3 UTIL          (the root)
//   4 SRC  5 DOC                   (in WORK)
//   6 OLD                          (in SRC)
DirectoryTree Sample() {
  DirectoryTree t;
  t.AddNode(0, "DOS");
  t.AddNode(0, "WORK");
  t.AddNode(0, "UTIL");
  t.AddNode(2, "SRC");
  t.AddNode(2, "DOC");
  t.AddNode(4, "OLD");
  return t;
}

TEST(TreeTable, AScanFillsTheLinksPathsAndDepths) {
  DirectoryTree t = Sample();
  ASSERT_EQ(t.Count(), 6);
  EXPECT_EQ(t.Node(1).nextSibling, 2);
  EXPECT_EQ(t.Node(2).prevSibling, 1);
  EXPECT_EQ(t.Node(3).nextSibling, 0);
  EXPECT_EQ(t.Node(2).firstChild, 4);
  EXPECT_EQ(t.Node(4).nextSibling, 5);
  EXPECT_EQ(t.Node(5).parent, 2);
  EXPECT_EQ(t.Node(4).firstChild, 6);
  EXPECT_EQ(t.TreePath(6), "\\WORK\\SRC\\OLD");
  EXPECT_EQ(t.TreePath(0), "");
  EXPECT_EQ(t.Depth(1), 1);
  EXPECT_EQ(t.Depth(6), 3);
  EXPECT_EQ(t.AncestorAt(6, 1), 2);
  EXPECT_EQ(OrderNames(t), (std::vector<std::string>{"DOS", "WORK", "SRC", "OLD", "DOC", "UTIL"}));
  ExpectSound(t);
}

TEST(TreeTable, BranchMarksShowWhichAncestorsHaveMoreSiblings) {
  DirectoryTree t = Sample();
  EXPECT_EQ(t.BranchMarks(1), "\xC3\xC4\xC4\xC4\xC4");  // ├──── DOS
  EXPECT_EQ(t.BranchMarks(3), "\xC0\xC4\xC4\xC4\xC4");  // └──── UTIL, the last in the root
  // SRC has a sibling below it (DOC), WORK one below it (UTIL).
  EXPECT_EQ(t.BranchMarks(4), "\xB3    \xC3\xC4\xC4\xC4\xC4");
  // OLD: WORK still has UTIL after it, SRC has DOC; OLD is the last in SRC.
  EXPECT_EQ(t.BranchMarks(6), "\xB3    \xB3    \xC0\xC4\xC4\xC4\xC4");
  // DOC is WORK's last: no bar for level 2 under it.
  t.AddNode(5, "NOTES");
  EXPECT_EQ(t.BranchMarks(7), "\xB3         \xC0\xC4\xC4\xC4\xC4");
}

TEST(TreeTable, AddedNodesGoLastAmongTheirSiblings) {
  DirectoryTree t = Sample();
  EXPECT_EQ(t.AddNode(0, "NEW"), 7);
  EXPECT_EQ(t.Node(3).nextSibling, 7);
  EXPECT_EQ(t.Node(7).prevSibling, 3);
  // A first subdirectory becomes its parent's first child.
  EXPECT_EQ(t.AddNode(1, "BIN"), 8);
  EXPECT_EQ(t.Node(1).firstChild, 8);
  EXPECT_EQ(t.AddNode(2, "TEST"), 9);
  EXPECT_EQ(t.Node(5).nextSibling, 9);
  EXPECT_EQ(OrderNames(t),
            (std::vector<std::string>{"DOS", "BIN", "WORK", "SRC", "OLD", "DOC", "TEST", "UTIL", "NEW"}));
  ExpectSound(t);
  // Into an empty table: node 1, the start of the root's chain.
  DirectoryTree empty;
  EXPECT_EQ(empty.AddNode(0, "ONLY"), 1);
  ExpectSound(empty);
}

TEST(TreeTable, RemovingNodesClosesTheGapsAndKeepsEveryLink) {
  struct Case {
    const char* what;
    int remove;
    std::vector<std::string> order;
  };
  const Case cases[] = {
      // SRC is WORK's first child: WORK's first-child link moves on to DOC.
      {"a parent's first child", 4, {"DOS", "WORK", "DOC", "UTIL"}},
      {"a last child", 5, {"DOS", "WORK", "SRC", "OLD", "UTIL"}},
      {"a directory in the middle of the root", 2, {"DOS", "UTIL"}},
      // The root has no record: only the next sibling's link changes, and it becomes node 1.
      {"the first directory in the root", 1, {"WORK", "SRC", "OLD", "DOC", "UTIL"}},
      {"the last node of the table", 6, {"DOS", "WORK", "SRC", "DOC", "UTIL"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DirectoryTree t = Sample();
    t.RemoveNode(c.remove);
    EXPECT_EQ(OrderNames(t), c.order);
    EXPECT_EQ(t.Count(), static_cast<int>(c.order.size()));
    ExpectSound(t);
  }
  // Nodes added after the scan shift with the rest.
  DirectoryTree t = Sample();
  t.AddNode(3, "LATE");
  t.RemoveNode(1);
  EXPECT_EQ(t.TreePath(t.Count()), "\\UTIL\\LATE");
  ExpectSound(t);
  // Down to nothing.
  DirectoryTree one;
  one.AddNode(0, "A");
  one.RemoveNode(1);
  EXPECT_TRUE(one.Empty());
  EXPECT_TRUE(one.TreeOrder().empty());
}

TEST(TreeTable, AFullTableTakesNoMoreNodes) {
  DirectoryTree t;
  for (int i = 0; i < DirectoryTree::kLimit; ++i) ASSERT_NE(t.AddNode(0, "D" + std::to_string(i % 1000)), 0);
  EXPECT_EQ(t.AddNode(1, "MORE"), 0);
  EXPECT_EQ(t.Count(), DirectoryTree::kLimit);
  auto bytes = TreeLogBytes(t);
  EXPECT_EQ(bytes.size(), kTreeLogMaxSize);
  EXPECT_TRUE(ParseTreeLog(Bytes(bytes)).has_value());
}

TEST(TreeTable, TheLogHoldsTheCountAndTwentyOneBytesANodeLittleEndian) {
  DirectoryTree t;
  t.AddNode(0, "WORK");
  t.AddNode(0, "README.TXT");
  t.AddNode(1, "SRC");
  std::string b = TreeLogBytes(t);
  ASSERT_EQ(b.size(), 2u + 3 * 21);
  const auto* p = reinterpret_cast<const uint8_t*>(b.data());
  EXPECT_EQ(Le16(p), 3);
  EXPECT_EQ(p[2], 4);
  EXPECT_EQ(b.substr(3, 4), "WORK");
  EXPECT_EQ(b[7], '\0');           // past the name: nothing of ours
  EXPECT_EQ(Le16(p + 2 + 13), 0);  // parent
  EXPECT_EQ(Le16(p + 2 + 15), 3);  // first child
  EXPECT_EQ(Le16(p + 2 + 17), 0);  // previous sibling
  EXPECT_EQ(Le16(p + 2 + 19), 2);  // next sibling
  EXPECT_EQ(p[23], 10);
  EXPECT_EQ(b.substr(24, 10), "README.TXT");
  EXPECT_EQ(Le16(p + 23 + 17), 1);
  EXPECT_EQ(Le16(p + 44 + 13), 1);
  // An empty drive's log is the count alone.
  EXPECT_EQ(TreeLogBytes(DirectoryTree()), std::string(2, '\0'));
  EXPECT_TRUE(ParseTreeLog(Bytes(std::string(2, '\0')))->Empty());
}

// A log of nodes given field by field.
struct Rec {
  std::string name;
  uint16_t parent, child, prev, next;
  int length = -1;  // the length byte, when not the name's own
};
std::vector<uint8_t> Log(const std::vector<Rec>& recs, int extra = 0) {
  std::vector<uint8_t> b(2 + 21 * recs.size(), 0);
  PutLe16(b.data(), static_cast<uint16_t>(recs.size()));
  for (size_t i = 0; i < recs.size(); ++i) {
    uint8_t* r = b.data() + 2 + 21 * i;
    const Rec& x = recs[i];
    r[0] = static_cast<uint8_t>(x.length >= 0 ? x.length : static_cast<int>(x.name.size()));
    for (size_t c = 0; c < x.name.size() && c < 12; ++c) r[1 + c] = static_cast<uint8_t>(x.name[c]);
    PutLe16(r + 13, x.parent);
    PutLe16(r + 15, x.child);
    PutLe16(r + 17, x.prev);
    PutLe16(r + 19, x.next);
  }
  if (extra > 0) b.resize(b.size() + static_cast<size_t>(extra), 0);
  if (extra < 0) b.resize(b.size() - static_cast<size_t>(-extra));
  return b;
}

TEST(TreeTable, AnUnsoundLogIsNoLog) {
  // The sound one the damaged ones start from: A and B in the root, C in A.
  const std::vector<Rec> good = {{"A", 0, 3, 0, 2}, {"B", 0, 0, 1, 0}, {"C", 1, 0, 0, 0}};
  ASSERT_TRUE(ParseTreeLog(Log(good)).has_value());
  EXPECT_EQ(ParseTreeLog(Log(good))->TreePath(3), "\\A\\C");

  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  auto with = [&](int node, auto change) {
    auto recs = good;
    change(recs[static_cast<size_t>(node - 1)]);
    return Log(recs);
  };
  std::vector<Rec> chain;
  for (uint16_t i = 1; i <= 9; ++i)
    chain.push_back(
        {"DIRECTRY", static_cast<uint16_t>(i - 1), static_cast<uint16_t>(i < 9 ? i + 1 : 0), 0, 0});
  const Case cases[] = {
      {"no bytes", {}},
      {"one byte", {1}},
      {"a byte short", Log(good, -1)},
      {"a byte over", Log(good, 1)},
      {"a count above what follows",
       [&] {
         auto b = Log(good);
         PutLe16(b.data(), 4);
         return b;
       }()},
      {"an empty name", with(2, [](Rec& r) { r.name = ""; })},
      {"a length byte of 13", with(2, [](Rec& r) { r.length = 13; })},
      {"the name .", with(2, [](Rec& r) { r.name = "."; })},
      {"the name ..", with(2, [](Rec& r) { r.name = ".."; })},
      {"a backslash in a name", with(3, [](Rec& r) { r.name = "..\\.."; })},
      {"a blank in a name", with(2, [](Rec& r) { r.name = "A B"; })},
      {"a name too long for 8.3", with(2, [](Rec& r) { r.name = "NINECHARS"; })},
      {"an index past the count", with(2, [](Rec& r) { r.next = 4; })},
      {"a sibling cycle", with(2, [](Rec& r) { r.next = 1; })},
      {"a child that is its own parent", with(3, [](Rec& r) { r.child = 3; })},
      {"a node reached twice", with(2, [](Rec& r) { r.child = 3; })},
      {"a node never reached", with(1, [](Rec& r) { r.child = 0; })},
      {"a parent link that disagrees", with(3, [](Rec& r) { r.parent = 2; })},
      {"a previous link that disagrees", with(2, [](Rec& r) { r.prev = 0; })},
      {"node 1 not in the root", with(1, [](Rec& r) { r.parent = 2; })},
      // Sound as links, but no table the program builds: removing node 1 would leave a child first.
      {"a subdirectory before its parent", Log({{"A", 0, 0, 0, 3}, {"C", 3, 0, 0, 0}, {"B", 0, 2, 1, 0}})},
      {"siblings out of table order", Log({{"A", 0, 0, 0, 3}, {"B", 0, 0, 3, 0}, {"C", 0, 0, 1, 2}})},
      {"a path DOS cannot hold", Log(chain)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(ParseTreeLog(c.bytes).has_value());
  }
  // Names are read in capitals; eight levels of DIRECTRY still fit a DOS path.
  chain.pop_back();
  chain.back().child = 0;
  chain[0].name = "lower";
  auto t = ParseTreeLog(Log(chain));
  ASSERT_TRUE(t.has_value());
  EXPECT_EQ(t->Node(1).name, "LOWER");
}

}  // namespace
}  // namespace pl
