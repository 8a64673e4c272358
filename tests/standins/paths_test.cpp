// DOS paths, wildcards and the search for files, through the drive table the stand-in receives.
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "standins/standin_fixture.h"

namespace pl::standin {
namespace {

using test::StandinTest;

// The tests rely on the fixture's start state: C: is the root of the temporary tree and C:\WORK is
// the working directory.
class PathsTest : public StandinTest {};

TEST_F(PathsTest, DosPathsBecomeHostPaths) {
  tree.Write("WORK/ReadMe.txt", "r");
  tree.Write("WORK/a long name.text", "l");
  tree.MakeDir("LEFT");
  standin::Call call = Call();
  // A file that exists is found in any case and returned in its own spelling. The next lines add
  // doubled backslashes, a name relative to C:\WORK, and an alias: "a long name.text" loses its
  // blanks, is cut to ALONGN~1 and keeps three letters of its extension.
  EXPECT_EQ(HostPathOf(call, "C:\\WORK\\README.TXT"), tree.Path("WORK/ReadMe.txt"));
  EXPECT_EQ(HostPathOf(call, "c:\\work\\\\readme.txt"), tree.Path("WORK/ReadMe.txt"));
  EXPECT_EQ(HostPathOf(call, "README.TXT"), tree.Path("WORK/ReadMe.txt"));
  EXPECT_EQ(HostPathOf(call, "\\WORK\\ALONGN~1.TEX"), tree.Path("WORK/a long name.text"));
  // NEW.ZIP does not exist, so the path is still given, with the new name in lower case.
  EXPECT_EQ(HostPathOf(call, "C:\\LEFT\\NEW.ZIP"), tree.Path("LEFT/new.zip"));
  EXPECT_EQ(HostPathOf(call, "..\\LEFT"), tree.Path("LEFT"));
  EXPECT_EQ(HostPathOf(call, "D:\\OUT"), std::nullopt);  // not mapped
  EXPECT_EQ(HostPathOf(call, "C:\\A B"), std::nullopt);  // no DOS name
  EXPECT_EQ(HostPathOf(call, ""), std::nullopt);
}

TEST_F(PathsTest, WithoutADriveTableCIsHomeAndZIsTheRoot) {
  // The drive table and HOME must both be changed before Call() is made for this test.
  unsetenv("PL44_DRIVES");
  test::ScopedEnv home("HOME", tree.root);
  standin::Call call = Call();
  EXPECT_EQ(HostPathOf(call, "C:\\WORK"), tree.Path("WORK"));
  EXPECT_EQ(HostPathOf(call, "Z:\\TMP"), "/tmp");
  EXPECT_EQ(HostPathOf(call, "D:\\X"), std::nullopt);
}

TEST_F(PathsTest, TheWorkingDirectoryUnderNoDriveStillHoldsRelativeNames) {
  tree.Write("OUTSIDE/A.TXT", "a");
  // Maps C: to WORK alone, so OUTSIDE lies under no drive. The relative name must then resolve
  // from the working directory itself, while C:\B.TXT still goes through the table.
  setenv("PL44_DRIVES", ("C=" + tree.Path("WORK")).c_str(), 1);
  ASSERT_EQ(chdir(tree.Path("OUTSIDE").c_str()), 0);
  standin::Call call = Call();
  EXPECT_EQ(HostPathOf(call, "A.TXT"), tree.Path("OUTSIDE/A.TXT"));
  EXPECT_EQ(HostPathOf(call, "C:\\B.TXT"), tree.Path("WORK/b.txt"));
}

TEST_F(PathsTest, PartsOfDosPaths) {
  struct Case {
    std::string path, name, dir, withZip;
  };
  const Case cases[] = {
      {"C:\\LEFT\\A.TXT", "A.TXT", "C:\\LEFT\\", "C:\\LEFT\\A.TXT"},
      {"D:\\OUT\\NEW", "NEW", "D:\\OUT\\", "D:\\OUT\\NEW.ZIP"},
      {"NEW", "NEW", "", "NEW.ZIP"},
      {"C:X", "X", "C:", "C:X.ZIP"},
      {"C:\\DIR.X\\NEW", "NEW", "C:\\DIR.X\\", "C:\\DIR.X\\NEW.ZIP"},
      {"C:\\", "", "C:\\", "C:\\.ZIP"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DosFileName(c.path), c.name) << c.path;
    EXPECT_EQ(DosDirectoryPart(c.path), c.dir) << c.path;
    EXPECT_EQ(WithDefaultExtension(c.path, ".ZIP"), c.withZip) << c.path;
  }
  EXPECT_EQ(CleanDosPath("C:\\\\LEFT\\\\\\A.TXT"), "C:\\LEFT\\A.TXT");
}

TEST_F(PathsTest, DosWildcards) {
  struct Case {
    std::string pattern, name;
    bool match;
  };
  // A lone * has no extension part and so matches README but not A.TXT, while *.* matches both. A
  // question mark may stand for no character at the end of a part, and LONGNAMEX is cut to eight
  // characters before comparing.
  const Case cases[] = {
      {"*.*", "A.TXT", true},     {"*.*", "README", true},      {"*", "README", true},
      {"*", "A.TXT", false},      {"*.TXT", "a.txt", true},     {"A?.TXT", "A.TXT", true},
      {"A?.TXT", "AB.TXT", true}, {"A?.TXT", "ABC.TXT", false}, {"LONGNAMEX.TXT", "LONGNAME.TXT", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MatchesWildcard(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
  EXPECT_TRUE(HasWildcards("*.TXT"));
  EXPECT_FALSE(HasWildcards("A.TXT"));
}

TEST_F(PathsTest, FindFilesListsRegularFiles) {
  tree.Write("LEFT/A.TXT", "a");
  tree.Write("LEFT/b.txt", "b");
  tree.Write("LEFT/C.DOC", "c");
  tree.Write("LEFT/.hidden.txt", "h");
  // A directory whose name fits *.TXT, to show that only regular files are listed.
  tree.MakeDir("LEFT/D.TXT");
  standin::Call call = Call();
  // Pairs each DOS path with the host file name, sorted because the order of a directory is not
  // fixed.
  auto names = [](const std::vector<FoundFile>& files) {
    std::vector<std::string> out;
    for (const auto& f : files) out.push_back(f.dosPath + "=" + f.hostPath.substr(f.hostPath.rfind('/') + 1));
    std::sort(out.begin(), out.end());
    return out;
  };
  EXPECT_EQ(names(FindFiles(call, "C:\\LEFT\\*.TXT")),
            (std::vector<std::string>{"C:\\LEFT\\A.TXT=A.TXT", "C:\\LEFT\\B.TXT=b.txt"}));
  // With hidden files included, .hidden.txt appears under the DOS name HIDDEN.TXT, without its
  // dot.
  EXPECT_EQ(names(FindFiles(call, "C:\\LEFT\\\\*.TXT", true)),
            (std::vector<std::string>{"C:\\LEFT\\A.TXT=A.TXT", "C:\\LEFT\\B.TXT=b.txt",
                                      "C:\\LEFT\\HIDDEN.TXT=.hidden.txt"}));
  // The directory part comes back as it was typed, not made absolute.
  EXPECT_EQ(names(FindFiles(call, "..\\LEFT\\C.DOC")), (std::vector<std::string>{"..\\LEFT\\C.DOC=C.DOC"}));
  EXPECT_TRUE(FindFiles(call, "C:\\LEFT\\*.EXE").empty());
  EXPECT_TRUE(FindFiles(call, "C:\\NOWHERE\\*.*").empty());
}

TEST_F(PathsTest, FilesLookedAtAheadAreFoundAsWithout) {
  // Enough names to be looked at on several threads: plain files, hidden ones (a dot, or the
  // attribute where the file system keeps it), a directory, a link to a file, a name in another
  // case, one that is not there, and a pattern (left to Find).
  std::vector<std::string> names;
  for (int i = 0; i < 900; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%04d.TXT", i);
    // Each file holds its own name, so its size is 9, as in F0001.TXT.
    tree.Write(std::string("LEFT/") + name, name);
    names.push_back(std::string("C:\\LEFT\\") + name);
  }
  tree.Write("LEFT/.dot.txt", "h");
  tree.Write("LEFT/Mixed.Txt", "m");
  tree.MakeDir("LEFT/SUB.TXT");
  ASSERT_EQ(symlink("F0001.TXT", tree.Path("LEFT/LINK.TXT").c_str()), 0);
  // Hides F0007.TXT by attribute. Some file systems refuse it, so the result decides whether that
  // check runs.
  const bool attributes = setxattr(tree.Path("LEFT/F0007.TXT").c_str(), "user.DOSATTRIB", "0x02", 4, 0) == 0;
  names.insert(names.end(), {"C:\\LEFT\\DOT.TXT", "C:\\LEFT\\MIXED.TXT", "C:\\LEFT\\SUB.TXT", "C:\\LEFT\\LINK.TXT",
                             "C:\\LEFT\\GONE.TXT", "C:\\LEFT\\F000?.TXT", "..\\LEFT\\F0003.TXT"});
  standin::Call call = Call();
  auto found = [&](bool ahead, bool hiddenToo) {
    // A new search for each pass, so nothing looked up ahead can reach the plain pass. The lines
    // are left unsorted, which makes the order of results part of the comparison.
    FileSearch search(call);
    if (ahead) search.LookAhead(names);
    std::vector<std::string> out;
    for (const auto& n : names)
      for (const auto& f : search.Find(n, hiddenToo))
        out.push_back(f.dosPath + "=" + f.hostPath.substr(f.hostPath.rfind('/') + 1) + " " +
                      std::to_string(f.attr) + " " + std::to_string(f.size));
    return out;
  };
  for (bool hiddenToo : {false, true}) {
    SCOPED_TRACE(hiddenToo ? "hidden too" : "hidden left out");
    std::vector<std::string> ahead = found(true, hiddenToo), plain = found(false, hiddenToo);
    EXPECT_EQ(ahead.size(), plain.size());
    // Compared one by one, so a difference is reported with its index rather than as two whole
    // lists.
    for (size_t k = 0; k < ahead.size() && k < plain.size(); ++k) EXPECT_EQ(ahead[k], plain[k]) << k;
    auto has = [&](const std::string& line) { return std::find(plain.begin(), plain.end(), line) != plain.end(); };
    EXPECT_TRUE(has("C:\\LEFT\\MIXED.TXT=Mixed.Txt 32 1"));
    // Size 9 is that of F0001.TXT: the link is followed for the size but keeps its own name.
    EXPECT_TRUE(has("C:\\LEFT\\LINK.TXT=LINK.TXT 32 9"));
    // 34 is the archive bit 32 plus the hidden bit 2, which comes from the leading dot.
    EXPECT_EQ(has("C:\\LEFT\\DOT.TXT=.dot.txt 34 1"), hiddenToo);
    if (attributes) {
      // A stored attribute replaces the default entirely: 0x02 gives 2, without the archive bit.
      EXPECT_EQ(has("C:\\LEFT\\F0007.TXT=F0007.TXT 2 9"), hiddenToo);
    }
  }
}

}  // namespace
}  // namespace pl::standin
