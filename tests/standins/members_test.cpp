// Members of an archive: the names they answer to, what a request picks, the names refused.
#include <gtest/gtest.h>

#include "standins/shared/standin.h"

namespace pl::standin {
namespace {

TEST(Members, TheNameAMemberAnswersTo) {
  EXPECT_EQ(MemberKey("A.TXT"), "A.TXT");
  EXPECT_EQ(MemberKey("docs/sub/ReadMe.txt"), "README.TXT");
  EXPECT_EQ(MemberKey("DOCS\\B.DOC"), "B.DOC");
  EXPECT_EQ(MemberKey("LONGFILENAMEX.TXT"), "LONGFILENAME");
  EXPECT_EQ(MemberKey("docs/"), "DOCS");
}

TEST(Members, SelectionByExactNameOrWildcard) {
  const std::vector<std::string> members = {"A.TXT", "docs/a.txt", "B.DOC", "C.TXT", "LONGFILENAME.TXT"};
  MemberSelection s = SelectMembers({"a.txt"}, members);
  EXPECT_EQ(s.chosen, (std::vector<size_t>{0, 1}));
  EXPECT_EQ(s.ambiguous, std::vector<std::string>{"a.txt"});  // a delete refuses this

  s = SelectMembers({"D:\\OUT\\B.DOC", "C.TXT", "NONE.TXT", "B.DOC"}, members);
  EXPECT_EQ(s.chosen, (std::vector<size_t>{2, 3}));
  EXPECT_EQ(s.notFound, std::vector<std::string>{"NONE.TXT"});
  EXPECT_TRUE(s.ambiguous.empty());

  s = SelectMembers({"*.TXT"}, members);
  EXPECT_EQ(s.chosen, (std::vector<size_t>{0, 1, 3, 4}));
  EXPECT_TRUE(s.ambiguous.empty());

  // Exact: no prefix, no partial name.
  s = SelectMembers({"A", "A.TX", "LONGFILENAME"}, members);
  EXPECT_EQ(s.chosen, (std::vector<size_t>{4}));
  EXPECT_EQ(s.notFound, (std::vector<std::string>{"A", "A.TX"}));
}

TEST(Members, NamesThatAreNeverWritten) {
  for (std::string safe :
       {"A.TXT", "DIR/SUB/B.C", "dir\\x.y", "A~1.$$$", "X..Y", "@!#$%&'()-^_`{}~.Z", "DIR/"})
    EXPECT_EQ(UnsafeMemberName(safe), std::nullopt) << safe;
  struct Case {
    std::string name, why;
  };
  const Case unsafe[] = {
      {"A B.TXT", "holds a blank"},
      {"A\tB", "holds a control character"},
      {std::string("A\x01", 2), "holds a control character"},
      {"A\x7f", "holds a control character"},
      {"/etc/passwd", "is an absolute path"},
      {"\\AUTOEXEC.BAT", "is an absolute path"},
      {"C:X.TXT", "is an absolute path"},
      {"../X.TXT", "climbs out of its directory with .."},
      {"A/../../X", "climbs out of its directory with .."},
      {"A\\..", "climbs out of its directory with .."},
      {"caf\xc3\xa9.txt", "holds a character DOS names cannot hold"},
      {"A*B", "holds a character DOS names cannot hold"},
      {"A|B", "holds a character DOS names cannot hold"},
      {"A;B", "holds a character DOS names cannot hold"},
      {"A\"B", "holds a character DOS names cannot hold"},
      {"A>B", "holds a character DOS names cannot hold"},
      {"", "has no name"},
  };
  for (const auto& c : unsafe) EXPECT_EQ(UnsafeMemberName(c.name), c.why) << c.name;
}

TEST(Members, TargetPathsStayBelowTheTarget) {
  EXPECT_EQ(MemberTargetPath("/t/out", "DIR/A.TXT"), "/t/out/DIR/A.TXT");
  EXPECT_EQ(MemberTargetPath("/t/out/", "DIR\\.\\\\A.TXT"), "/t/out/DIR/A.TXT");
  EXPECT_EQ(MemberTargetPath("/t/out", "../A.TXT"), std::nullopt);
  EXPECT_EQ(MemberTargetPath("/t/out", "/A.TXT"), std::nullopt);
}

}  // namespace
}  // namespace pl::standin
