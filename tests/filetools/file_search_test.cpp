// The file finder as the user sees it: Ctrl-S in the LEFT window, the question, the target, the hits
// offered one by one and what each answer does, over drives C: and D: of the test host. The dialog's
// window row r is screen row 6 + r, its column c screen column 10 + c.
#include "filetools/file_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "catalogue/archive_builders.h"
#include "catalogue/archive_window.h"
#include "core/archive_system.h"
#include "core/config_record.h"
#include "filetools/directory_tree.h"
#include "support/file_fixtures.h"
#include "support/golden.h"
#include "support/run_program.h"
#include "support/test_host.h"

namespace pl {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::GoldenMasks;
using test::MatchesGolden;
using test::RunProgram;
using test::TestHost;
using test::TestHostOptions;

const GoldenMasks kBytesFree = {{21, 56, 12}};
constexpr int kStatusRow = 10;  // window row 4
constexpr int kPathRow = 12;    // window row 6
constexpr int kFileRow = 14;    // window row 8
constexpr uint8_t kArchiveCursor = 0x1F;

std::string Trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

void WriteHostFile(const fs::path& path, std::string_view content = "x") {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

void WriteBytes(TestHost& host, std::string_view relative, const Bytes& bytes) {
  host.WriteFile(relative, std::string(bytes.begin(), bytes.end()));
}

// A host whose keys are typed only when asked: nothing queued counts as pressed while the search
// works, so the answers are not taken for an Esc between directories.
struct Finder {
  explicit Finder(const TestHostOptions& o = {}) : host(o) { host.keyboard.typeAhead = false; }

  // Before the next key is read (the answer at a hit), `look` reads the screen.
  void Then(std::function<void()> look, std::string_view key) {
    host.keyboard.PushTimeout(std::move(look));
    host.QueueKeys(key);
  }
  // Answers each hit of a plain search in turn, keeping the dialog's status line of each.
  void AnswerHits(std::initializer_list<const char*> answers) {
    for (const char* a : answers) Then([this] { hits.push_back(Trimmed(host.TextAt(kStatusRow, 12, 58))); }, a);
  }
  void Run(const std::vector<std::string>& args = {"C:\\", "C:\\OUT"}) {
    host.MakeDir("OUT");
    ASSERT_FALSE(RunProgram(host, args).ended);
  }

  TestHost host;
  std::vector<std::string> hits;
};

TestHostOptions WithDriveD() {
  TestHostOptions o;
  o.moreDrives = "D";
  return o;
}

TEST(WildMatch, OnlyTheFirstStarIsExpanded) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  const Case cases[] = {
      {"FOO*.ZIP", "FOOBAR.ZIP", true},
      {"FOO*.ZIP", "FOO.ZIP", false},  // the star takes one character at least
      {"FOO*.ZIP", "FOBAR.ZIP", false},
      {"*.ZIP", "A.TXT", false},
      {"*.ZIP", "A.ZIP", true},
      {"README.*", "README.TXT", true},
      {"README.*", "README", true},
      {"README.*", "READ.ME", false},
      {"*.*", "ANY.DOC", true},
      {"*.DOC", "REPORT.DOC", true},
      {"?EPORT.DOC", "REPORT.DOC", true},
      {"R?PORT.DOC", "RAPPORT.DOC", false},
      {"A??", "AB", false},
      // A second star is an ordinary character.
      {"*A*", "BAC", false},
      {"*A*", "BA*", true},
  };
  for (const Case& c : cases) EXPECT_EQ(WildMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST(FileSearch, AllDrivesSearchCThenDAndTheRootCopyComesFirst) {
  Finder f(WithDriveD());
  TestHost& host = f.host;
  host.WriteFile("WORK/README.TXT", "in a directory");
  host.WriteFile("README.TXT", "in the root");
  WriteHostFile(host.DriveRoot('D') / "DOCS" / "README.TXT");
  // Q is not mapped: it yields nothing and says nothing.
  host.session.config.Set(cfg::kDriveList, "CQD");
  host.Keys("Ctrl-S", "n", "*:README.TXT", "Enter");
  f.AnswerHits({"n", " ", "n"});
  f.Run();
  EXPECT_EQ(f.hits, (std::vector<std::string>{"Found README.TXT in C:\\", "Found README.TXT in C:\\WORK\\",
                                               "Found README.TXT in D:\\DOCS\\"}));
  // N at every hit: found, so no "Sorry", and the LEFT window is where it was.
  EXPECT_EQ(host.session.left.Path(), "C:\\*.*");
  EXPECT_EQ(host.TextAt(3, 4, 6), "C:\\*.*");
  EXPECT_EQ(host.RowText(kFileRow).find("Sorry"), std::string::npos);
  EXPECT_EQ(host.session.config.Get(cfg::kSearchTarget), "*:README.TXT");
}

TEST(FileSearch, YesAtAHitListsItsDirectoryWithTheCursorOnTheFile) {
  Finder f(WithDriveD());
  TestHost& host = f.host;
  for (const char* name : {"A.TXT", "README.TXT", "Z.TXT"}) WriteHostFile(host.DriveRoot('D') / "DOCS" / name);
  host.Keys("Ctrl-S", "n", "D:README.TXT", "Enter");
  f.AnswerHits({"y"});
  f.Run();
  EXPECT_EQ(f.hits, std::vector<std::string>{"Found README.TXT in D:\\DOCS\\"});
  DirWindow& left = host.session.left;
  EXPECT_EQ(left.Path(), "D:\\DOCS\\*.*");
  EXPECT_EQ(left.Mask(), "*.*");
  EXPECT_EQ(left.Drive(), "D:");
  ASSERT_EQ(left.Count(), 3);
  EXPECT_EQ(host.session.win.cursor, 2);
  EXPECT_EQ(host.TextAt(3, 4, 11), "D:\\DOCS\\*.*");
  EXPECT_EQ(test::LeftRow(host, 2).substr(0, 8), "  README");
}

TEST(FileSearch, AWildcardTargetOffersTheFirstMatchOfEachDirectoryAndBecomesTheMask) {
  Finder f;
  TestHost& host = f.host;
  host.MakeDir("R.BAK");  // a directory that matches is no hit
  host.WriteFile("OLD/C.BAK");
  host.WriteFile("OLD/D.BAK");
  host.WriteFile("OLD/E.TXT");
  host.WriteFile("WORK/W.BAK");
  host.WriteFile("A.BAK");
  host.Keys("Ctrl-S", "n", "*.BAK", "Enter");
  f.AnswerHits({"n", "y"});
  f.Run();
  ASSERT_EQ(f.hits.size(), 2u);
  EXPECT_EQ(f.hits[0], "Found A.BAK in C:\\");
  EXPECT_TRUE(f.hits[1] == "Found C.BAK in C:\\OLD\\" || f.hits[1] == "Found D.BAK in C:\\OLD\\") << f.hits[1];
  DirWindow& left = host.session.left;
  EXPECT_EQ(left.Path(), "C:\\OLD\\*.BAK");
  EXPECT_EQ(left.Mask(), "*.BAK");
  ASSERT_EQ(left.Count(), 2);
  EXPECT_EQ(host.session.win.cursor, 1);
  EXPECT_EQ(host.TextAt(3, 4, 12), "C:\\OLD\\*.BAK");
}

TEST(FileSearch, HiddenFilesAreFoundSystemFilesAreNot) {
  {
    Finder f;
    TestHost& host = f.host;
    host.WriteFile("WORK/.secret");  // DOS: SECRET, hidden
    host.WriteFile("WORK/AAA.TXT");
    host.Keys("Ctrl-S", "n", "SECRET", "Enter");
    f.AnswerHits({"y"});
    f.Run();
    EXPECT_EQ(f.hits, std::vector<std::string>{"Found SECRET in C:\\WORK\\"});
    // Hidden files are not listed: the cursor goes to the first entry.
    EXPECT_EQ(host.session.left.Path(), "C:\\WORK\\*.*");
    EXPECT_EQ(host.session.left.Count(), 1);
    EXPECT_EQ(host.session.win.cursor, 1);
  }
  Finder f;
  TestHost& host = f.host;
  host.WriteFile("SYS/IO.SYS");
  if (host.dos->SetAttr("C:\\SYS\\IO.SYS", attr::kSystem) != 0) GTEST_SKIP() << "no extended attributes here";
  host.Keys("Ctrl-S", "n", "IO.SYS", "Enter");
  f.Run();
  EXPECT_EQ(Trimmed(host.TextAt(kFileRow, 12, 58)), "Sorry, file not found.  Any key continues..");
}

TEST(FileSearch, EscAtTheQuestionAsksForNoTarget) {
  TestHost before;
  before.session.config.Set(cfg::kSearchTarget, "OLD.TXT");
  RunProgram(before);
  TestHost host;
  host.session.config.Set(cfg::kSearchTarget, "OLD.TXT");
  host.Keys("Ctrl-S", "Esc");
  RunProgram(host);
  EXPECT_EQ(host.keyboard.reads, 2);
  EXPECT_EQ(test::GoldenText(host.screen, kBytesFree), test::GoldenText(before.screen, kBytesFree));
  EXPECT_EQ(test::GoldenAttributes(host.screen, kBytesFree), test::GoldenAttributes(before.screen, kBytesFree));
  EXPECT_EQ(host.session.config.Get(cfg::kSearchTarget), "OLD.TXT");
}

TEST(FileSearch, EscWhileTheSearchWorksStopsItAtOnce) {
  Finder f;
  TestHost& host = f.host;
  for (const char* d : {"A", "B", "C", "D"}) host.MakeDir(d);
  host.WriteFile("D/GOAL.TXT");
  std::vector<std::string> searched;
  host.fault = [&](std::string_view call, std::string_view path) {
    if (call == "findfirst") searched.emplace_back(path);
    if (call == "findfirst" && path == "C:\\B\\GOAL.TXT") {
      host.keyboard.typeAhead = true;
      host.keyboard.queue.push_front({key::kEsc, {}, false, {}});
    }
    return 0;
  };
  host.Keys("Ctrl-S", "n", "GOAL.TXT", "Enter");
  f.Run();
  std::vector<std::string> dirs;
  for (const std::string& p : searched)
    if (p.ends_with("GOAL.TXT")) dirs.push_back(p);
  EXPECT_EQ(dirs, (std::vector<std::string>{"C:\\GOAL.TXT", "C:\\A\\GOAL.TXT", "C:\\B\\GOAL.TXT"}));
  // Stopped by the user: no "Sorry" line to dismiss, and the window stays.
  EXPECT_EQ(host.session.left.Path(), "C:\\*.*");
  EXPECT_EQ(host.RowText(kFileRow).find("Sorry"), std::string::npos);
}

TEST(FileSearch, ADirectoryThatCannotBeReadIsPassedOverAndTheTreePastTwoHundredIsSearched) {
  Finder f;
  TestHost& host = f.host;
  host.WriteFile("LOCKED/GOAL.TXT");
  for (int i = 0; i < 260; ++i) host.MakeDir("MANY/D" + std::to_string(1000 + i));
  host.WriteFile("MANY/D1259/GOAL.TXT");
  host.fault = [](std::string_view call, std::string_view path) {
    return call == "findfirst" && path.starts_with("C:\\LOCKED\\") ? EACCES : 0;
  };
  host.Keys("Ctrl-S", "n", "GOAL.TXT", "Enter");
  f.AnswerHits({"y"});
  f.Run();
  EXPECT_EQ(f.hits, std::vector<std::string>{"Found GOAL.TXT in C:\\MANY\\D1259\\"});
  EXPECT_GT(host.session.tree.table.Count(), 200);
  EXPECT_EQ(host.session.left.Path(), "C:\\MANY\\D1259\\*.*");
}

// The drive's log is older than the drive: a directory it lists may be gone, or be a link now. Such
// a directory holds nothing, nor do the directories below it; a link is never followed out of the
// drive. A file that is a link is found as the file windows list it.
TEST(FileSearch, DirectoriesTheLogListsThatAreGoneOrLinksNowHoldNothing) {
  Finder f;
  TestHost& host = f.host;
  host.MakeDir("GONE/BELOW");
  host.MakeDir("LINKED");
  host.WriteFile("LAST/REAL.TXT", "the file behind the link");
  LoadDriveTree(host.session, 'C');  // scanned and logged
  std::vector<std::string> expected;
  for (int i = 0; i <= host.session.tree.table.Count(); ++i)
    expected.push_back("C:" + host.session.tree.table.TreePath(i) + "\\GOAL.TXT");
  for (const char* d : {"C:\\GONE\\GOAL.TXT", "C:\\GONE\\BELOW\\GOAL.TXT", "C:\\LINKED\\GOAL.TXT"})
    ASSERT_NE(std::find(expected.begin(), expected.end(), d), expected.end()) << d;
  fs::remove_all(host.Host("GONE"));
  fs::remove(host.Host("LINKED"));
  const fs::path outside = host.cacheDir / "outside";
  WriteHostFile(outside / "GOAL.TXT");
  fs::create_directory_symlink(outside, host.Host("LINKED"));
  fs::create_symlink("REAL.TXT", host.Host("LAST/GOAL.TXT"));
  std::vector<std::string> searched;
  host.fault = [&](std::string_view call, std::string_view path) {
    if (call == "findfirst" && path.ends_with("GOAL.TXT")) searched.emplace_back(path);
    return 0;
  };
  host.Keys("Ctrl-S", "n", "GOAL.TXT", "Enter");
  f.AnswerHits({"n"});
  f.Run();
  EXPECT_EQ(f.hits, std::vector<std::string>{"Found GOAL.TXT in C:\\LAST\\"});
  // Every directory of the log is searched in its order, those no longer there among them.
  EXPECT_EQ(searched, expected);
}

TEST(FileSearch, ADriveThatIsNotMappedFindsNothingSilently) {
  Finder f;
  f.host.Keys("Ctrl-S", "n", "Q:README.TXT", "Enter");
  f.Run();
  EXPECT_EQ(Trimmed(f.host.TextAt(kFileRow, 12, 58)), "Sorry, file not found.  Any key continues..");
  EXPECT_EQ(f.host.sound.sounds, 0);  // no message box, no alarm
}

// --- inside archives ---

Bytes ZipOf(std::initializer_list<const char*> names) {
  std::vector<test::ZipMember> members;
  for (const char* n : names) members.push_back({.name = n, .data = test::Text(n)});
  return test::BuildZip(members);
}

struct ArchiveHit {
  std::string title;       // the archive window's title
  std::string cursorName;  // the member under the cursor
  int family = 0;  // the family that serves the window
  bool zipInProgram = false;
};

class ArchiveSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    // The archivers the search looks for (empty files: their own search reads them as no archive).
    for (const char* p : {"BIN/PKUNZIP.EXE", "BIN/LHARC.EXE", "BIN/PKUNPAK.EXE"}) host.WriteFile(p);
    host.session.config.Set(cfg::kHotSystem, kPak);
  }
  // At each archive window, what it shows, then the key.
  void AnswerWindows(std::initializer_list<const char*> keys) {
    for (const char* k : keys) {
      f.Then(
          [this] {
            ArchiveHit hit;
            hit.title = host.RowText(3);
            for (int row = 4; row <= 18; ++row)
              if (host.AttrAt(row, 6) == kArchiveCursor) hit.cursorName = Trimmed(host.TextAt(row, 11, 12));
            hit.family = ArchiveWindowSystem(host.session);
            hit.zipInProgram = host.session.archiveWindow.zipInProgram;
            windows.push_back(hit);
          },
          k);
    }
  }

  Finder f;
  TestHost& host = f.host;
  std::vector<ArchiveHit> windows;
};

TEST_F(ArchiveSearch, EachArchiveIsShownOnItsFirstMatchingMember) {
  WriteBytes(host, "A/BAD.ZIP", test::Text("PK\x03\x04 damaged beyond reading"));
  WriteBytes(host, "A/ONE.ZIP", ZipOf({"NOTES.TXT", "b.doc", "C.DOC"}));
  test::LzhMember lzh{.name = "X.DOC", .data = test::Text("x")};
  WriteBytes(host, "B/TWO.LZH", test::BuildLzh({lzh}));
  WriteBytes(host, "C/THREE.ARC", test::BuildArc({{.name = "Y.DOC", .data = test::Text("y")}}));
  WriteBytes(host, "D/FOUR.ZIP", ZipOf({"Z.DOC"}));
  host.Keys("Ctrl-S", "y", "*.DOC", "Enter");
  AnswerWindows({"F10", "F10", "Esc"});
  f.Run();
  ASSERT_EQ(windows.size(), 3u);
  // Stored order, the cursor on the first match; a lower-case name matches as DOS names do.
  EXPECT_NE(windows[0].title.find(" C:\\A\\ONE.ZIP "), std::string::npos) << windows[0].title;
  EXPECT_EQ(windows[0].cursorName, "B.DOC");
  EXPECT_EQ(windows[0].family, kPkzip);
  EXPECT_NE(windows[1].title.find(" C:\\B\\TWO.LZH "), std::string::npos) << windows[1].title;
  EXPECT_EQ(windows[1].cursorName, "X.DOC");
  EXPECT_EQ(windows[1].family, kLharc);
  EXPECT_NE(windows[2].title.find(" C:\\C\\THREE.ARC "), std::string::npos) << windows[2].title;
  EXPECT_EQ(windows[2].family, kPkpak);
  // Esc ended the search before D; HotSystem and the LEFT window are as they were.
  EXPECT_EQ(host.session.config.Get(cfg::kHotSystem), kPak);
  EXPECT_EQ(host.session.left.Path(), "C:\\*.*");
  EXPECT_FALSE(host.session.archiveWindow.foundMode);
  EXPECT_EQ(host.RowText(kFileRow).find("Sorry"), std::string::npos);
}

TEST_F(ArchiveSearch, AProgramWithAnArchiveInsideIsSearchedToo) {
  WriteBytes(host, "TOOLS/SETUP.EXE", test::Fixture("sfx-adjusted.exe"));
  host.Keys("Ctrl-S", "y", "NOTES", "Enter");
  AnswerWindows({"F10"});
  f.Run();
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_NE(windows[0].title.find(" C:\\TOOLS\\SETUP.EXE "), std::string::npos) << windows[0].title;
  EXPECT_EQ(windows[0].cursorName, "NOTES");
  EXPECT_EQ(windows[0].family, kPkzip);
  EXPECT_TRUE(windows[0].zipInProgram);
  EXPECT_FALSE(host.session.archiveWindow.zipInProgram);
}

// A JAR is a ZIP by its content: the finder looks into it as into any ZIP.
TEST_F(ArchiveSearch, ArchivesKnownByTheirContentAndLongMemberNamesAreFound) {
  WriteBytes(host, "LIB/APP.JAR", ZipOf({"META-INF/MANIFEST.MF", "app/Main.class"}));
  WriteBytes(host, "LIB/NOTES.TXT", test::Text("PK but no archive"));
  host.Keys("Ctrl-S", "y", "MANIFEST.MF", "Enter");
  AnswerWindows({"F10"});
  f.Run();
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_NE(windows[0].title.find(" C:\\LIB\\APP.JAR "), std::string::npos) << windows[0].title;
  EXPECT_EQ(windows[0].cursorName, "MANIFEST.MF");
  EXPECT_EQ(windows[0].family, kPkzip);
}

// Every file is a candidate, whatever its name; one too short to hold an archive is not opened, and
// one that cannot be opened is passed over.
TEST_F(ArchiveSearch, ShortFilesAreNotOpenedAndAnArchiveThatCannotBeOpenedIsPassedOver) {
  WriteBytes(host, "A/TINY.DAT", test::Text("PK\x03\x04"));
  WriteBytes(host, "A/SHUT.ZIP", ZipOf({"GOAL.TXT"}));
  WriteBytes(host, "A/app.jar", ZipOf({"GOAL.TXT"}));
  WriteBytes(host, "A/SUB/LATER.ZIP", ZipOf({"GOAL.TXT"}));
  std::vector<std::string> opened;
  host.fault = [&](std::string_view call, std::string_view path) {
    if (call != "open" || !path.starts_with("C:\\A\\") || path.starts_with("C:\\A\\SUB")) return 0;
    opened.emplace_back(path);
    return path == "C:\\A\\SHUT.ZIP" ? EACCES : 0;
  };
  host.Keys("Ctrl-S", "y", "GOAL.TXT", "Enter");
  AnswerWindows({"F10", "F10"});
  f.Run();
  ASSERT_EQ(windows.size(), 2u);
  EXPECT_NE(windows[0].title.find(" C:\\A\\APP.JAR "), std::string::npos) << windows[0].title;
  EXPECT_EQ(windows[0].cursorName, "GOAL.TXT");
  EXPECT_NE(windows[1].title.find(" C:\\A\\SUB\\LATER.ZIP "), std::string::npos) << windows[1].title;
  std::sort(opened.begin(), opened.end());
  EXPECT_EQ(opened, (std::vector<std::string>{"C:\\A\\APP.JAR", "C:\\A\\SHUT.ZIP"}));
}

TEST_F(ArchiveSearch, MembersTaggedInAFoundArchiveEndTheSearchAndAreExtractedFromIt) {
  WriteBytes(host, "A/ONE.ZIP", ZipOf({"GOAL.TXT", "OTHER.TXT"}));
  WriteBytes(host, "B/TWO.ZIP", ZipOf({"GOAL.TXT"}));
  host.Keys("Ctrl-S", "y", "GOAL.TXT", "Enter");
  // Tag the member found and go on with F10: the search ends all the same. Then the PKUNZIP menu,
  // Extract, and the key that closes its plain screen.
  AnswerWindows({"Space"});
  host.Keys("F10", "x", "Enter");
  f.Run();
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_NE(windows[0].title.find(" C:\\A\\ONE.ZIP "), std::string::npos) << windows[0].title;
  ASSERT_EQ(host.exec.runs.size(), 1u) << host.ScreenDump();
  EXPECT_EQ(host.exec.runs[0].Line(),
            "PKUNZIP -en C:\\A\\ONE.ZIP @" + WithBackslash(host.session.startDir) + "PL44RESP.$!$ C:\\OUT");
  EXPECT_EQ(host.exec.runs[0].responseFile, "GOAL.TXT\r\n");
  EXPECT_EQ(host.session.archiveWindow.memberExtractionCount, 0);
  EXPECT_EQ(host.session.config.Get(cfg::kHotSystem), kPak);
  EXPECT_EQ(host.session.left.Path(), "C:\\*.*");
}

TEST_F(ArchiveSearch, EscBetweenArchivesStopsAtOnce) {
  WriteBytes(host, "A/1.ZIP", ZipOf({"OTHER.TXT"}));
  WriteBytes(host, "A/2.ZIP", ZipOf({"GOAL.TXT"}));
  std::vector<std::string> opened;
  host.fault = [&](std::string_view call, std::string_view path) {
    if (call == "open" && path.ends_with(".ZIP")) {
      opened.emplace_back(path);
      host.keyboard.typeAhead = true;
      host.keyboard.queue.push_front({key::kEsc, {}, false, {}});
    }
    return 0;
  };
  host.Keys("Ctrl-S", "y", "GOAL.TXT", "Enter");
  f.Run();
  EXPECT_EQ(opened.size(), 1u);
  EXPECT_TRUE(windows.empty());
  EXPECT_EQ(host.RowText(kFileRow).find("Sorry"), std::string::npos);
}

// --- the dialog's screens ---

TEST(FileSearchScreens, QuestionTargetHitAndNotFound) {
  {
    TestHost host;
    host.Keys("Ctrl-S");
    RunProgram(host);
    EXPECT_TRUE(MatchesGolden(host.screen, "filetools/file_search_question", kBytesFree));
  }
  {
    TestHost host;
    host.session.config.Set(cfg::kSearchTarget, "README.TXT");
    host.Keys("Ctrl-S", "n");
    RunProgram(host);
    EXPECT_TRUE(MatchesGolden(host.screen, "filetools/file_search_target", kBytesFree));
  }
  // A file six levels down, in the directory searched last: its "Found" line, and the search path
  // of a target found nowhere, are cut at the frame.
  const std::string deep = "DIRECTRY/SUBDIRAA/SUBDIRBB/SUBDIRCC/SUBDIRDD/SUBDIREE/README.TXT";
  {
    Finder f;
    f.host.WriteFile(deep, "found at last");
    f.host.SetTime(deep, 1991, 1, 5, 9, 5);
    f.host.Keys("Ctrl-S", "n", "README.TXT", "Enter");
    f.Run();
    EXPECT_TRUE(MatchesGolden(f.host.screen, "filetools/file_search_hit", kBytesFree));
    EXPECT_EQ(f.host.TextAt(kPathRow, 11, 34), "  README   TXT 01-05-91        13 ");
  }
  {
    Finder f;
    f.host.WriteFile(deep);
    f.host.Keys("Ctrl-S", "n", "NOWHERE.TXT", "Enter");
    f.Run();
    EXPECT_TRUE(MatchesGolden(f.host.screen, "filetools/file_search_not_found", kBytesFree));
    EXPECT_EQ(f.host.TextAt(kPathRow, 12, 58), "C:\\DIRECTRY\\SUBDIRAA\\SUBDIRBB\\SUBDIRCC\\SUBDIRDD\\SUBDIREE\\N");
  }
}

}  // namespace
}  // namespace pl
