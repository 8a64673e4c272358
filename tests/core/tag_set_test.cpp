// The tags of the LEFT files and of the archive window's members, through one TagSet each: the
// totals and the tag marks follow every tag and untag, and the names come in list order.
#include "core/tag_set.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/file_entry.h"
#include "support/run_program.h"
#include "support/test_host.h"

namespace pl {
namespace {

TEST(TagSet, FileTagsKeepTheTotalsAndMarksAndNameTheFilesInListOrder) {
  test::TestHost host;
  host.WriteFile("A.TXT", "aa");
  host.WriteFile("B.TXT", "bbbb");
  host.WriteFile("C.TXT", "c");
  test::RunProgram(host);
  Session& s = host.session;
  TagSet tags = TagSet::Files(s);
  ASSERT_EQ(tags.Size(), s.left.Count());
  auto at = [&](const char* name) {
    for (int i = 1; i <= s.left.Count(); ++i)
      if (EntryName(s.left.list[static_cast<size_t>(i - 1)]) == name) return i;
    return 0;
  };
  tags.Tag(at("C.TXT"));
  tags.Tag(at("A.TXT"));
  tags.Tag(at("A.TXT"));  // already tagged: nothing changes
  EXPECT_EQ(tags.Count(), 2);
  EXPECT_EQ(s.win.taggedCount, 2);
  EXPECT_EQ(tags.Bytes(), 3);
  EXPECT_EQ(s.left.list[static_cast<size_t>(at("A.TXT") - 1)].tagMark, kTagMark);
  EXPECT_EQ(tags.Names(), (std::vector<std::string>{"A.TXT", "C.TXT"}));

  tags.Untag(at("A.TXT"));
  tags.Untag(at("B.TXT"));  // not tagged: the totals stay
  EXPECT_EQ(tags.Count(), 1);
  EXPECT_EQ(tags.Bytes(), 1);
  EXPECT_EQ(s.left.list[static_cast<size_t>(at("A.TXT") - 1)].tagMark, 0);
  EXPECT_EQ(tags.Names(), std::vector<std::string>{"C.TXT"});
  // Positions outside the list are no positions.
  tags.Tag(0);
  tags.Tag(s.left.Count() + 1);
  EXPECT_EQ(tags.Count(), 1);
  EXPECT_FALSE(tags.IsTagged(s.left.Count() + 1));
}

TEST(TagSet, MemberTagsReachOnlyTheMembersTheWindowLists) {
  test::TestHost host;
  test::RunProgram(host);
  Session& s = host.session;
  s.archive.BeginLoad(ZipKind, true);
  for (const char* name : {"ONE.TXT", "TWO.TXT", "SIX.TXT"}) {
    ArchiveEntry e;
    e.name = name;
    e.unpacked = 10;
    s.archive.AppendZip(e);
  }
  s.archiveWindow.memberCount = 2;  // the third is not listed
  TagSet members = TagSet::Members(s);
  EXPECT_EQ(members.Size(), 2);
  for (int i = 1; i <= 3; ++i) members.Tag(i);
  EXPECT_EQ(members.Count(), 2);
  EXPECT_EQ(s.archiveWindow.memberExtractionCount, 2);
  EXPECT_EQ(members.Bytes(), 20);
  EXPECT_EQ(members.Names(), (std::vector<std::string>{"ONE.TXT", "TWO.TXT"}));
  members.Untag(1);
  EXPECT_EQ(members.Positions(), std::vector<int>{2});
  EXPECT_EQ(s.archiveWindow.taggedBytes, 10);
}

}  // namespace
}  // namespace pl
