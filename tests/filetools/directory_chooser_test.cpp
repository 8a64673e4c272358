// The directory chooser as the user sees it: its window beside the current file window, the keys of
// its table, the results it hands back, the directory operations and the tree printout.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "filetools/directory_tree.h"
#include "support/file_fixtures.h"
#include "support/golden.h"
#include "support/run_program.h"

namespace pl {
namespace {

namespace fs = std::filesystem;
using test::GoldenMasks;
using test::MatchesGolden;
using test::RunProgram;
using test::TestHost;
using test::TestHostOptions;

const GoldenMasks kBytesFree = {{21, 56, 12}};

// In tree order: BIN DOS UTIL WORK DOC SRC OLD (BIN holds the program's own file).
void SampleTree(TestHost& host) {
  test::MakeThreeFiles(host);
  host.MakeDir("DOS");
  host.MakeDir("UTIL");
  host.MakeDir("WORK/DOC");
  host.MakeDir("WORK/SRC/OLD");
}

// Row `row` of the chooser's inside, as text (the LEFT placement: screen columns 2 to 46).
std::string Row(const TestHost& host, int row) {
  return host.TextAt(3 + row, 2, 45);
}

// The tree-order position the chooser ended on.
int EndPosition(const TestHost& host) {
  return host.session.tree.lastPosition;
}

TEST(DirectoryChooser, TheTreeBesideTheLeftWindow) {
  TestHost host;
  SampleTree(host);
  host.Keys("F5");
  ASSERT_FALSE(RunProgram(host).ended);
  EXPECT_TRUE(MatchesGolden(host.screen, "chooser/tree_left", kBytesFree));
  EXPECT_EQ(host.TextAt(4, 2, 9), "├────BIN ");
  EXPECT_EQ(host.TextAt(8, 2, 14), "     ├────DOC ");
  EXPECT_EQ(host.TextAt(10, 2, 19), "          └────OLD ");
}

TEST(DirectoryChooser, TheTreeBesideTheRightWindowStartsOnItsDirectory) {
  TestHost host;
  SampleTree(host);
  host.Keys("Tab", "F5");
  ASSERT_FALSE(RunProgram(host, {"C:\\", "C:\\WORK\\SRC"}).ended);
  EXPECT_TRUE(MatchesGolden(host.screen, "chooser/tree_right"));
}

TEST(DirectoryChooser, ADriveWithOnlyHiddenDirectoriesHasNoSubdirectories) {
  TestHostOptions o;
  o.moreDrives = "D";
  TestHost host(o);
  fs::path d = host.DriveRoot('D');
  fs::create_directories(d / ".git" / "refs");
  fs::create_directories(d / ".cache");
  std::ofstream(d / "notes.txt") << "n";
  host.Keys("F5");
  ASSERT_FALSE(RunProgram(host, {"D:\\", "C:\\"}).ended);
  EXPECT_TRUE(MatchesGolden(host.screen, "chooser/empty_drive", kBytesFree));
  // Esc leaves with nothing chosen; other keys are not taken.
  host.Keys("Down", "Enter", "Esc");
  EXPECT_EQ(ChooseDirectory(host.session, "D:\\*.*"), "");
}

TEST(DirectoryChooser, TheSpeedSearchShowsOnTheBottomLine) {
  TestHost host;
  SampleTree(host);
  host.Keys("F5", "s");
  ASSERT_FALSE(RunProgram(host).ended);
  EXPECT_TRUE(MatchesGolden(host.screen, "chooser/speed_search", kBytesFree));
}

TEST(DirectoryChooser, TheCursorKeysOfTheTable) {
  struct Case {
    std::vector<std::string> keys;
    int end;
  };
  // BIN 1, DOS 2, UTIL 3, WORK 4, DOC 5, SRC 6, OLD 7; all on one page.
  const Case cases[] = {
      {{"Down", "Down"}, 3},
      {{"Right", "+"}, 3},
      {{"Down", "Down", "Left", "-"}, 1},
      {{"Up"}, 7},  // from the first node to the last when all fit on one page
      {{"End", "Down"}, 1},
      {{"End", "Home"}, 1},
      {{"PgDn"}, 7},
      {{"End", "PgUp"}, 1},
      // Level mode: the nearest node of the same depth; none, and the cursor stays.
      {{"Tab", "Down", "Down"}, 3},
      {{"End", "Tab", "Down"}, 7},
      {{"End", "Up", "Tab", "Up"}, 5},
      {{"End", "Up", "Tab", "Up", "Tab", "Up"}, 4},
  };
  for (const Case& c : cases) {
    TestHost host;
    SampleTree(host);
    RunProgram(host);
    for (const auto& k : c.keys) host.Keys(k);
    host.Keys("Esc");
    std::string keys;
    for (const auto& k : c.keys) keys += k + " ";
    SCOPED_TRACE(keys);
    EXPECT_EQ(ChooseDirectory(host.session, "C:\\*.*"), "");
    EXPECT_EQ(EndPosition(host), c.end);
  }
}

TEST(DirectoryChooser, AClickPutsTheCursorOnTheDirectoryClickedADoubleClickChoosesIt) {
  TestHost host;
  SampleTree(host);
  RunProgram(host);
  // Rows of the inside from screen row 4: BIN 4, DOS 5, UTIL 6, WORK 7, DOC 8, SRC 9, OLD 10.
  host.keyboard.PushClick(10, 9);   // SRC
  host.keyboard.PushClick(10, 15);  // below the last directory: nothing
  host.Keys("Esc");
  EXPECT_EQ(ChooseDirectory(host.session, "C:\\*.*"), "");
  EXPECT_EQ(EndPosition(host), 6);

  host.keyboard.PushDoubleClick(10, 6);  // UTIL
  EXPECT_EQ(ChooseDirectory(host.session, "C:\\*.*"), "C:\\UTIL");
  // The right button leaves as Esc does.
  host.keyboard.PushClick(10, 8);
  host.keyboard.PushMouse(key::kMouseRight, 1, 1);
  EXPECT_EQ(ChooseDirectory(host.session, "C:\\*.*"), "");
  EXPECT_EQ(EndPosition(host), 5);
}

// Runs the chooser from the top of a fresh start on the keys: the screen at the last key.
void ScreenAfter(TestHost& host, const std::vector<std::string>& keys, const std::string& path = "C:\\*.*") {
  host.session.tree.lastDrive = '\0';
  for (const auto& k : keys) host.Keys(k);
  try {
    ChooseDirectory(host.session, path);
  } catch (const KeysExhausted&) {
  }
}
// The same with Esc after the keys: the tree-order position it ended on.
int EndAfter(TestHost& host, const std::vector<std::string>& keys, const std::string& path = "C:\\*.*") {
  host.session.tree.lastDrive = '\0';
  for (const auto& k : keys) host.Keys(k);
  host.Keys("Esc");
  ChooseDirectory(host.session, path);
  return EndPosition(host);
}

TEST(DirectoryChooser, PagesScrollALineAtTheEdgesAndJumpAPageAtATime) {
  TestHost host;
  test::MakeThreeFiles(host);
  for (int i = 1; i <= 50; ++i) host.MakeDir("D" + std::string(i < 10 ? "0" : "") + std::to_string(i));
  RunProgram(host);
  // 51 nodes (BIN first), 20 rows.
  std::vector<std::string> downs(20, "Down");
  ScreenAfter(host, downs);
  EXPECT_EQ(host.TextAt(4, 7, 3), "D01");  // scrolled up one line
  EXPECT_EQ(host.TextAt(23, 7, 3), "D20");
  EXPECT_EQ(EndAfter(host, downs), 21);
  downs.push_back("Up");
  downs.push_back("Up");
  ScreenAfter(host, downs);
  EXPECT_EQ(host.TextAt(4, 7, 3), "D01");
  EXPECT_EQ(EndAfter(host, {"Up"}), 20);  // the last row of the first page
  ScreenAfter(host, {"PgDn"});
  EXPECT_EQ(host.TextAt(4, 7, 3), "D20");  // the second page
  EXPECT_EQ(host.TextAt(23, 7, 3), "D39");
  EXPECT_EQ(EndAfter(host, {"PgDn"}), 21);
  EXPECT_EQ(EndAfter(host, {"End", "Down"}), 41);  // back to the first of its page
  EXPECT_EQ(EndAfter(host, {"End", "PgUp", "PgUp", "PgUp"}), 1);
  ScreenAfter(host, {"End"});
  EXPECT_EQ(host.TextAt(14, 7, 3), "D50");
  EXPECT_EQ(Row(host, 12), std::string(45, ' '));
  EXPECT_EQ(host.TextAt(3, 36, 9), " 51 Dirs ");
}

TEST(DirectoryChooser, SpeedSearchFindsTheFirstNameThatBeginsWithTheTypedText) {
  TestHost host;
  SampleTree(host);
  RunProgram(host);
  Session& s = host.session;
  struct Case {
    std::vector<std::string> keys;
    int end;
    int beeps;
  };
  const Case cases[] = {
      {{"u"}, 3, 0},
      {{"W", "O"}, 4, 0},
      {{"D", "O", "C"}, 5, 0},  // DOS first, then DOC
      {{"S", "X"}, 6, 1},       // no SX: the X goes again, with a beep
      {{"S", "Backspace", "D"}, 2, 0},
      {{"O", "Down"}, 1, 0},  // a cursor key ends the search: Down from OLD, the last, goes to the top
      {{"Tab", "U"}, 3, 0},
  };
  for (const Case& c : cases) {
    std::string keys;
    for (const auto& k : c.keys) keys += k + " ";
    SCOPED_TRACE(keys);
    s.tree.lastDrive = '\0';
    host.sound.sounds = 0;
    for (const auto& k : c.keys) host.Keys(k);
    host.Keys("Esc");
    ChooseDirectory(s, "C:\\*.*");
    EXPECT_EQ(EndPosition(host), c.end);
    EXPECT_EQ(host.sound.sounds, c.beeps);
  }
  // The buffer as shown, and gone again after Backspace.
  host.Keys("W", "O");
  try {
    ChooseDirectory(s, "C:\\*.*");
  } catch (const KeysExhausted&) {
  }
  EXPECT_EQ(host.TextAt(24, 3, 10), " WO       ");
  EXPECT_EQ(host.AttrAt(24, 4), s.Colour(25));
  // With Beeps/Bells off a failed search is silent; in an empty file window letters do nothing.
  s.config.Set(cfg::kBeeps, false);
  host.sound.sounds = 0;
  s.tree.lastDrive = '\0';
  host.Keys("Q", "Esc");
  ChooseDirectory(s, "C:\\*.*");
  EXPECT_EQ(host.sound.sounds, 0);
  s.left.list.clear();
  s.tree.lastDrive = '\0';
  host.Keys("U", "Esc");
  ChooseDirectory(s, "C:\\*.*");
  EXPECT_EQ(EndPosition(host), 1);
}

std::vector<int> helpAsked;

TEST(DirectoryChooser, F1ShowsTheTreesHelpTopic) {
  TestHost host;
  SampleTree(host);
  RunProgram(host);
  helpAsked.clear();
  host.session.shell.showHelp = [](Session&, int topic) {
    helpAsked.push_back(topic);
    return true;
  };
  EXPECT_EQ(EndAfter(host, {"Down", "F1", "Down"}), 3);
  EXPECT_EQ(helpAsked, std::vector<int>{25});
}

TEST(DirectoryChooser, F2AndCtrlHomeOnDriveD) {
  TestHostOptions o;
  o.moreDrives = "D";
  TestHost host(o);
  fs::create_directories(host.DriveRoot('D') / "work");
  host.WriteFile("A.TXT", "a");
  RunProgram(host);
  Session& s = host.session;
  host.Keys("F2");
  EXPECT_EQ(ChooseDirectory(s, "D:\\*.*"), "@D:\\WORK");
  host.Keys("Ctrl-Home");
  EXPECT_EQ(ChooseDirectory(s, "D:\\*.*"), "D:\\");
  host.Keys("Enter");
  EXPECT_EQ(ChooseDirectory(s, "D:\\*.*"), "D:\\WORK");
  host.Keys("F5");
  EXPECT_EQ(ChooseDirectory(s, "D:\\*.*"), "");
}

TEST(DirectoryChooser, EnterAndF2ChangeTheWindowsThroughTheLoop) {
  TestHost host;
  SampleTree(host);
  host.WriteFile("WORK/SRC/MAIN.C", "int main;");
  host.Keys("F5", "End", "Up", "Enter");
  RunProgram(host);
  EXPECT_EQ(host.session.left.Path(), "C:\\WORK\\SRC\\*.*");
  EXPECT_EQ(host.session.right.Path(), "C:\\*.*");
  EXPECT_EQ(test::LeftRow(host, 1).substr(0, 14), "  MAIN     C  ");
  // The chooser comes back where it ended (SRC); F2 sets both windows.
  host.Keys("F5", "Up", "F2");
  RunProgram(host);
  EXPECT_EQ(host.session.left.Path(), "C:\\WORK\\DOC\\*.*");
  EXPECT_EQ(host.session.right.Path(), "C:\\WORK\\DOC\\*.*");
  // Ctrl-Home: the root.
  host.Keys("F5", "Ctrl-Home");
  RunProgram(host);
  EXPECT_EQ(host.session.left.Path(), "C:\\*.*");
}

TEST(DirectoryChooser, TheChooserRemembersWhereItEndedOnTheSameDrive) {
  TestHost host;
  SampleTree(host);
  host.MakeDir("WORK/DOC/SRC");
  RunProgram(host);
  Session& s = host.session;
  // Two directories called SRC: the window's own is the one taken.
  host.Keys("Esc");
  ChooseDirectory(s, "C:\\WORK\\SRC\\*.*");
  EXPECT_EQ(EndPosition(host), 7);
  // Not the window's own directory: the first of that name.
  s.tree.lastDrive = '\0';
  host.Keys("Esc");
  ChooseDirectory(s, "C:\\GONE\\SRC\\*.*");
  EXPECT_EQ(EndPosition(host), 6);
  // On the same drive the position it ended on comes back, whatever the window shows.
  host.Keys("Down", "Down", "Esc", "Esc");
  ChooseDirectory(s, "C:\\*.*");
  ChooseDirectory(s, "C:\\UTIL\\*.*");
  EXPECT_EQ(EndPosition(host), 8);
  // Held within the tree's nodes.
  s.tree.lastPosition = 99;
  host.Keys("Esc");
  ChooseDirectory(s, "C:\\*.*");
  EXPECT_EQ(EndPosition(host), 8);
  // Ctrl-R forgets it.
  host.Keys("Ctrl-R", "Esc");
  RunProgram(host);
  EXPECT_EQ(EndPosition(host), 1);
}

TEST(DirectoryChooser, RemovingADirectoryThatHoldsFilesChangesNothing) {
  TestHost host;
  SampleTree(host);
  host.WriteFile("UTIL/TOOL.EXE", "x");
  host.Keys("F5", "Down", "Down", "Del");
  ASSERT_FALSE(RunProgram(host).ended);
  EXPECT_NE(host.ScreenDump().find("Cannot remove this directory."), std::string::npos);
  std::string log;
  ASSERT_EQ(host.dos->ReadDriveCacheFile(2, kTreeLogName, 10000, log), 0);
  RunProgram(host);
  EXPECT_EQ(EndAfter(host, {"Down", "Down", "Del", "Enter"}), 3);
  EXPECT_TRUE(fs::exists(host.Host("UTIL/TOOL.EXE")));
  EXPECT_EQ(host.session.tree.table.Count(), 7);
  std::string after;
  ASSERT_EQ(host.dos->ReadDriveCacheFile(2, kTreeLogName, 10000, after), 0);
  EXPECT_EQ(after, log);
}

TEST(DirectoryChooser, RemovingAnEmptyDirectoryRewritesTheLogAndRemovingTheLastShowsTheEmptyDrive) {
  TestHost host;
  SampleTree(host);
  host.Keys("F5", "End", "Del", "Esc");  // OLD
  RunProgram(host);
  EXPECT_FALSE(fs::exists(host.Host("WORK/SRC/OLD")));
  EXPECT_EQ(host.session.tree.table.Count(), 6);
  EXPECT_EQ(EndPosition(host), 1);
  std::string expected = TreeLogBytes(host.session.tree.table);
  std::string cached;
  ASSERT_EQ(host.dos->ReadDriveCacheFile(2, kTreeLogName, 10000, cached), 0);
  EXPECT_EQ(cached, expected);

  TestHostOptions o;
  o.moreDrives = "D";
  TestHost lone(o);
  fs::create_directories(lone.DriveRoot('D') / "only");
  std::ofstream(lone.DriveRoot('D') / "file.txt") << "f";
  lone.Keys("F5", "Del");
  RunProgram(lone, {"D:\\", "C:\\"});
  EXPECT_NE(lone.RowText(5).find(" No subdirectories on this drive "), std::string::npos);
  EXPECT_EQ(lone.TextAt(3, 36, 8), " 0 Dirs ");
}

std::vector<std::string> TreePaths(const TestHost& host) {
  const DirectoryTree& t = host.session.tree.table;
  std::vector<std::string> paths;
  for (int n : t.TreeOrder()) paths.push_back(t.TreePath(n));
  return paths;
}

TEST(DirectoryChooser, ANewDirectoryGoesToTheRootWithABackslashElseBelowTheCurrentOne) {
  TestHost host;
  SampleTree(host);
  RunProgram(host);
  // On SRC: "\NEW" is made in the root, "NEW" below SRC; after either the list starts at the top.
  EXPECT_EQ(EndAfter(host, {"End", "Up", "Ins", "\\new", "Enter"}), 1);
  EXPECT_TRUE(fs::is_directory(host.Host("new")));
  EXPECT_EQ(EndAfter(host, {"End", "Up", "Up", "Ins", "new", "Enter"}), 1);
  EXPECT_TRUE(fs::is_directory(host.Host("WORK/SRC/new")));
  EXPECT_EQ(TreePaths(host),
            (std::vector<std::string>{"\\BIN", "\\DOS", "\\UTIL", "\\WORK", "\\WORK\\DOC", "\\WORK\\SRC",
                                      "\\WORK\\SRC\\OLD", "\\WORK\\SRC\\NEW", "\\NEW"}));
  std::string log;
  ASSERT_EQ(host.dos->ReadDriveCacheFile(2, kTreeLogName, 10000, log), 0);
  EXPECT_EQ(log, TreeLogBytes(host.session.tree.table));
  // A name that is taken: "Unable to create directory.", and the tree as it was.
  host.Keys("Ins", "\\dos", "Enter");
  ScreenAfter(host, {});
  EXPECT_NE(host.ScreenDump().find("Unable to create directory."), std::string::npos);
  EXPECT_EQ(EndAfter(host, {"Down", "Ins", "\\dos", "Enter", "Enter"}), 1);
  EXPECT_EQ(host.session.tree.table.Count(), 9);
  // Esc in the dialog makes nothing and leaves the cursor where it was.
  EXPECT_EQ(EndAfter(host, {"Down", "Ins", "Esc"}), 2);
  EXPECT_EQ(host.session.tree.table.Count(), 9);
}

TEST(DirectoryChooser, InsOnAFullTableMakesTheDirectoryButListsItNot) {
  TestHost host;
  test::MakeThreeFiles(host);
  RunProgram(host);
  Session& s = host.session;
  DirectoryTree& t = s.tree.table;
  t.Clear();
  for (int i = 0; i < DirectoryTree::kLimit; ++i) t.AddNode(0, "D" + std::to_string(i));
  s.tree.tableDrive = 'C';
  s.tree.rescanned = 'C';  // as Ctrl-R leaves it: the chooser takes the table as it is
  host.Keys("End", "Ins", "\\extra", "Enter", "End", "Esc");
  ChooseDirectory(s, "C:\\*.*");
  EXPECT_TRUE(fs::is_directory(host.Host("extra")));
  EXPECT_EQ(t.Count(), DirectoryTree::kLimit);
  EXPECT_EQ(EndPosition(host), DirectoryTree::kLimit);
}

TEST(DirectoryChooser, InsOnAnEmptyDriveMakesItsFirstDirectory) {
  TestHostOptions o;
  o.moreDrives = "D";
  TestHost host(o);
  std::ofstream(host.DriveRoot('D') / "file.txt") << "f";
  RunProgram(host, {"D:\\", "C:\\"});
  // A directory that cannot be made: the message, and the keys are read again.
  host.fault = [](std::string_view call, std::string_view) { return call == "mkdir" ? EACCES : 0; };
  host.Keys("Ins", "\\first", "Enter", "Enter", "Esc");
  EXPECT_EQ(ChooseDirectory(host.session, "D:\\*.*"), "");
  EXPECT_FALSE(fs::exists(host.DriveRoot('D') / "first"));
  host.fault = nullptr;
  host.Keys("Ins", "first", "Enter", "Enter");
  EXPECT_EQ(ChooseDirectory(host.session, "D:\\*.*"), "D:\\FIRST");
  EXPECT_TRUE(fs::is_directory(host.DriveRoot('D') / "first"));
  std::string log;
  ASSERT_EQ(host.dos->ReadDriveCacheFile(3, kTreeLogName, 10000, log), 0);
  EXPECT_EQ(log, TreeLogBytes(host.session.tree.table));
}

TEST(DirectoryChooser, RenameNeverReplacesAnExistingDirectory) {
  TestHost host;
  SampleTree(host);
  host.WriteFile("DOS/COMMAND.COM", "c");
  RunProgram(host);
  // WORK becomes PROJECTS, and the paths below it follow.
  EXPECT_EQ(EndAfter(host, {"Down", "Down", "Down", "F6", "projects", "Enter"}), 4);
  EXPECT_TRUE(fs::is_directory(host.Host("projects/SRC/OLD")));
  EXPECT_FALSE(fs::exists(host.Host("WORK")));
  EXPECT_EQ(TreePaths(host)[6], "\\PROJECTS\\SRC\\OLD");
  // UTIL to DOS: refused, both stay as they were.
  host.Keys("Down", "Down", "F6", "dos", "Enter");
  ScreenAfter(host, {});
  EXPECT_NE(host.ScreenDump().find("Error in renaming subdirectory."), std::string::npos);
  EXPECT_EQ(EndAfter(host, {"Down", "Down", "F6", "dos", "Enter", "Enter"}), 3);
  EXPECT_TRUE(fs::exists(host.Host("DOS/COMMAND.COM")));
  EXPECT_TRUE(fs::is_directory(host.Host("UTIL")));
  EXPECT_EQ(host.session.tree.table.Node(host.session.tree.table.TreeOrder()[2]).name, "UTIL");
  std::string log;
  ASSERT_EQ(host.dos->ReadDriveCacheFile(2, kTreeLogName, 10000, log), 0);
  EXPECT_EQ(log, TreeLogBytes(host.session.tree.table));
}

TEST(DirectoryChooser, NamesDeeperThanTheWindowAreCutAtItsEdge) {
  TestHost host;
  test::MakeThreeFiles(host);
  host.MakeDir("A/B/C/D/E/F/G/H/I/LONGNAME");
  host.Keys("F5");
  RunProgram(host);
  // In tree order A .. I, LONGNAME, BIN. H (depth 8) starts at window column 41, the last five; I's
  // name would start past the frame, and LONGNAME's branch too.
  EXPECT_EQ(host.TextAt(11, 37, 10), "└────H    ");
  EXPECT_EQ(host.TextAt(12, 42, 5), "└────");
  EXPECT_EQ(host.TextAt(13, 42, 5), "     ");
  for (int row = 4; row <= 23; ++row) EXPECT_EQ(host.TextAt(row, 47, 1), "│") << row;
  EXPECT_EQ(host.TextAt(13, 2, 1), "│");  // A has BIN after it
}

TEST(DirectoryChooser, AThreeLevelPrintoutPutsEachLevelFiveColumnsRight) {
  TestHost host;
  SampleTree(host);
  host.Keys("F5", "Ctrl-P");
  ASSERT_FALSE(RunProgram(host).ended);
  EXPECT_EQ(Row(host, 4).substr(0, 36), " " + std::string("  Printing directory tree structure"));
  EXPECT_EQ(Row(host, 6).substr(0, 40), " " + std::string("  Tree struction printed, press any key"));
  EXPECT_EQ(host.printer.output,
            "  Tree structure for drive C - Printed 12-20-26 from Pelicrate.\r\n"
            "\r\n"
            "\xD5\xCD\xCD\xCD\xCDROOT\r\n"
            "\xC3\xC4\xC4\xC4\xC4"
            "BIN\r\n"
            "\xC3\xC4\xC4\xC4\xC4"
            "DOS\r\n"
            "\xC3\xC4\xC4\xC4\xC4"
            "UTIL\r\n"
            "\xC0\xC4\xC4\xC4\xC4"
            "WORK\r\n"
            "     \xC3\xC4\xC4\xC4\xC4"
            "DOC\r\n"
            "     \xC0\xC4\xC4\xC4\xC4"
            "SRC\r\n"
            "          \xC0\xC4\xC4\xC4\xC4"
            "OLD\r\n"
            "\x0C");
  EXPECT_EQ(host.sound.sounds, 0);
  // The key after it: the first page again, the cursor on the first node.
  host.printer.output.clear();
  EXPECT_EQ(EndAfter(host, {"End", "Ctrl-P", "Enter"}), 1);
  EXPECT_EQ(host.printer.output.back(), '\x0C');
}

TEST(DirectoryChooser, APrinterThatIsNotReadyIsSaidInTheWindow) {
  TestHost host;
  SampleTree(host);
  host.printer.ready = false;
  host.Keys("F5", "Ctrl-P");
  RunProgram(host);
  EXPECT_EQ(Row(host, 4).substr(0, 32), " " + std::string("  Ooops!  Printer not ready...."));
  EXPECT_EQ(host.sound.sounds, 1);
  EXPECT_EQ(host.printer.output, "");
}

}  // namespace
}  // namespace pl
