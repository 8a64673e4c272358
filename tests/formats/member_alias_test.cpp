// The member alias table: the names members answer to on screen and on command lines.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "formats/member_alias.h"

namespace pl {
namespace {

using Names = std::vector<std::string>;

// Each row gives a whole archive's stored names at once, because an alias depends on the other
// members as well as on its own name.
TEST(MemberAlias, TableOfCases) {
  struct Case {
    const char* what;
    Names stored;
    // Aliases stand in stored order: entry i belongs to stored[i].
    Names aliases;
  };
  // Numbers count per whole name, extension included, so QUARTE~1.ODT and QUARTE~1.TXT can both be
  // ~1. "index.html" fits eight characters but still gets a number, since its extension is cut to
  // HTM.
  const Case cases[] = {
      {"DOS names show in capitals, folders left out",
       {"readme.txt", "SRC/UTIL/MAIN.C", "src\\lib.h", "docs/"},
       {"README.TXT", "MAIN.C", "LIB.H", "DOCS"}},
      {"duplicates across folders: the first keeps the name, the others are numbered in stored order",
       {"a/X.TXT", "b/X.TXT", "c/x.txt"},
       {"X.TXT", "X~1.TXT", "X~2.TXT"}},
      {"a wheel's many __init__.py files each answer to a name of their own",
       {"pkg/__init__.py", "pkg/sub/__init__.py", "pkg/other/__init__.py"},
       {"__INIT__.PY", "__INIT~1.PY", "__INIT~2.PY"}},
      {"long names and blanks",
       {"Quarterly Report 2026.odt", "Quarterly Report 2024 final (v2).txt", "My Notes.txt", "index.html"},
       {"QUARTE~1.ODT", "QUARTE~1.TXT", "MYNOTE~1.TXT", "INDEX~1.HTM"}},
      {"UTF-8: one character is one '_'",
       {"café.txt", "naïve résumé.md"},
       {"CAF_~1.TXT", "NA_VER~1.MD"}},
      {"a name that equals another's alias keeps it; the long name takes the next number",
       {"Quarterly Report.odt", "QUARTE~1.ODT"},
       {"QUARTE~2.ODT", "QUARTE~1.ODT"}},
      {"an alias never takes a DOS name stored later",
       {"Long Name One.txt", "Long Name Two.txt", "LONGNA~2.TXT"},
       {"LONGNA~1.TXT", "LONGNA~3.TXT", "LONGNA~2.TXT"}},
      {"names beginning with @ are never taken for a list file",
       {"@list", "dir/@RESP.TXT"},
       {"_LIST~1", "_RESP~1.TXT"}},
      {"dot-files and names with more dots",
       {".env", "a.b.c", "archive.tar.gz"},
       {"ENV~1", "AB~1.C", "ARCHIV~1.GZ"}},
  };
  for (const Case& c : cases) EXPECT_EQ(MemberAliasTable(c.stored), c.aliases) << c.what;
}

TEST(MemberAlias, EveryAliasIsUniqueAndADosName) {
  Names stored;
  // 120 members share one file part; with seven folders in rotation, even the full stored names
  // repeat, as for i = 0 and i = 7.
  for (int i = 0; i < 120; ++i) stored.push_back("dir" + std::to_string(i % 7) + "/Same Long Name.txt");
  for (int i = 0; i < 30; ++i) stored.push_back("x/X.TXT");
  const Names aliases = MemberAliasTable(stored);
  // An assertion that stops the test, since aliases[9] and aliases[99] are read below.
  ASSERT_EQ(aliases.size(), stored.size());
  std::set<std::string> seen;
  for (const std::string& a : aliases) {
    // Twelve is eight characters, the dot and three of extension.
    EXPECT_LE(a.size(), 12u) << a;
    EXPECT_EQ(a.find(' '), std::string::npos) << a;
    EXPECT_TRUE(seen.insert(a).second) << "twice: " << a;
  }
  // The stem gives way as the number grows: the tenth member keeps five letters before ~10, the
  // hundredth four before ~100, eight characters either way.
  EXPECT_EQ(aliases[9], "SAMEL~10.TXT");
  EXPECT_EQ(aliases[99], "SAME~100.TXT");
}

TEST(MemberAlias, ACommandLineNamePicksExactlyOneMember) {
  const Names stored = {"a/X.TXT", "b/X.TXT", "c/X.TXT", "My Notes.txt"};
  const Names aliases = MemberAliasTable(stored);
  EXPECT_EQ(FindMemberByAlias(aliases, "X.TXT"), 0u);
  EXPECT_EQ(FindMemberByAlias(aliases, "x~1.txt"), 1u);
  // Drive and folders are dropped before the lookup, and case does not count.
  EXPECT_EQ(FindMemberByAlias(aliases, "C:\\LEFT\\X~2.TXT"), 2u);
  EXPECT_EQ(FindMemberByAlias(aliases, "MYNOTE~1.TXT"), 3u);
  // The stored name itself is not what a command line names.
  EXPECT_EQ(FindMemberByAlias(aliases, "My Notes.txt"), std::nullopt);
  // Three members named X.TXT use up the plain name, ~1 and ~2, so ~3 belongs to nobody.
  EXPECT_EQ(FindMemberByAlias(aliases, "X~3.TXT"), std::nullopt);
  EXPECT_EQ(FindMemberByAlias(aliases, ""), std::nullopt);
}

TEST(MemberAlias, StoredNamesOnTheScreen) {
  // The two UTF-8 bytes of é become the single CP437 byte 0x82.
  EXPECT_EQ(StoredNameForScreen("docs/café.txt"), "docs/caf\x82.txt");
  EXPECT_EQ(StoredNameForScreen("snow\xE2\x98\x83.txt"), "snow?.txt");
  EXPECT_EQ(StoredNameForScreen("caf\x82.txt"), "caf\x82.txt");  // a CP437 name stays as it is
  // The literal is split because "\x01b" would be read as the one character 0x1B.
  EXPECT_EQ(StoredNameForScreen("a\x01" "b"), "a?b");
}

}  // namespace
}  // namespace pl
