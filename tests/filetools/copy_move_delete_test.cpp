// Scenario tests of copy, move and delete (Alt-C, Alt-M, Del in the LEFT window): the dialog and its
// grid of names, the question, the marks, the overwrite and terminate questions, the closing text,
// and what lands on the disk. The program runs on C:\SRC (LEFT) and C:\DST (RIGHT); window row r of
// the dialog is screen row 4 + r.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <ctime>

#include "core/colours.h"
#include "filetools/copy_move_delete.h"
#include "filetools/copy_fixtures.h"
#include "platform/dos/dos_time.h"
#include "support/file_fixtures.h"
#include "support/golden.h"
#include "windows/tagging.h"

namespace pl {
namespace {

using test::DialogAttr;
using test::DialogSlot;
using test::DialogText;
using test::GoldenMasks;
using test::kSrcAndDst;
using test::MakeNumberedFiles;
using test::MatchesGolden;
using test::NamesIn;
using test::NumberedName;
using test::RunProgram;
using test::StatOf;
using test::TestHost;

// Everything on the screen but the dialog (its rows 4..bottom, columns 1..78), so that the
// snapshots hold the dialog alone and not the main screen around it.
GoldenMasks AroundDialog(int bottom) {
  GoldenMasks masks;
  for (int row = 1; row <= 25; ++row) {
    if (row < 4 || row > bottom) {
      masks.push_back({row, 1, 80});
    } else {
      masks.push_back({row, 79, 2});
    }
  }
  return masks;
}

// The dialog of one file with the overwrite box on it, which reaches two rows below the dialog.
GoldenMasks AroundOverwriteBox() {
  GoldenMasks masks;
  for (const auto& m : AroundDialog(10))
    if (m.row != 11 && m.row != 12) masks.push_back(m);
  for (int row : {11, 12}) {
    masks.push_back({row, 1, 26});
    masks.push_back({row, 54, 27});
  }
  return masks;
}

// The modification time of a DOS date and time, as the program sets it.
std::time_t HostTime(int year, int month, int day, int hour, int minute) {
  return UnpackDosTime(PackTime(hour, minute, 0), PackDate(year, month, day));
}

// A file of SRC dated as the numbered files are (5 January 1991, 09:05).
void SourceFile(TestHost& host, const std::string& name, const std::string& content) {
  host.WriteFile("SRC/" + name, content);
  host.SetTime("SRC/" + name, 1991, 1, 5, 9, 5);
}

bool ShowsDialog(const TestHost& host, std::string_view title) {
  return host.RowText(4).find(title) != std::string::npos;
}

TEST(CopyDialog, OneTaggedFileSpansScreenRowsFourToTen) {
  // Nothing tagged: Alt-C tags the cursor file.
  TestHost asked;
  SourceFile(asked, "A.TXT", "hello");
  asked.MakeDir("DST");
  asked.Keys("Alt-C");
  ASSERT_FALSE(RunProgram(asked, kSrcAndDst).ended);
  EXPECT_TRUE(MatchesGolden(asked.screen, "filetools/copy_one_question", AroundDialog(10)));
  EXPECT_EQ(asked.TextAt(4, 1, 1), "╒");
  EXPECT_EQ(asked.TextAt(10, 78, 1), "╛");
  EXPECT_NE(asked.RowText(4).find(" File Copy Mode "), std::string::npos);
  EXPECT_EQ(DialogText(asked, 1, 2, 35), "Copy tagged files to C:\\DST (Y/N)? ");
  EXPECT_EQ(DialogSlot(asked, 3, 2), "A.TXT       ");
  EXPECT_EQ(asked.TextAt(10, 31, 21), " Buffer Size = 51200 ");
  EXPECT_EQ(asked.AttrAt(10, 31), asked.session.Colour(colour::kDialogFrame));
  EXPECT_EQ(DialogAttr(asked, 1, 2), asked.session.Colour(colour::kDialogText));

  TestHost done;
  SourceFile(done, "A.TXT", "hello");
  done.MakeDir("DST");
  done.Keys("Alt-C", "y");
  ASSERT_FALSE(RunProgram(done, kSrcAndDst).ended);
  EXPECT_TRUE(MatchesGolden(done.screen, "filetools/copy_one_done", AroundDialog(10)));
  EXPECT_EQ(DialogSlot(done, 3, 2), "[  COPIED  ]");
  // The closing text on window row 5, the last one inside the frame.
  EXPECT_EQ(DialogText(done, 5, 2, 34), "Copied 1 files...any key continues");
  EXPECT_EQ(done.clock.delays, std::vector<int>{100});
  EXPECT_EQ(done.ReadFile("DST/A.TXT"), "hello");
  EXPECT_EQ(done.ReadFile("SRC/A.TXT"), "hello");

  // Its key: the main screen again, the RIGHT window read anew.
  TestHost back;
  SourceFile(back, "A.TXT", "hello");
  back.MakeDir("DST");
  back.keyboard.typeAhead = false;
  back.Keys("Alt-C", "y", "x");
  ASSERT_FALSE(RunProgram(back, kSrcAndDst).ended);
  EXPECT_FALSE(ShowsDialog(back, "File Copy Mode"));
  EXPECT_NE(test::RightRow(back, 1).find("A        TXT 01-05-91"), std::string::npos);
}

TEST(CopyDialog, AnswersOtherThanYesEndWithoutAClosingText) {
  for (const char* answer : {"n", "Esc"}) {
    TestHost host;
    SourceFile(host, "A.TXT", "hello");
    host.MakeDir("DST");
    host.Keys("Alt-C", "q", answer);  // q is no answer: the question waits on
    ASSERT_FALSE(RunProgram(host, kSrcAndDst).ended);
    EXPECT_FALSE(ShowsDialog(host, "File Copy Mode")) << answer;
    EXPECT_TRUE(NamesIn(host.Host("DST")).empty()) << answer;
  }
}

TEST(CopyDialog, EightyOneFilesTakeTwoPages) {
  auto start = [](TestHost& host) {
    MakeNumberedFiles(host, 81, "SRC");
    host.MakeDir("DST");
    host.Keys("Ctrl-T", "Alt-C");
  };
  TestHost first;
  start(first);
  ASSERT_FALSE(RunProgram(first, kSrcAndDst).ended);
  EXPECT_TRUE(MatchesGolden(first.screen, "filetools/copy_81_first_page", AroundDialog(25)));
  EXPECT_EQ(DialogText(first, 1, 2, 40), "Any key for next page or ESC to start...");
  // Down the column, then on: window columns 2, 17, 32, 47 and 62, rows 3..18.
  EXPECT_EQ(DialogSlot(first, 3, 2), "F001.TXT    ");
  EXPECT_EQ(DialogSlot(first, 18, 2), "F016.TXT    ");
  EXPECT_EQ(DialogSlot(first, 3, 17), "F017.TXT    ");
  EXPECT_EQ(DialogSlot(first, 18, 62), "F080.TXT    ");

  TestHost second;
  start(second);
  second.Keys("x");
  ASSERT_FALSE(RunProgram(second, kSrcAndDst).ended);
  EXPECT_EQ(DialogSlot(second, 3, 2), "F081.TXT    ");
  EXPECT_EQ(DialogSlot(second, 4, 2), "            ");
  EXPECT_EQ(DialogText(second, 1, 2, 40), "Any key for next page or ESC to start...");

  // After the last page the first comes round again; Esc ends the paging on the first page.
  TestHost round;
  start(round);
  round.Keys("x", "x");
  ASSERT_FALSE(RunProgram(round, kSrcAndDst).ended);
  EXPECT_EQ(DialogSlot(round, 3, 2), "F001.TXT    ");

  TestHost escaped;
  start(escaped);
  escaped.Keys("x", "Esc");
  ASSERT_FALSE(RunProgram(escaped, kSrcAndDst).ended);
  EXPECT_EQ(DialogSlot(escaped, 3, 2), "F001.TXT    ");
  EXPECT_EQ(DialogText(escaped, 1, 2, 40), std::string("Copy tagged files to C:\\DST (Y/N)? ") + "     ");

  // After Y the 81st file starts a page of its own.
  TestHost copied;
  start(copied);
  copied.Keys("Esc", "y");
  ASSERT_FALSE(RunProgram(copied, kSrcAndDst).ended);
  EXPECT_EQ(DialogSlot(copied, 3, 2), "[  COPIED  ]");
  EXPECT_EQ(DialogSlot(copied, 4, 2), "            ");
  EXPECT_EQ(DialogSlot(copied, 18, 62), "            ");
  EXPECT_EQ(DialogText(copied, 20, 2, 35), "Copied 81 files...any key continues");
  EXPECT_EQ(NamesIn(copied.Host("DST")).size(), 81u);
}

TEST(CopyDialog, TheCopyHasTheDateTheLeftWindowShows) {
  TestHost host;
  SourceFile(host, "A.TXT", "hello");
  host.MakeDir("DST");
  // The source changes after the window was read, just before it is copied.
  host.fault = [&](std::string_view call, std::string_view path) {
    if (call == "open" && path == "C:\\SRC\\A.TXT") host.SetTime("SRC/A.TXT", 2001, 6, 1, 12, 0);
    return 0;
  };
  host.Keys("Alt-C", "y");
  ASSERT_FALSE(RunProgram(host, kSrcAndDst).ended);
  EXPECT_EQ(StatOf(host.Host("SRC/A.TXT")).st_mtime, HostTime(2001, 6, 1, 12, 0));
  EXPECT_EQ(StatOf(host.Host("DST/A.TXT")).st_mtime, HostTime(1991, 1, 5, 9, 5));
}

TEST(MoveDialog, OnOneFileSystemTheFileIsRenamedWithItsAttributesAndDate) {
  TestHost host;
  SourceFile(host, "A.TXT", "hello");
  host.MakeDir("DST");
  // Read-only, and (where the file system keeps it) the archive bit off.
  bool xattrs = test::XattrsWork(host.Host("SRC/A.TXT"));
  if (xattrs) {
    ASSERT_EQ(setxattr(host.Host("SRC/A.TXT").c_str(), "user.DOSATTRIB", "0x01", 4, 0), 0);
  }
  chmod(host.Host("SRC/A.TXT").c_str(), 0444);
  ino_t inode = StatOf(host.Host("SRC/A.TXT")).st_ino;
  host.Keys("Alt-M", "y");
  ASSERT_FALSE(RunProgram(host, kSrcAndDst).ended);
  EXPECT_NE(host.RowText(4).find(" File Move Mode "), std::string::npos);
  EXPECT_EQ(DialogText(host, 1, 2, 35), "Move tagged files to C:\\DST (Y/N)? ");
  EXPECT_EQ(DialogSlot(host, 3, 2), "[   MOVED  ]");
  EXPECT_EQ(DialogText(host, 5, 2, 33), "Moved 1 files...any key continues");
  EXPECT_TRUE(NamesIn(host.Host("SRC")).empty());
  ASSERT_EQ(NamesIn(host.Host("DST")), std::vector<std::string>{"A.TXT"});
  struct stat st = StatOf(host.Host("DST/A.TXT"));
  EXPECT_EQ(st.st_ino, inode);  // the entry moved; no data was copied
  EXPECT_EQ(st.st_mode & 0777, 0444u);
  EXPECT_EQ(st.st_mtime, HostTime(1991, 1, 5, 9, 5));
  if (xattrs) {
    EXPECT_EQ(test::DosAttrXattr(host.Host("DST/A.TXT")), "0x01");
  }
}

TEST(CopyDialog, OverwritingAReadOnlyTargetAfterYesKeepsItReadOnly) {
  auto start = [](TestHost& host) {
    SourceFile(host, "A.TXT", "new");
    host.WriteFile("DST/A.TXT", "old");
    chmod(host.Host("DST/A.TXT").c_str(), 0444);
    host.keyboard.typeAhead = false;
    host.Keys("Alt-C", "y");
  };
  TestHost asked;
  start(asked);
  asked.Keys("Esc");  // the box takes Y or N only
  ASSERT_FALSE(RunProgram(asked, kSrcAndDst).ended);
  EXPECT_TRUE(MatchesGolden(asked.screen, "filetools/copy_overwrite_question", AroundOverwriteBox()));
  EXPECT_EQ(asked.TextAt(10, 29, 16), "Overwrite A.TXT?");
  EXPECT_EQ(asked.AttrAt(10, 29), 0x0E);
  EXPECT_EQ(asked.TextAt(8, 27, 1), "╒");
  EXPECT_EQ(asked.TextAt(12, 53, 1), "╛");
  // The beep sounds whatever the Beeps/Bells option says.
  ASSERT_FALSE(asked.sound.tones.empty());
  EXPECT_EQ(asked.sound.tones.back().hz, 1200);

  TestHost done;
  start(done);
  done.session.config.Set(cfg::kBeeps, false);
  done.Keys("y");
  ASSERT_FALSE(RunProgram(done, kSrcAndDst).ended);
  EXPECT_EQ(done.sound.sounds, 1);
  EXPECT_EQ(DialogSlot(done, 3, 2), "[  COPIED  ]");
  EXPECT_EQ(done.ReadFile("DST/A.TXT"), "new");
  EXPECT_EQ(StatOf(done.Host("DST/A.TXT")).st_mode & 0777, 0444u);
  EXPECT_EQ(NamesIn(done.Host("DST")), std::vector<std::string>{"A.TXT"});
}

TEST(CopyDialog, NoToTheOverwriteQuestionMovesTheSlotOnOnce) {
  TestHost host;
  SourceFile(host, "A.TXT", "new a");
  SourceFile(host, "B.TXT", "new b");
  host.WriteFile("DST/A.TXT", "old a");
  host.WriteFile("DST/B.TXT", "old b");
  host.keyboard.typeAhead = false;
  host.Keys("Ctrl-T", "Alt-C", "y", "n", "y");
  ASSERT_FALSE(RunProgram(host, kSrcAndDst).ended);
  EXPECT_EQ(DialogSlot(host, 3, 2), "A.TXT       ");
  EXPECT_EQ(DialogSlot(host, 4, 2), "[  COPIED  ]");
  EXPECT_EQ(DialogSlot(host, 5, 2), "            ");
  EXPECT_EQ(DialogText(host, 6, 2, 34), "Copied 1 files...any key continues");
  EXPECT_EQ(host.ReadFile("DST/A.TXT"), "old a");
  EXPECT_EQ(host.ReadFile("DST/B.TXT"), "new b");
}

TEST(CopyDialog, TheOverwriteQuestionNamesTheFileThatWouldBeReplaced) {
  // In SRC the long name is LONGFI~1.TXT; in DST a sibling that sorts first holds that alias and the
  // same long name is LONGFI~2.TXT. The copy goes onto the long name, and the question says so.
  TestHost host;
  SourceFile(host, "Long File Name.txt", "new");
  host.WriteFile("DST/Long File Aaa.txt", "sibling");
  host.WriteFile("DST/Long File Name.txt", "old");
  host.Keys("Alt-C", "y");
  ASSERT_FALSE(RunProgram(host, kSrcAndDst).ended);
  EXPECT_EQ(DialogSlot(host, 3, 2), "LONGFI~1.TXT");
  EXPECT_EQ(host.TextAt(10, 29, 23), "Overwrite LONGFI~2.TXT?");

  TestHost done;
  SourceFile(done, "Long File Name.txt", "new");
  done.WriteFile("DST/Long File Aaa.txt", "sibling");
  done.WriteFile("DST/Long File Name.txt", "old");
  done.keyboard.typeAhead = false;
  done.Keys("Alt-C", "y", "y");
  ASSERT_FALSE(RunProgram(done, kSrcAndDst).ended);
  EXPECT_EQ(done.ReadFile("DST/Long File Name.txt"), "new");
  EXPECT_EQ(done.ReadFile("DST/Long File Aaa.txt"), "sibling");
  EXPECT_EQ(NamesIn(done.Host("DST")), (std::vector<std::string>{"Long File Aaa.txt", "Long File Name.txt"}));
}

TEST(CopyDialog, ConfirmOffACopyOverwritesWithoutAskingAndAMoveIsRefused) {
  TestHost copy;
  SourceFile(copy, "A.TXT", "new");
  copy.WriteFile("DST/A.TXT", "old");
  copy.session.config.Set(cfg::kConfirmOverwrite, false);
  copy.Keys("Alt-C", "y");
  ASSERT_FALSE(RunProgram(copy, kSrcAndDst).ended);
  EXPECT_EQ(DialogText(copy, 5, 2, 34), "Copied 1 files...any key continues");
  EXPECT_EQ(copy.ReadFile("DST/A.TXT"), "new");

  // A move never replaces what it was not told to: both files stay.
  TestHost move;
  SourceFile(move, "A.TXT", "new");
  move.WriteFile("DST/A.TXT", "old");
  move.session.config.Set(cfg::kConfirmOverwrite, false);
  move.keyboard.typeAhead = false;
  move.Keys("Alt-M", "y", "x");
  ASSERT_FALSE(RunProgram(move, kSrcAndDst).ended);
  EXPECT_EQ(DialogText(move, 5, 1, 23), " Disk/File I/O ERROR! 5");
  EXPECT_EQ(DialogSlot(move, 3, 2), "A.TXT       ");
  EXPECT_EQ(move.ReadFile("SRC/A.TXT"), "new");
  EXPECT_EQ(move.ReadFile("DST/A.TXT"), "old");
  EXPECT_EQ(NamesIn(move.Host("DST")), std::vector<std::string>{"A.TXT"});
}

TEST(DeleteDialog, AReadOnlyFileStaysAndKeepsItsNameInItsSlot) {
  TestHost asked;
  SourceFile(asked, "A.TXT", "a");
  asked.Keys("Del");
  ASSERT_FALSE(RunProgram(asked, kSrcAndDst).ended);
  EXPECT_TRUE(MatchesGolden(asked.screen, "filetools/delete_question", AroundDialog(10)));
  EXPECT_NE(asked.RowText(4).find(" File DELETE Mode "), std::string::npos);
  EXPECT_EQ(DialogText(asked, 1, 2, 26), "DELETE these files (Y/N)? ");
  EXPECT_EQ(asked.RowText(10).find("Buffer Size"), std::string::npos);

  TestHost host;
  SourceFile(host, "A.TXT", "a");
  SourceFile(host, "B.TXT", "b");
  SourceFile(host, "C.TXT", "c");
  chmod(host.Host("SRC/B.TXT").c_str(), 0444);
  host.Keys("Ctrl-T", "Del", "y");
  ASSERT_FALSE(RunProgram(host, kSrcAndDst).ended);
  EXPECT_EQ(DialogSlot(host, 3, 2), "[ DELETED  ]");
  EXPECT_EQ(DialogSlot(host, 4, 2), "B.TXT       ");
  EXPECT_EQ(DialogSlot(host, 5, 2), "[ DELETED  ]");
  EXPECT_EQ(DialogText(host, 7, 2, 35), "Deleted 2 files...any key continues");
  EXPECT_EQ(NamesIn(host.Host("SRC")), std::vector<std::string>{"B.TXT"});
}

// A key pressed while the files are copied: pushed while the first one is opened.
void KeysDuringTheFirstCopy(TestHost& host, std::vector<KeyCode> keys) {
  host.fault = [&host, keys](std::string_view call, std::string_view path) {
    if (call == "open" && path == "C:\\SRC\\F001.TXT")
      for (KeyCode k : keys) host.keyboard.Push(k);
    return 0;
  };
}

TEST(CopyDialog, AKeyDuringTheRunAsksWhetherToTerminate) {
  auto start = [](TestHost& host) {
    MakeNumberedFiles(host, 3, "SRC");
    host.MakeDir("DST");
    host.Keys("Ctrl-T", "Alt-C", "y");
  };
  TestHost asked;
  start(asked);
  KeysDuringTheFirstCopy(asked, {KeyForChar('x')});
  ASSERT_FALSE(RunProgram(asked, kSrcAndDst).ended);
  // Three files: the bottom frame on row 12, the question on window row 7 with N preset.
  EXPECT_TRUE(MatchesGolden(asked.screen, "filetools/copy_terminate_question", AroundDialog(12)));
  EXPECT_EQ(DialogText(asked, 7, 2, 27), "Terminate operation (Y/N)?N");
  EXPECT_EQ(asked.sound.tones.back().hz, 1200);  // the beep, Beeps/Bells being on

  TestHost goesOn;
  start(goesOn);
  KeysDuringTheFirstCopy(goesOn, {KeyForChar('x'), KeyForChar('n')});
  ASSERT_FALSE(RunProgram(goesOn, kSrcAndDst).ended);
  EXPECT_EQ(DialogText(goesOn, 7, 2, 34), "Copied 3 files...any key continues");
  EXPECT_EQ(NamesIn(goesOn.Host("DST")).size(), 3u);

  // Y: the operation ends there, without a closing text; the file done stays done.
  TestHost ends;
  start(ends);
  KeysDuringTheFirstCopy(ends, {KeyForChar('x'), KeyForChar('y')});
  ASSERT_FALSE(RunProgram(ends, kSrcAndDst).ended);
  EXPECT_FALSE(ShowsDialog(ends, "File Copy Mode"));
  EXPECT_EQ(NamesIn(ends.Host("DST")), std::vector<std::string>{NumberedName(1)});
}

TEST(CopyDialog, OnTwentyFourLinesTheDialogEndsOnTheLastLine) {
  TestHost host;
  MakeNumberedFiles(host, 20, "SRC");
  host.MakeDir("DST");
  ASSERT_FALSE(RunProgram(host, kSrcAndDst).ended);
  Session& s = host.session;
  host.screen.SetRows(24);
  TagAll(s);
  // A key during the second copy: the terminate question, then the closing text.
  host.fault = [&host](std::string_view call, std::string_view path) {
    if (call == "open" && path == "C:\\SRC\\F002.TXT") host.keyboard.Push(KeyForChar('x'));
    return 0;
  };
  host.Keys("y");
  EXPECT_THROW(CopyMoveDelete(s, s.left.Path(), s.right.Path(), s.left.Count(), FileOperation::Copy), KeysExhausted);
  EXPECT_EQ(host.TextAt(24, 1, 1), "╘");
  EXPECT_EQ(host.TextAt(24, 31, 21), " Buffer Size = 51200 ");
  EXPECT_EQ(DialogText(host, 19, 2, 27), "Terminate operation (Y/N)?N");

  // Again, without the key: every file copied (the two done before are replaced without a question).
  host.fault = nullptr;
  host.keyboard.queue.clear();
  s.config.Set(cfg::kConfirmOverwrite, false);
  host.Keys("y");
  EXPECT_THROW(CopyMoveDelete(s, s.left.Path(), s.right.Path(), s.left.Count(), FileOperation::Copy), KeysExhausted);
  EXPECT_EQ(DialogSlot(host, 18, 2), "[  COPIED  ]");
  EXPECT_EQ(DialogSlot(host, 6, 17), "[  COPIED  ]");
  EXPECT_EQ(DialogText(host, 19, 2, 35), "Copied 20 files...any key continues");
}

TEST(CopyDialog, TheBufferIsTakenFromFreeMemory) {
  struct Case {
    int64_t largestFree;
    int buffer;
  } cases[] = {{1 << 20, 51200}, {51201, 51200}, {51200, 32768}, {32769, 32768}, {20000, 12288},
               {12288, 8192},    {8193, 8192},   {8192, 4096},   {4097, 4096},   {4096, 0},
               {0, 0}};
  for (const auto& c : cases) EXPECT_EQ(CopyBufferSize(c.largestFree), c.buffer) << c.largestFree;

  TestHost host;
  SourceFile(host, "A.TXT", "a");
  host.MakeDir("DST");
  ASSERT_FALSE(RunProgram(host, kSrcAndDst).ended);
  Session& s = host.session;
  TagAll(s);
  int before = host.sound.sounds;
  EXPECT_THROW(CopyMoveDelete(s, s.left.Path(), s.right.Path(), s.left.Count(), FileOperation::Copy, 4096),
               KeysExhausted);
  EXPECT_EQ(DialogText(host, 2, 2, 31), "Insuffient RAM for copy buffer.");
  EXPECT_EQ(host.sound.sounds, before + 1);  // the alarm, Beeps/Bells being on
  EXPECT_EQ(host.sound.tones.back().hz, 800);
  EXPECT_TRUE(NamesIn(host.Host("DST")).empty());
}

TEST(CopyDialog, TheBottomRowFollowsTheTaggedCountAndTheScreen) {
  struct Case {
    int tagged, rows, bottom;
  } cases[] = {{0, 25, 7}, {1, 25, 10}, {15, 25, 24}, {16, 25, 25}, {300, 25, 25},
               {15, 24, 24}, {16, 24, 24}, {1, 24, 10}, {80, 50, 25}};
  for (const auto& c : cases)
    EXPECT_EQ(CopyDialogBottom(c.tagged, c.rows), c.bottom) << c.tagged << " on " << c.rows;
}

}  // namespace
}  // namespace pl

namespace pl {
namespace {

TEST(CopyDialog, AfterAFileGoneSinceTheListWasReadTheLeftWindowListsWhatIsThere) {
  TestHost after;
  SourceFile(after, "A.TXT", "a");
  SourceFile(after, "B.TXT", "b");
  after.MakeDir("DST");
  bool gone = false;
  after.fault = [&](std::string_view call, std::string_view) {
    if (call == "close" && !gone) {
      gone = true;
      std::filesystem::remove(after.Host("SRC/B.TXT"));
    }
    return 0;
  };
  after.keyboard.typeAhead = false;
  after.Keys("Ctrl-T", "Alt-C", "y", "x", "x");
  ASSERT_FALSE(RunProgram(after, kSrcAndDst).ended);
  EXPECT_EQ(after.RowText(10).find("Copied"), std::string::npos);
  EXPECT_NE(after.RowText(20).find("Total Files  =          1 "), std::string::npos) << after.ScreenDump();
}

}  // namespace
}  // namespace pl
