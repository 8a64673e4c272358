#include "platform/dos/dos_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "platform/text.h"
#include "support/test_host.h"

namespace pl {
namespace {

TEST(DosNames, HostNamesMapToDosNames) {
  struct Case {
    std::vector<std::string> dir;
    std::string host;
    std::string dos;
    bool hidden;
  } cases[] = {
      {{"readme.txt"}, "readme.txt", "README.TXT", false},
      {{"README"}, "README", "README", false},
      {{"longfilename.txt"}, "longfilename.txt", "LONGFI~1.TXT", false},
      {{"My Document.txt"}, "My Document.txt", "MYDOCU~1.TXT", false},
      {{"a b"}, "a b", "AB~1", false},
      {{"a+b,c;d=e[f]g.txt"}, "a+b,c;d=e[f]g.txt", "A_B_C_~1.TXT", false},
      {{"café.txt"}, "café.txt", "CAF_~1.TXT", false},
      {{"日本.doc"}, "日本.doc", "__~1.DOC", false},
      {{"a.b.c"}, "a.b.c", "AB~1.C", false},
      {{"document.html"}, "document.html", "DOCUME~1.HTM", false},
      {{"abcdefgh.html"}, "abcdefgh.html", "ABCDEF~1.HTM", false},
      {{"abcdefgh.htm"}, "abcdefgh.htm", "ABCDEFGH.HTM", false},
      {{".bashrc"}, ".bashrc", "BASHRC", true},
      {{".git"}, ".git", "GIT", true},
      {{".config.d"}, ".config.d", "CONFIG.D", true},
      {{".longhiddenname"}, ".longhiddenname", "LONGHI~1", true},
      {{"README."}, "README.", "README~1", false},
      {{"x.tar.gz"}, "x.tar.gz", "XTAR~1.GZ", false},
      {{"   "}, "   ", "~1", false},
      // Two names differing only in case: the upper-case one keeps the plain name.
      {{"readme.txt", "README.TXT"}, "README.TXT", "README.TXT", false},
      {{"readme.txt", "README.TXT"}, "readme.txt", "README~1.TXT", false},
      // Neither upper case: the first in byte order keeps it.
      {{"readMe.txt", "Readme.txt"}, "Readme.txt", "README.TXT", false},
      {{"readMe.txt", "Readme.txt"}, "readMe.txt", "README~1.TXT", false},
      // A real name beats a dot-file's name.
      {{".profile", "profile"}, "profile", "PROFILE", false},
      {{".profile", "profile"}, ".profile", "PROFIL~1", true},
      // An alias never takes a name that a real file holds.
      {{"longfilename.txt", "LONGFI~1.TXT"}, "longfilename.txt", "LONGFI~2.TXT", false},
      // Aliases are numbered in host-name order, whatever the directory order.
      {{"longfile_b.txt", "longfile_a.txt"}, "longfile_a.txt", "LONGFI~1.TXT", false},
      {{"longfile_b.txt", "longfile_a.txt"}, "longfile_b.txt", "LONGFI~2.TXT", false},
  };
  for (const auto& c : cases) {
    auto names = AssignDosNames(c.dir);
    auto at = std::find(c.dir.begin(), c.dir.end(), c.host) - c.dir.begin();
    EXPECT_EQ(names[at].dosName, c.dos) << c.host;
    EXPECT_EQ(names[at].hidden, c.hidden) << c.host;
  }
}

// A small directory is named without hashing; a large one with it. The names of a small directory
// stay the same when files that touch none of them (valid names of their own) make it large.
TEST(DosNames, ASmallDirectoryIsNamedAsALargeOneWouldNameIt) {
  const std::vector<std::string> small = {"readme.txt", "README.TXT", "readMe.txt", ".profile", "profile",
                                          "longfilename.txt", "LONGFI~1.TXT", "longfile_b.txt", "longfile_a.txt",
                                          "My Document.txt", ".longhiddenname", "a b", "x.tar.gz", "README."};
  std::vector<std::string> large = small;
  for (int i = 0; i < 40; ++i) large.push_back("OTHER" + std::to_string(100 + i) + ".DAT");
  const std::vector<AssignedName> few = AssignDosNames(small);
  const std::vector<AssignedName> many = AssignDosNames(large);
  for (size_t i = 0; i < small.size(); ++i) {
    EXPECT_EQ(few[i].dosName, many[i].dosName) << small[i];
    EXPECT_EQ(few[i].hidden, many[i].hidden) << small[i];
  }
  EXPECT_EQ(many.back().dosName, "OTHER139.DAT");
}

TEST(DosNames, NumbersGrowIntoTheStem) {
  std::vector<std::string> dir;
  for (int i = 0; i < 120; ++i) dir.push_back("longname" + std::to_string(1000 + i) + ".text");
  auto names = AssignDosNames(dir);
  EXPECT_EQ(names[0].dosName, "LONGNA~1.TEX");
  EXPECT_EQ(names[8].dosName, "LONGNA~9.TEX");
  EXPECT_EQ(names[9].dosName, "LONGN~10.TEX");
  EXPECT_EQ(names[99].dosName, "LONG~100.TEX");
}

TEST(DosNames, ValidNamesAndTheirDosForm) {
  EXPECT_TRUE(IsValidDosName("A.TXT"));
  EXPECT_TRUE(IsValidDosName("readme"));
  EXPECT_TRUE(IsValidDosName("!#$%&'()"));
  EXPECT_TRUE(IsValidDosName("-@^_`{}~.A"));
  EXPECT_FALSE(IsValidDosName(""));
  EXPECT_FALSE(IsValidDosName("ABCDEFGHI"));
  EXPECT_FALSE(IsValidDosName("A.ABCD"));
  EXPECT_FALSE(IsValidDosName("A.B.C"));
  EXPECT_FALSE(IsValidDosName(".A"));
  EXPECT_FALSE(IsValidDosName("A."));
  for (const char* bad : {"A B", "A+B", "A,B", "A;B", "A=B", "A[B", "A]B", "A\"B", "A*", "A?", "caf\xc3\xa9"})
    EXPECT_FALSE(IsValidDosName(bad)) << bad;

  EXPECT_EQ(DosFormOfName("readme.txt"), "README.TXT");
  EXPECT_EQ(DosFormOfName("longfilename.text"), "LONGFILE.TEX");
  EXPECT_EQ(DosFormOfName("NAME"), "NAME");
  EXPECT_EQ(DosFormOfName("NAME."), "NAME");
  EXPECT_FALSE(DosFormOfName("a b"));
  EXPECT_FALSE(DosFormOfName("a.b.c"));
  EXPECT_FALSE(DosFormOfName(".bashrc"));
}

// Random host names of every kind: each alias is a valid 8.3 name, unique in the directory, the
// same on every read, and leads back to its own file.
TEST(DosNames, RandomNamesGetUniqueStableValidNames) {
  std::mt19937 rng(4711);
  const std::string alphabet = "abcABC xyz.-_~+,;=[]0123456789\xc3\xa9!";
  for (int round = 0; round < 20; ++round) {
    std::set<std::string> unique;
    while (unique.size() < 300) {
      size_t len = 1 + rng() % 14;
      std::string s;
      for (size_t i = 0; i < len; ++i) s += alphabet[rng() % alphabet.size()];
      if (s == "." || s == ".." || s.find('\xc3') != std::string::npos) {
        // Keep UTF-8 whole: only the two-byte e-acute is used.
        std::string fixed;
        for (size_t i = 0; i < s.size(); ++i) {
          if (s[i] == '\xc3') {
            fixed += "\xc3\xa9";
          } else if (s[i] != '\xa9') {
            fixed += s[i];
          }
        }
        s = fixed;
      }
      if (s.empty() || s == "." || s == "..") continue;
      unique.insert(s);
    }
    std::vector<std::string> dir(unique.begin(), unique.end());
    std::shuffle(dir.begin(), dir.end(), rng);
    auto first = AssignDosNames(dir);
    std::set<std::string> seen;
    for (size_t i = 0; i < dir.size(); ++i) {
      EXPECT_TRUE(IsValidDosName(first[i].dosName)) << dir[i] << " -> " << first[i].dosName;
      EXPECT_EQ(first[i].dosName, UpperCase(first[i].dosName));
      EXPECT_TRUE(seen.insert(first[i].dosName).second) << "duplicate " << first[i].dosName;
    }
    // Another read, in another directory order, gives every file the same name.
    std::vector<std::string> again = dir;
    std::shuffle(again.begin(), again.end(), rng);
    auto second = AssignDosNames(again);
    for (size_t i = 0; i < again.size(); ++i) {
      auto at = std::find(dir.begin(), dir.end(), again[i]) - dir.begin();
      EXPECT_EQ(second[i].dosName, first[at].dosName) << again[i];
    }
  }
}

// The same property on a real directory, through Dos: every listed name opens its own file.
TEST(DosNames, EveryListedNameResolvesToItsOwnFile) {
  test::TestHost host;
  std::mt19937 rng(99);
  const std::string alphabet = "abAB c.-~+;[0123\xc3\xa9";
  std::set<std::string> made;
  while (made.size() < 150) {
    std::string s;
    size_t len = 1 + rng() % 12;
    for (size_t i = 0; i < len; ++i) {
      char c = alphabet[rng() % alphabet.size()];
      if (c == '\xc3' || c == '\xa9') {
        s += "\xc3\xa9";
      } else {
        s += c;
      }
    }
    if (s == "." || s == "..") continue;
    if (made.insert(s).second) host.WriteFile("MIX/" + s, s);
  }
  for (int read = 0; read < 2; ++read) {
    SearchRec rec;
    int n = 0;
    std::set<std::string> names;
    for (int rc = host.dos->FindFirst("C:\\MIX\\*.*", 0xF7, rec); rc == 0; rc = host.dos->FindNext(rec)) {
      if (rec.name == "." || rec.name == "..") continue;
      ++n;
      EXPECT_TRUE(IsValidDosName(rec.name)) << rec.name;
      EXPECT_TRUE(names.insert(rec.name).second) << rec.name;
      FileHandle h;
      ASSERT_EQ(host.dos->Open("C:\\MIX\\" + rec.name, openmode::kRead, h), 0) << rec.name;
      char buf[64];
      size_t got = 0;
      ASSERT_EQ(host.dos->Read(h, buf, sizeof buf, got), 0);
      host.dos->Close(h);
      std::string content(buf, got);
      EXPECT_TRUE(made.count(content)) << rec.name;
      EXPECT_EQ(rec.size, content.size());
      EXPECT_EQ(host.dos->HostPath("C:\\MIX\\" + rec.name), host.Host("MIX/" + content).string()) << rec.name;
    }
    EXPECT_EQ(n, 150);
  }
}

}  // namespace
}  // namespace pl
