// Scenario tests of the main screen's command loop: switching and swapping the windows, the hot
// archive, masks, the tagged-only view, the status block, the mouse, temporary tags and quitting.
// R = 15 (25 lines): window rows are screen rows 4..18.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/messages.h"
#include "support/file_fixtures.h"
#include "support/run_program.h"

namespace pl {
namespace {

using test::kLeftBar;
using test::kRightBar;
using test::LeftBarRow;
using test::LeftRow;
using test::MakeNumberedFiles;
using test::NumberedRow;
using test::RightRow;
using test::RunProgram;
using test::TestHost;


// The keys put the LEFT cursor on 3, then Tab moves to the RIGHT window, whose own cursor starts
// at 1, and Down takes it to 2. win.cursor is the index in whichever window is current.
TEST(Windows, TabSwitchesAndMarksTheCursorRowOfTheWindowLeft) {
  TestHost host;
  MakeNumberedFiles(host, 5);
  host.Keys("Down", "Down", "Tab", "Down");
  RunProgram(host);
  EXPECT_EQ(host.session.win.active, Side::Right);
  EXPECT_EQ(host.session.win.cursor, 2);
  // Window row r is screen row r + 3, so RIGHT row 2 is read at screen row 5 and LEFT row 3 at
  // screen row 6.
  EXPECT_EQ(host.AttrAt(5, 45), kRightBar);
  // LEFT row 3 between two blocks, in colour 8.
  EXPECT_EQ(LeftRow(host, 3), "█ F003     TXT 01-05-91        30█");
  EXPECT_EQ(host.AttrAt(6, 5), 0x71);
  EXPECT_EQ(host.TextAt(20, 76, 3), "  2");
  EXPECT_EQ(host.TextAt(20, 36, 3), "   ");  // the index is the current window's only

  // The same keys with Left added: it returns to the LEFT window, whose cursor is still on 3, and
  // now the RIGHT cursor row gets the blocks.
  TestHost back;
  MakeNumberedFiles(back, 5);
  back.Keys("Down", "Down", "Tab", "Down", "Left");
  RunProgram(back);
  EXPECT_EQ(back.session.win.active, Side::Left);
  EXPECT_EQ(back.session.win.cursor, 3);
  EXPECT_EQ(LeftBarRow(back), 3);
  EXPECT_EQ(RightRow(back, 2), "█ F002     TXT 01-05-91        20█");
}

TEST(Windows, RowsOfThisCenturyFitBothWindowsAndLeaveTheirFrames) {
  for (bool tab : {false, true}) {
    TestHost host;
    host.WriteFile("A.TXT", std::string(1234, 'a'));
    host.SetTime("A.TXT", 2026, 12, 20, 9, 5);  // two year digits: 34 characters
    if (tab) host.Keys("Tab");
    RunProgram(host);
    // The LEFT row's last column is the frame's: the cursor bar's last blank leaves the frame
    // there, the mark of the LEFT cursor covers it; on the RIGHT the frame follows the row.
    EXPECT_EQ(host.TextAt(4, 5, 34), tab ? "█ A        TXT 12-20-26     1,234█" : "  A        TXT 12-20-26     1,234│");
    // One column more than on the LEFT: the 34 characters of the row fill columns 44..77 and the
    // frame stands in column 78. On the LEFT the 34 columns from 5 end at 38, where row and frame
    // meet.
    EXPECT_EQ(host.TextAt(4, 44, 35), tab ? "  A        TXT 12-20-26     1,234 │" : "█ A        TXT 12-20-26     1,234█│");
  }
}

// Space tags the first file and steps to the second. The tag and cursor 2 must both outlast F4,
// which shows that the list was not read again.
TEST(Windows, F4OnOneDirectoryDoesNothing) {
  TestHost host;
  MakeNumberedFiles(host, 5);
  host.Keys("Space", "F4");
  RunProgram(host);
  EXPECT_EQ(host.session.left.Path(), "C:\\*.*");
  EXPECT_EQ(host.session.right.Path(), "C:\\*.*");
  EXPECT_EQ(host.session.win.taggedCount, 1);
  EXPECT_EQ(host.session.win.cursor, 2);
}

// ONE holds a single text file; TWO holds three files with the archive X.ZIP last, so End reaches
// it. Start the program with both paths, or the windows do not open on these directories.
void TwoDirectories(TestHost& host) {
  host.WriteFile("ONE/A.TXT", "a");
  host.WriteFile("TWO/B.TXT", "bb");
  host.WriteFile("TWO/C.TXT", "cc");
  host.WriteFile("TWO/X.ZIP", "zz");
}

// Space tags A.TXT in ONE, then Tab, End and Ins make X.ZIP in TWO the hot archive. Without these
// steps the checks for dropped tags and a cleared hot archive would prove nothing.
TEST(Windows, F4SwapsTwoDirectoriesAndDropsTagsAndTheHotArchive) {
  TestHost host;
  TwoDirectories(host);
  host.Keys("Space", "Tab", "End", "Ins", "F4");
  RunProgram(host, {"C:\\ONE", "C:\\TWO"});
  const Session& s = host.session;
  EXPECT_EQ(s.left.Path(), "C:\\TWO\\*.*");
  EXPECT_EQ(s.right.Path(), "C:\\ONE\\*.*");
  EXPECT_EQ(s.left.Drive(), "C:");
  EXPECT_EQ(s.win.taggedCount, 0);
  // The tag was made in ONE, which is now the RIGHT list, so the marks are looked for there; a
  // count of zero alone could hide a mark left on an entry.
  for (const auto& e : s.right.list) EXPECT_EQ(e.tagMark, 0);
  EXPECT_FALSE(s.config.Get(cfg::kHotArchiveOn));
  // The RIGHT window was current and stays current, on its own list (now ONE's).
  EXPECT_EQ(s.win.active, Side::Right);
  EXPECT_EQ(RightRow(host, 1).substr(0, 14), "  A        TXT");
  // The path takes 10 of the 12 columns; the two frame characters after it show that nothing of a
  // longer title is left.
  EXPECT_EQ(host.TextAt(3, 4, 12), "C:\\TWO\\*.*══");
  EXPECT_EQ(host.TextAt(3, 44, 12), "C:\\ONE\\*.*══");
}

TEST(Windows, CtrlHomeCtrlEndAndCtrlF3GoBackToEarlierDirectories) {
  // F4 moves the LEFT window to TWO; Ctrl-F3 goes back to its previous path (the start path).
  TestHost prev;
  TwoDirectories(prev);
  prev.Keys("F4", "Ctrl-F3");
  RunProgram(prev, {"C:\\ONE", "C:\\TWO"});
  EXPECT_EQ(prev.session.left.Path(), "C:\\ONE\\*.*");
  // Going back stores the path just left, so the previous path is now TWO.
  EXPECT_EQ(prev.session.loop.previousPath[0], "C:\\TWO\\*.*");

  // F4 leaves TWO on the LEFT and ONE on the RIGHT. Ctrl-Home takes just the current window to its
  // start path, so both end on ONE. Down moves the cursor off 1 first, so that the reset can be
  // seen.
  TestHost home;
  TwoDirectories(home);
  home.Keys("F4", "Down", "Ctrl-Home");
  RunProgram(home, {"C:\\ONE", "C:\\TWO"});
  EXPECT_EQ(home.session.left.Path(), "C:\\ONE\\*.*");
  EXPECT_EQ(home.session.right.Path(), "C:\\ONE\\*.*");
  EXPECT_EQ(home.session.win.cursor, 1);

  // Unlike Ctrl-Home, Ctrl-End restores both windows. The LEFT row has no block because that
  // window is current; the RIGHT one carries the mark of its waiting cursor.
  TestHost end;
  TwoDirectories(end);
  end.Keys("F4", "Ctrl-End");
  RunProgram(end, {"C:\\ONE", "C:\\TWO"});
  EXPECT_EQ(end.session.left.Path(), "C:\\ONE\\*.*");
  EXPECT_EQ(end.session.right.Path(), "C:\\TWO\\*.*");
  EXPECT_EQ(LeftRow(end, 1).substr(0, 14), "  A        TXT");
  EXPECT_EQ(RightRow(end, 1).substr(0, 16), "█ B        TXT");
}

TEST(Windows, AltCAndAltMOnOneDirectoryShowMessage200) {
  for (const char* k : {"Alt-C", "Alt-M"}) {
    TestHost host;
    MakeNumberedFiles(host, 3);
    host.Keys(k);
    RunProgram(host);
    EXPECT_EQ(host.TextAt(8, 22, 35), "No copy/move within same directory.") << k;
    // at(0) throws when no tone was played, so a silent box fails the test too.
    EXPECT_EQ(host.sound.tones.at(0).hz, 400);        // the Alarm of the box
    EXPECT_EQ(host.session.win.taggedCount, 0) << k;  // nothing was tagged for it either
  }
}

TEST(HotArchive, InsOnARightArchiveSetsItWithTheSystemsExtensionDelClearsIt) {
  TestHost host;
  host.WriteFile("FOO.LZH", "x");
  host.WriteFile("NOTE.TXT", "x");
  host.Keys("Tab", "Ins");
  RunProgram(host);
  EXPECT_TRUE(host.session.config.Get(cfg::kHotArchiveOn));
  // The path takes its name from the file under the cursor and its extension from the active
  // system: FOO.LZH gives FOO.ZIP.
  EXPECT_EQ(host.session.config.Get(cfg::kHotArchivePath), "C:\\FOO.ZIP");  // PKZIP is in use
  EXPECT_EQ(host.TextAt(25, 43, 24), "Hot ARC is FOO.ZIP      ");
  EXPECT_EQ(host.sound.sounds, 1);  // the beep, always

  // Del must clear the flag, the stored path and the text on the status line, since each is kept
  // separately.
  TestHost off;
  off.WriteFile("FOO.LZH", "x");
  off.Keys("Tab", "Ins", "Del");
  RunProgram(off);
  EXPECT_FALSE(off.session.config.Get(cfg::kHotArchiveOn));
  EXPECT_EQ(off.session.config.Get(cfg::kHotArchivePath), "");
  EXPECT_EQ(off.TextAt(25, 43, 24), std::string(24, ' '));

  // Ins on a file that is no archive changes nothing and does not beep.
  TestHost plain;
  plain.WriteFile("NOTE.TXT", "x");
  plain.Keys("Tab", "Ins");
  RunProgram(plain);
  EXPECT_FALSE(plain.session.config.Get(cfg::kHotArchiveOn));
  EXPECT_EQ(plain.sound.sounds, 0);
}

TEST(Masks, StarAndCtrlXGoBackToAllFiles) {
  for (const char* k : {"*", "Ctrl-X"}) {
    TestHost host;
    host.WriteFile("A.PAS", "x");
    host.WriteFile("B.TXT", "x");
    ConfigRecord& c = host.session.config;
    // Mask 1 starts inactive and mask 2 active, so the window opens on A.PAS alone; a count of 2
    // after the key shows that the list was read again.
    c.SetMask(cfg::kLeftMasks, 1, {"*.*", false});
    c.SetMask(cfg::kLeftMasks, 2, {"*.PAS", true});
    c.Set(cfg::kLeftMask, "*.PAS");
    host.Keys(k);
    RunProgram(host);
    const Session& s = host.session;
    EXPECT_EQ(s.left.Count(), 2) << k;
    EXPECT_EQ(s.left.MaskAt(1), (MaskEntry{"*.*", true})) << k;
    EXPECT_FALSE(s.left.MaskAt(2).active) << k;
    EXPECT_EQ(s.left.Path(), "C:\\*.*") << k;
    // The two keys differ here: * activates the all-files entry but keeps *.PAS as the window's
    // mask, while Ctrl-X resets that as well.
    EXPECT_EQ(s.left.Mask(), std::string(k) == "*" ? "*.PAS" : "*.*") << k;
  }
}

TEST(TaggedOnlyView, ShowsTheTaggedFilesAndGivesTheWholeListBack) {
  TestHost host;
  MakeNumberedFiles(host, 6);
  // Space tags and steps down: Down reaches 2, Space tags it and goes to 3, two Downs reach 5,
  // Space tags it and goes to 6. The view therefore holds F002 and F005.
  host.Keys("Down", "Space", "Down", "Down", "Space", "Alt-T");
  RunProgram(host);
  EXPECT_TRUE(host.session.loop.taggedOnly.on);
  EXPECT_EQ(host.session.left.Count(), 2);
  EXPECT_EQ(LeftRow(host, 1), NumberedRow(2));
  EXPECT_EQ(LeftRow(host, 2), NumberedRow(5));
  EXPECT_EQ(host.TextAt(6, 5, 34), std::string(33, ' ') + "│");
  EXPECT_EQ(host.session.win.cursor, 1);

  // A tag dropped inside the view comes back when the view is left.
  TestHost back;
  MakeNumberedFiles(back, 6);
  // The Space after the first Alt-T falls on F002, the first row of the view, and drops its tag;
  // the second Alt-T leaves the view.
  back.Keys("Down", "Space", "Down", "Down", "Space", "Alt-T", "Space", "Alt-T");
  RunProgram(back);
  EXPECT_FALSE(back.session.loop.taggedOnly.on);
  EXPECT_EQ(back.session.left.Count(), 6);
  EXPECT_EQ(back.session.win.taggedCount, 2);
  // File n has 10 × n bytes, so F002 and F005 give 20 + 50 = 70.
  EXPECT_EQ(back.session.win.taggedBytes, 70u);
  EXPECT_EQ(back.session.win.cursor, 6);  // where it was when the view began
  EXPECT_EQ(back.TextAt(5, 4, 1), "♦");
  EXPECT_EQ(back.TextAt(8, 4, 1), "♦");
}

TEST(TaggedOnlyView, WithEveryTagDroppedOnlyCtrlULeavesIt) {
  TestHost host;
  MakeNumberedFiles(host, 4);
  // The second Space drops the single tag inside the view. With nothing tagged, Alt-T neither
  // leaves a view, as here, nor starts one, as in the last case below.
  host.Keys("Space", "Alt-T", "Space", "Alt-T");
  RunProgram(host);
  EXPECT_TRUE(host.session.loop.taggedOnly.on);
  EXPECT_EQ(host.session.left.Count(), 1);

  TestHost out;
  MakeNumberedFiles(out, 4);
  out.Keys("Space", "Alt-T", "Space", "Alt-T", "Ctrl-U");
  RunProgram(out);
  EXPECT_FALSE(out.session.loop.taggedOnly.on);
  EXPECT_EQ(out.session.left.Count(), 4);
  EXPECT_EQ(out.session.win.taggedCount, 0);

  TestHost none;
  MakeNumberedFiles(none, 4);
  none.Keys("Alt-T");
  RunProgram(none);
  EXPECT_FALSE(none.session.loop.taggedOnly.on);
}

TEST(TaggedOnlyView, IgnoresFunctionKeysMenuKeysAndWindowChanges) {
  TestHost host;
  TwoDirectories(host);
  host.WriteFile("ONE/SETUP.EXE", "x");
  // SETUP.EXE under the cursor in the view: F8 would list both windows again (ending the view).
  host.Keys("Space", "Space", "Alt-T");
  // Keys appends to the queue, so these follow Alt-T in order. The checks on the active window,
  // path, count and cursor would each catch a key that got through.
  for (const char* k : {"F1", "F4", "F8", "F10", "/", "\\", "Tab", "Left", "Right", "F3", "F5"}) host.Keys(k);
  RunProgram(host, {"C:\\ONE", "C:\\TWO"});
  const Session& s = host.session;
  EXPECT_TRUE(s.loop.taggedOnly.on);
  EXPECT_EQ(s.win.active, Side::Left);
  EXPECT_EQ(s.left.Path(), "C:\\ONE\\*.*");
  EXPECT_EQ(s.left.Count(), 2);
  EXPECT_EQ(s.win.cursor, 1);
}

TEST(Status, AnEmptyWindowShowsTheNoFilesRowAndZeroFiles) {
  TestHost host;
  host.MakeDir("EMPTY");
  RunProgram(host, {"C:\\EMPTY", "C:\\EMPTY"});
  // The LEFT window is current and shows the text in its cursor bar; the RIGHT one shows it
  // between the blocks of a waiting cursor.
  EXPECT_EQ(host.TextAt(4, 5, 34), "   No files in this directory.   │");
  EXPECT_EQ(host.AttrAt(4, 6), kLeftBar);
  EXPECT_EQ(host.TextAt(20, 3, 25), "Total Files  =          0");
  EXPECT_EQ(host.TextAt(20, 43, 25), "Total Files  =          0");
  EXPECT_EQ(host.TextAt(4, 44, 33), "█  No files in this directory.  █");
  EXPECT_EQ(host.TextAt(24, 3, 25), "File Time    =           ");
}

TEST(Status, AnOutOfRangeSystemShowsPkzipAndBecomesOne) {
  TestHost host;
  // Both numbers are out of range. They must be corrected in the configuration itself and not just
  // on the screen, so the stored values are checked after the run.
  host.session.config.Set(cfg::kHotSystem, 9);
  host.session.config.Set(cfg::kConversionTarget, 7);
  RunProgram(host);
  EXPECT_EQ(host.TextAt(23, 43, 26), "PKZIP is active           ");
  EXPECT_EQ(host.session.config.Get(cfg::kHotSystem), 1);
  EXPECT_EQ(host.TextAt(24, 43, 30), "Convert to ZIP                ");
  EXPECT_EQ(host.session.config.Get(cfg::kConversionTarget), 1);
}

TEST(Status, BytesFreeIsTheFreeSpaceOfTheRightDrive) {
  TestHost host;
  host.WriteFile("WORK/A.TXT", "a");
  RunProgram(host, {"C:\\WORK"});
  std::string line = host.TextAt(21, 43, 27);
  // An ASSERT, because stoll below throws if no digits follow the label.
  ASSERT_EQ(line.substr(0, 13), "Bytes free = ");
  std::string digits;  // left-aligned, with commas below ten digits
  for (char c : line.substr(13))
    if (c != ',' && c != ' ') digits += c;
  int64_t shown = std::stoll(digits);
  int64_t now = host.dos->DiskFree(2);
  EXPECT_GT(shown, 0);
  // The tolerance is 2^28 = 268,435,456 bytes either way.
  EXPECT_LT(std::llabs(now - shown), int64_t{1} << 28);  // other tests write to the same disk
}

TEST(Status, TheClockLineNamesTheDayAndFitsTheLongestName) {
  TestHost host;
  // The last field is the weekday counted from Sunday as 0, so 3 is Wednesday. The line takes 6 +
  // 1 + 9 + 1 + 8 = 25 columns, and the hour after midnight shows as 00, not 12.
  host.clock.now = {2026, 12, 23, 0, 30, 0, 3};  // Wednesday, half past midnight
  host.Keys("Down");
  RunProgram(host);
  EXPECT_EQ(host.TextAt(25, 3, 25), "00:30a Wednesday 12-23-26");
}

TEST(Mouse, ButtonCodesTagMoveAndEnd) {
  TestHost host;
  MakeNumberedFiles(host, 20);
  // Screen row 4 is window row 1, where the cursor already stands.
  host.keyboard.PushMouse(key::kMouseShiftLeft, 10, 4);  // tags like Space
  host.keyboard.PushMouse(key::kMouseCtrlRight, 10, 4);  // End
  RunProgram(host);
  EXPECT_EQ(host.session.win.taggedCount, 1);
  EXPECT_EQ(host.session.win.cursor, 20);

  TestHost home;
  MakeNumberedFiles(home, 20);
  // End puts the cursor on 20 first, so that reaching 1 is the work of the mouse code.
  home.Keys("End");
  home.keyboard.PushMouse(key::kMouseCtrlLeft, 10, 4);  // Home
  RunProgram(home);
  EXPECT_EQ(home.session.win.cursor, 1);

  TestHost out;
  out.keyboard.Push(0xE900);  // the driver's exit code: the program ends without asking
  out.Keys("Enter");
  auto r = RunProgram(out);
  // ended tells a program that quit by itself from one that stopped because the queued keys ran
  // out.
  EXPECT_TRUE(r.ended);
}

TEST(TemporaryTags, AnArchiveCommandOnNothingTaggedLeavesNothingTagged) {
  for (const char* k : {"F9", "Ctrl-F9", "Alt-S", "Alt-F10"}) {
    TestHost host;
    host.WriteFile("A.ZIP", "a");
    host.WriteFile("B.TXT", "b");
    // A command given with nothing tagged may tag the cursor file for its own use. Cancelling must
    // take that tag and its flag away again, or the next command would work on a file the user
    // never chose.
    host.Keys(k, "Esc");  // the command's first question (name or menu) cancelled
    RunProgram(host);
    EXPECT_EQ(host.session.win.taggedCount, 0) << k;
    EXPECT_FALSE(host.session.loop.temporaryTag) << k;
  }
}

TEST(Quit, AltXEndsAtOnceAndEscAsksFirst) {
  TestHost host;
  MakeNumberedFiles(host, 3);
  // n refuses the question of Esc, and Down shows the loop still takes keys. Alt-X then quits with
  // no question, and Enter answers the farewell's wait for a key.
  host.Keys("Esc", "n", "Down", "Alt-X", "Enter");
  auto r = RunProgram(host);
  EXPECT_TRUE(r.ended);
  EXPECT_EQ(r.exitCode, 0);
}

}  // namespace
}  // namespace pl
