/*
 * Checks DOS wildcard matching on bare strings, then directory searches through FindFirst and
 * FindNext on a temporary host tree. Search() drives a whole search and gathers the names into a
 * set, so the mask checks do not depend on order; the last test steps by hand because there the
 * order of the first two entries matters. Files are made on the host side and looked up by their
 * DOS paths under C:.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <set>

#include "platform/dos/wildcard.h"
#include "support/test_host.h"

namespace pl {
namespace {

// Name and extension are matched as separate parts. "A?" takes "A" because a '?' may stand for
// nothing at the end of a part, but "A?C.*" fails on "AC": the '?' uses up the C and the pattern's
// own C finds nothing. A pattern without a dot asks for an empty extension, so "*" leaves out
// README.TXT.
TEST(DosWildcards, PatternsMatchAsDosDoes) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.*", "README.TXT", true},
      {"*.*", "README", true},
      {"*.*", ".", true},
      {"*.*", "..", true},
      {"*", "README", true},
      {"*", "README.TXT", false},
      {"*", ".", true},
      {"*.", "README", true},
      {"*.", "A.B", false},
      {"README.*", "README.TXT", true},
      {"README.*", "README", true},
      {"README.*", "READMEX.TXT", false},
      {"*.TXT", "A.TXT", true},
      {"*.TXT", "A.TX", false},
      {"*.TXT", "A", false},
      {"*.txt", "A.TXT", true},
      {"a?c.*", "ABC.DOC", true},
      {"A?C.*", "AC", false},
      {"A?C.*", "ABCD", false},
      {"A?", "A", true},
      {"A?", "AB", true},
      {"A?", "ABC", false},
      {"????????.???", "ABCDEFGH.IJK", true},
      {"A*B.TXT", "AXYZ.TXT", true},  // after '*' the rest of the part is ignored
      {"*.T*", "A.TXT", true},
      {"*.T*", "A", false},
      {"ABCDEFGHIJ.TXT", "ABCDEFGH.TXT", true},
      {"README.TXT", "README.TXT", true},
      {"README.TXT", "README.TX", false},
      {".", ".", true},
      {".", "..", false},
      {"..", "..", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MatchDosPattern(ParseDosPattern(c.pattern), c.name), c.match) << c.pattern << " vs " << c.name;
  }
  EXPECT_TRUE(ParseDosPattern("*.*").wild);
  EXPECT_TRUE(ParseDosPattern("A?.B").wild);
  EXPECT_FALSE(ParseDosPattern("A.B").wild);
}

// A search must end with kNoMoreFiles; another error code fails the check here, even if the names
// found so far look right.
std::set<std::string> Search(Dos& dos, const std::string& pattern, uint8_t mask, int* firstResult = nullptr) {
  std::set<std::string> out;
  SearchRec rec;
  int rc = dos.FindFirst(pattern, mask, rec);
  // Copied before the loop, which overwrites rc with each FindNext result.
  if (firstResult) *firstResult = rc;
  for (; rc == 0; rc = dos.FindNext(rec)) out.insert(rec.name);
  EXPECT_EQ(rc, doserr::kNoMoreFiles);
  return out;
}

// Tries a user attribute on the file and takes it off again, since not every file system accepts
// them. The SYS.BIN checks run only where this succeeds.
bool XattrsWork(const std::string& path) {
  return setxattr(path.c_str(), "user.pl44probe", "1", 1, 0) == 0 &&
         removexattr(path.c_str(), "user.pl44probe") == 0;
}

// The attribute mask: normal files always; hidden, system and directory entries only when asked.
TEST(DosWildcards, AttributeMaskDecidesWhatIsListed) {
  test::TestHost host;
  host.WriteFile("D/PLAIN.TXT");
  host.WriteFile("D/RO.TXT");
  host.WriteFile("D/.hidden");
  host.MakeDir("D/SUB");
  host.MakeDir("D/.hdir");
  chmod(host.Host("D/RO.TXT").c_str(), 0444);
  bool xattrs = XattrsWork(host.Host("D/PLAIN.TXT"));
  if (xattrs) host.WriteFile("D/SYS.BIN");
  Dos& dos = *host.dos;
  if (xattrs) {
    ASSERT_EQ(dos.SetAttr("C:\\D\\SYS.BIN", attr::kSystem), 0);
  }

  std::set<std::string> plain = {"PLAIN.TXT", "RO.TXT"};
  EXPECT_EQ(Search(dos, "C:\\D\\*.*", 0), plain);
  // Read-only and archive bits add nothing to the mask: RO.TXT is already listed with mask 0.
  EXPECT_EQ(Search(dos, "C:\\D\\*.*", attr::kReadOnly | attr::kArchive), plain);
  EXPECT_EQ(Search(dos, "C:\\D\\*.*", attr::kHidden),
            (std::set<std::string>{"PLAIN.TXT", "RO.TXT", "HIDDEN"}));
  EXPECT_EQ(Search(dos, "C:\\D\\*.*", attr::kDirectory),
            (std::set<std::string>{".", "..", "PLAIN.TXT", "RO.TXT", "SUB"}));
  std::set<std::string> all = {".", "..", "PLAIN.TXT", "RO.TXT", "HIDDEN", "SUB", "HDIR"};
  if (xattrs) {
    EXPECT_EQ(Search(dos, "C:\\D\\*.*", attr::kSystem),
              (std::set<std::string>{"PLAIN.TXT", "RO.TXT", "SYS.BIN"}));
    all.insert("SYS.BIN");
  }
  // 0xF7 is every attribute bit except 08h, the volume label.
  EXPECT_EQ(Search(dos, "C:\\D\\*.*", 0xF7), all);
  // Exactly the volume bit asks for the volume label, which no drive has.
  int rc = -1;
  // rc starts at -1, so the check below passes only if Search() stored FindFirst's code.
  EXPECT_TRUE(Search(dos, "C:\\D\\*.*", attr::kVolumeId, &rc).empty());
  EXPECT_EQ(rc, doserr::kNoMoreFiles);
  // No "." or ".." in the root.
  EXPECT_FALSE(Search(dos, "C:\\*.*", 0xF7).count("."));
}

TEST(DosWildcards, ResultsCarryAttributesSizesAndDotsFirst) {
  test::TestHost host;
  host.WriteFile("W/A.TXT", "12345");
  host.WriteFile("W/.cfg", "x");
  host.MakeDir("W/SUB");
  chmod(host.Host("W/A.TXT").c_str(), 0444);
  SearchRec rec;
  ASSERT_EQ(host.dos->FindFirst("C:\\W\\*.*", 0xF7, rec), 0);
  EXPECT_EQ(rec.name, ".");
  EXPECT_EQ(rec.attr, attr::kDirectory);
  ASSERT_EQ(host.dos->FindNext(rec), 0);
  EXPECT_EQ(rec.name, "..");
  std::map<std::string, std::pair<int, uint32_t>> seen;
  while (host.dos->FindNext(rec) == 0) seen[rec.name] = {rec.attr, rec.size};
  // Mode 0444 on the host shows as read-only, and the size is the five bytes of "12345".
  EXPECT_EQ(seen["A.TXT"], std::make_pair(attr::kReadOnly | attr::kArchive, 5u));
  EXPECT_EQ(seen["CFG"], std::make_pair(attr::kHidden | attr::kArchive, 1u));
  // int{} gives the pair the same type as the map's values, which the comparison needs.
  EXPECT_EQ(seen["SUB"], std::make_pair(int{attr::kDirectory}, 0u));
  EXPECT_EQ(seen.size(), 3u);
}

}  // namespace
}  // namespace pl
