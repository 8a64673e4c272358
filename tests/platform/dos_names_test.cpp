/*
 * Checks how host file names are turned into DOS 8.3 names, from single cases up to whole
 * directories. AssignDosNames takes a directory's host names and gives its results by the same
 * index, so the tests look a file up by its position in the list they passed. Fixed tables pin the
 * exact spelling, while seeded random directories check validity, uniqueness and independence from
 * directory order. One test goes through a real directory and Dos calls, and another compares the
 * results with a plain reference implementation kept here. The last covers ShortKeyTable, a map
 * keyed by strings, on its own.
 */
#include "platform/dos/dos_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "platform/text.h"
#include "support/test_host.h"

namespace pl {
namespace {

TEST(DosNames, HostNamesMapToDosNames) {
  // A case names the whole directory as well as the file asked about, because a name depends on
  // its neighbours: readme.txt becomes README.TXT alone, but README~1.TXT beside a file
  // README.TXT.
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
    // The result carries no host name, so the position of the file in dir is what leads to its
    // entry.
    auto at = std::find(c.dir.begin(), c.dir.end(), c.host) - c.dir.begin();
    EXPECT_EQ(names[at].dosName, c.dos) << c.host;
    EXPECT_EQ(names[at].hidden, c.hidden) << c.host;
  }
}

TEST(DosNames, NumbersGrowIntoTheStem) {
  std::vector<std::string> dir;
  // Starting at 1000 keeps the numbers at four digits, so byte order equals creation order and
  // names[i] receives number i + 1.
  for (int i = 0; i < 120; ++i) dir.push_back("longname" + std::to_string(1000 + i) + ".text");
  auto names = AssignDosNames(dir);
  EXPECT_EQ(names[0].dosName, "LONGNA~1.TEX");
  EXPECT_EQ(names[8].dosName, "LONGNA~9.TEX");
  // Stem and suffix share eight characters: ~9 leaves six for the stem, ~10 leaves five and ~100
  // leaves four.
  EXPECT_EQ(names[9].dosName, "LONGN~10.TEX");
  EXPECT_EQ(names[99].dosName, "LONG~100.TEX");
}

TEST(DosNames, ValidNamesAndTheirDosForm) {
  EXPECT_TRUE(IsValidDosName("A.TXT"));
  EXPECT_TRUE(IsValidDosName("readme"));
  // Punctuation that DOS allows in a name; the loop further down holds characters it refuses,
  // among them bytes beyond ASCII.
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

  // This conversion looks at one name without its directory: overlong parts are simply cut to
  // eight and three characters, with no ~ number. A name with a blank, a second dot or a leading
  // dot has no such form, and the result is then empty.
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
  // A fixed seed makes each run draw the same names, so a failure can be repeated.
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
      // The entries . and .. stand for the directory itself and its parent and can't be file
      // names.
      if (s.empty() || s == "." || s == "..") continue;
      unique.insert(s);
    }
    std::vector<std::string> dir(unique.begin(), unique.end());
    std::shuffle(dir.begin(), dir.end(), rng);
    auto first = AssignDosNames(dir);
    std::set<std::string> seen;
    for (size_t i = 0; i < dir.size(); ++i) {
      EXPECT_TRUE(IsValidDosName(first[i].dosName)) << dir[i] << " -> " << first[i].dosName;
      // Checked separately because IsValidDosName also accepts lower case, as in readme.
      EXPECT_EQ(first[i].dosName, UpperCase(first[i].dosName));
      EXPECT_TRUE(seen.insert(first[i].dosName).second) << "duplicate " << first[i].dosName;
    }
    // Another read, in another directory order, gives every file the same name.
    std::vector<std::string> again = dir;
    std::shuffle(again.begin(), again.end(), rng);
    auto second = AssignDosNames(again);
    for (size_t i = 0; i < again.size(); ++i) {
      // The two lists hold the same names in different orders, so second[i] has to be matched to
      // first through the host name.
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
      // The two bytes are separate entries in the alphabet, so drawing either one writes the whole
      // character and the host name stays valid UTF-8.
      if (c == '\xc3' || c == '\xa9') {
        s += "\xc3\xa9";
      } else {
        s += c;
      }
    }
    if (s == "." || s == "..") continue;
    // Each file contains its own host name, so the bytes read back tell which file an alias really
    // opened. At most 12 characters of two bytes fit easily into the 64-byte read buffer below.
    if (made.insert(s).second) host.WriteFile("MIX/" + s, s);
  }
  for (int read = 0; read < 2; ++read) {
    SearchRec rec;
    int n = 0;
    // Started afresh for each pass: names must be unique within one listing, while the second
    // listing may repeat those of the first.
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
      // The content gives the host name, so this checks that the DOS path translates to the very
      // file that was opened.
      EXPECT_EQ(host.dos->HostPath("C:\\MIX\\" + rec.name), host.Host("MIX/" + content).string()) << rec.name;
    }
    EXPECT_EQ(n, 150);
  }
}

// The naming as it was first written, with a set of strings and a search number by number: the
// faster tables must give every file the same name.
std::vector<AssignedName> NamesByPlainSets(const std::vector<std::string>& hostNames) {
  // Drops all leading dots, so .config.d is judged as config.d. The result is a view into the host
  // name and is valid only as long as that string.
  auto strip = [](std::string_view name) {
    size_t i = 0;
    while (i < name.size() && name[i] == '.') ++i;
    return name.substr(i);
  };
  const size_t n = hostNames.size();
  std::vector<AssignedName> out(n);
  std::vector<bool> named(n, false);
  std::unordered_set<std::string> taken;
  std::unordered_map<std::string, size_t> claim;
  // The lower tuple wins a contested name, and false sorts before true: first a name without
  // leading dots, then one already in upper case, then the first in byte order. README.TXT gives
  // (false, false) and beats readme.txt with (false, true).
  auto rank = [&](size_t i) {
    std::string_view base = strip(hostNames[i]);
    return std::make_tuple(base.size() != hostNames[i].size(), base != UpperCase(base),
                           std::string_view(hostNames[i]));
  };
  for (size_t i = 0; i < n; ++i) {
    out[i].hidden = !hostNames[i].empty() && hostNames[i][0] == '.';
    std::string_view base = strip(hostNames[i]);
    if (!IsValidDosName(base)) continue;
    auto [it, inserted] = claim.emplace(UpperCase(base), i);
    // The loser of a contest gets no name here; it stays unmarked in named and is given a numbered
    // alias later.
    if (!inserted && rank(i) < rank(it->second)) it->second = i;
  }
  // All real names enter taken before the first alias is made, otherwise an alias could grab a
  // name that a file later in the list holds.
  for (auto& [name, i] : claim) {
    out[i].dosName = name;
    named[i] = true;
    taken.insert(name);
  }
  std::vector<size_t> rest;
  for (size_t i = 0; i < n; ++i)
    if (!named[i]) rest.push_back(i);
  // Sorting by host name makes the numbering independent of directory order.
  std::sort(rest.begin(), rest.end(), [&](size_t a, size_t b) { return hostNames[a] < hostNames[b]; });
  std::unordered_map<std::string, unsigned> next;
  for (size_t i : rest) {
    DosAliasStem parts = DosAliasParts(hostNames[i]);
    // A new entry starts at 0, so the first alias gets ~1. The reference keeps the count for the
    // next file with the same stem and extension.
    unsigned& number = next[parts.stem + "." + parts.ext];
    for (;;) {
      std::string suffix = "~" + std::to_string(++number);
      // The stem gives way to the suffix; the size test keeps the unsigned subtraction from
      // wrapping. Since cutting can make different stems equal, as FILE00 and FILE19 both become
      // FILE~100, the count per stem isn't enough and taken must still be asked.
      std::string alias = parts.stem.substr(0, suffix.size() < 8 ? 8 - suffix.size() : 0) + suffix;
      if (!parts.ext.empty()) alias += "." + parts.ext;
      if (taken.insert(alias).second) {
        out[i].dosName = alias;
        break;
      }
    }
  }
  return out;
}

// Directories whose aliases collide a lot: stems that begin alike (FILE00 .. FILE19 all reach
// FILE~100.TXT), real files holding alias-like names, case twins and dot-files, numbers that grow
// into the stem, short and empty stems.
TEST(DosNames, CollidingAliasesAreNamedAsByASearchNumberByNumber) {
  std::mt19937 rng(2027);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  for (int round = 0; round < 24; ++round) {
    // Twenty rounds of 50 to 649 names, then four of 3000 to 4999, where the numbers grow long
    // enough to cut deep into the stems.
    const int count = round < 20 ? 50 + pick(600) : 3000 + pick(2000);
    std::set<std::string> unique;
    char buf[48];
    while (static_cast<int>(unique.size()) < count) {
      switch (pick(9)) {
        case 0:
        case 1:
          // With at most 4999 names the number stays below 19996, so five digits suffice and the
          // leading two run from 00 to 19.
          std::snprintf(buf, sizeof buf, "file%05d.txt", pick(count * 4));
          break;
        case 2:
          std::snprintf(buf, sizeof buf, "Report %d.text", pick(count));
          break;
        case 3:  // a real name an alias would take
          // FILE0~99 has eight characters and is a real DOS name, but FILE0~100 has nine and needs
          // an alias itself.
          std::snprintf(buf, sizeof buf, pick(2) ? "FILE0~%d.TXT" : "file~%d.txt", 1 + pick(400));
          break;
        case 4:
          // About one in three gets a leading dot, so a dot-file and a plain file can compete for
          // the same REPORT~n.TEX.
          std::snprintf(buf, sizeof buf, "%sREPORT~%d.TEX", pick(3) ? "" : ".", 1 + pick(30));
          break;
        case 5:
          std::snprintf(buf, sizeof buf, "%s%c b%d", pick(4) ? "" : ".", "aAbB"[pick(4)], pick(50));
          break;
        case 6:
          // Only six different names can come from here; repeats don't enlarge the set, and the
          // loop goes on drawing.
          std::snprintf(buf, sizeof buf, "%c.%s", "xyz"[pick(3)], pick(2) ? "longext" : "tar.gz");
          break;
        case 7:
          std::snprintf(buf, sizeof buf, "%s~%d", pick(2) ? "AB" : "ab", 1 + pick(60));
          break;
        default:
          std::snprintf(buf, sizeof buf, "caf\xc3\xa9 %d.%s", pick(200), pick(2) ? "doc" : "DOC");
          break;
      }
      unique.insert(buf);
    }
    std::vector<std::string> dir(unique.begin(), unique.end());
    std::shuffle(dir.begin(), dir.end(), rng);
    const auto want = NamesByPlainSets(dir);
    const auto got = AssignDosNames(dir);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < dir.size(); ++i) {
      EXPECT_EQ(got[i].dosName, want[i].dosName) << round << " " << dir[i];
      EXPECT_EQ(got[i].hidden, want[i].hidden) << dir[i];
    }
  }
}

TEST(DosNames, ShortKeyTablesKeepKeysOfEveryLength) {
  ShortKeyTable<int> table;
  std::vector<std::string> keys;
  for (int length = 0; length <= 20; ++length) keys.push_back(std::string(static_cast<size_t>(length), 'k'));
  // The explicit length keeps the zero byte inside the key; these two keys differ only after it.
  keys.push_back(std::string("a\0b", 3));
  keys.push_back(std::string("a\0c", 3));
  for (size_t i = 0; i < keys.size(); ++i) {
    bool added = false;
    table.Emplace(keys[i], static_cast<int>(i), added);
    EXPECT_TRUE(added) << i;
  }
  for (size_t i = 0; i < keys.size(); ++i) {
    bool added = true;
    // added starts out true and the offered value is -1, so this passes only if Emplace reports
    // the key as present and leaves the stored value alone.
    EXPECT_EQ(table.Emplace(keys[i], -1, added), static_cast<int>(i));
    EXPECT_FALSE(added);
    ASSERT_NE(table.Find(keys[i]), nullptr);
    EXPECT_EQ(*table.Find(keys[i]), static_cast<int>(i));
  }
  EXPECT_EQ(table.Find("kkkkkkkkkkkkkkkkkkkkk"), nullptr);  // 21: longer than any
  EXPECT_EQ(table.Find("x"), nullptr);
  EXPECT_EQ(table.Size(), keys.size());
  std::map<std::string, int> seen;
  table.ForEach([&](std::string_view key, int value) { seen.emplace(std::string(key), value); });
  // Compared before the lookups below, because seen[...] would insert a missing key with value 0,
  // which would pass for the key numbered 0.
  EXPECT_EQ(seen.size(), keys.size());
  for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(seen[keys[i]], static_cast<int>(i));
}

}  // namespace
}  // namespace pl
