// Members of an archive: the names they answer to, what a request picks, the names refused.
#include <gtest/gtest.h>

#include "standins/shared/standin.h"

namespace pl::standin {
namespace {

TEST(Members, TheNameAMemberAnswersTo) {
  EXPECT_EQ(MemberKey("A.TXT"), "A.TXT");
  EXPECT_EQ(MemberKey("docs/sub/ReadMe.txt"), "README.TXT");
  EXPECT_EQ(MemberKey("DOCS\\B.DOC"), "B.DOC");
  // The key is the last path part in upper case, cut to 12 characters, the length of an 8.3 name.
  // Here the cut falls after LONGFILENAME, so the extension is lost with it.
  EXPECT_EQ(MemberKey("LONGFILENAMEX.TXT"), "LONGFILENAME");
  EXPECT_EQ(MemberKey("docs/"), "DOCS");
}

TEST(Members, SelectionByTheNamesOfTheAliasTable) {
  // The names these members answer to: A.TXT, A~1.TXT, B.DOC, C.TXT, LONGFI~1.TXT.
  const std::vector<std::string> members = {"A.TXT", "docs/a.txt", "B.DOC", "C.TXT", "LONGFILENAME.TXT"};
  MemberSelection s = SelectMembers({"a.txt"}, members);
  EXPECT_EQ(s.chosen, (std::vector<size_t>{0}));  // one name, one member
  EXPECT_TRUE(s.ambiguous.empty());
  s = SelectMembers({"A~1.TXT", "longfi~1.txt"}, members);
  EXPECT_EQ(s.chosen, (std::vector<size_t>{1, 4}));

  s = SelectMembers({"D:\\OUT\\B.DOC", "C.TXT", "NONE.TXT", "B.DOC"}, members);
  EXPECT_EQ(s.chosen, (std::vector<size_t>{2, 3}));
  EXPECT_EQ(s.notFound, std::vector<std::string>{"NONE.TXT"});
  EXPECT_TRUE(s.ambiguous.empty());

  s = SelectMembers({"*.TXT"}, members);
  EXPECT_EQ(s.chosen, (std::vector<size_t>{0, 1, 3, 4}));
  EXPECT_TRUE(s.ambiguous.empty());

  // Exact: no prefix, no partial name, and a long name only by its alias.
  s = SelectMembers({"A", "A.TX", "LONGFILENAME", "LONGFILENAME.TXT"}, members);
  EXPECT_TRUE(s.chosen.empty());
  EXPECT_EQ(s.notFound, (std::vector<std::string>{"A", "A.TX", "LONGFILENAME", "LONGFILENAME.TXT"}));
}


TEST(Members, TargetPathsStayBelowTheTarget) {
  EXPECT_EQ(MemberTargetPath("/t/out", "DIR/A.TXT"), "/t/out/DIR/A.TXT");
  // Empty parts and single dots are dropped, and the slash ending the target is not doubled.
  EXPECT_EQ(MemberTargetPath("/t/out/", "DIR\\.\\\\A.TXT"), "/t/out/DIR/A.TXT");
  EXPECT_EQ(MemberTargetPath("/t/out", "../A.TXT"), std::nullopt);
  EXPECT_EQ(MemberTargetPath("/t/out", "/A.TXT"), std::nullopt);
}

}  // namespace
}  // namespace pl::standin
