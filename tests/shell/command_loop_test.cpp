// Scenario tests of the main screen's command loop: cursor keys, pages, scrolling, the speed search,
// tags, switching and swapping the windows. R = 15 (25 lines): window rows are screen rows 4..18.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/messages.h"
#include "support/file_fixtures.h"
#include "support/run_program.h"

namespace pl {
namespace {

using test::LeftRow;
using test::MakeNumberedFiles;
using test::NumberedRow;
using test::RightRow;
using test::RunProgram;
using test::TestHost;

constexpr uint8_t kLeftBar = 0x1F;   // colour 7
constexpr uint8_t kLeftText = 0x70;  // colour 3
constexpr uint8_t kRightBar = 0x4F;  // colour 11

// The window row that carries the LEFT cursor bar (0 when none does).
int LeftBarRow(const TestHost& host) {
  for (int row = 1; row <= 15; ++row)
    if (host.AttrAt(3 + row, 6) == kLeftBar) return row;
  return 0;
}

TEST(CursorKeys, DownOnTheLastEntryGoesToTheFirstRowOfThePageWithoutScrolling) {
  TestHost host;
  MakeNumberedFiles(host, 20);
  host.Keys("End", "Down");
  RunProgram(host);
  EXPECT_EQ(host.session.win.cursor, 16);
  EXPECT_EQ(LeftBarRow(host), 1);
  EXPECT_EQ(LeftRow(host, 1), NumberedRow(16));
  EXPECT_EQ(LeftRow(host, 5), NumberedRow(20));

  TestHost few;
  MakeNumberedFiles(few, 3);
  few.Keys("Down", "Down", "Down");
  RunProgram(few);
  EXPECT_EQ(few.session.win.cursor, 1);
  EXPECT_EQ(LeftBarRow(few), 1);
}

TEST(CursorKeys, UpOnTheFirstEntryChangesNothing) {
  TestHost before, after;
  MakeNumberedFiles(before, 20);
  MakeNumberedFiles(after, 20);
  after.Keys("Up", "Up");
  RunProgram(before);
  RunProgram(after);
  EXPECT_EQ(after.session.win.cursor, 1);
  for (int row = 3; row <= 20; ++row) EXPECT_EQ(after.RowText(row), before.RowText(row)) << "row " << row;
}

TEST(CursorKeys, LeavingThePageScrollsTheRowsByOneLine) {
  TestHost host;
  MakeNumberedFiles(host, 20);
  for (int i = 0; i < 15; ++i) host.Keys("Down");
  RunProgram(host);
  EXPECT_EQ(host.session.win.cursor, 16);
  EXPECT_EQ(host.session.win.cursorRow, 15);
  for (int row = 1; row <= 15; ++row) EXPECT_EQ(LeftRow(host, row), NumberedRow(row + 1)) << "row " << row;
  EXPECT_EQ(LeftBarRow(host), 15);
  EXPECT_EQ(host.AttrAt(17, 6), kLeftText);  // the row the bar left, in the window's colour

  // Back up past the top row: the rows move down again.
  TestHost up;
  MakeNumberedFiles(up, 20);
  for (int i = 0; i < 15; ++i) up.Keys("Down");
  for (int i = 0; i < 15; ++i) up.Keys("Up");
  RunProgram(up);
  EXPECT_EQ(up.session.win.cursor, 1);
  for (int row = 1; row <= 15; ++row) EXPECT_EQ(LeftRow(up, row), NumberedRow(row)) << "row " << row;
  EXPECT_EQ(LeftBarRow(up), 1);
}

TEST(CursorKeys, ScrollingTheRightWindowKeepsItsFrame) {
  TestHost host;
  MakeNumberedFiles(host, 20);
  host.Keys("Tab");
  for (int i = 0; i < 16; ++i) host.Keys("Down");
  RunProgram(host);
  EXPECT_EQ(host.session.win.cursor, 17);
  EXPECT_EQ(RightRow(host, 15), NumberedRow(17));
  EXPECT_EQ(host.AttrAt(18, 45), kRightBar);
  for (int row = 4; row <= 18; ++row) EXPECT_EQ(host.TextAt(row, 78, 1), "│") << "row " << row;
  EXPECT_EQ(RightRow(host, 1), NumberedRow(3));
}

TEST(CursorKeys, KeypadEightAndTwoMoveWithNumLockWhileTheOtherDigitsSearch) {
  {
    TestHost host;
    MakeNumberedFiles(host, 5);
    host.Keys("Keypad2", "Keypad2", "Keypad8");
    RunProgram(host);
    EXPECT_EQ(host.session.win.cursor, 2);
    EXPECT_EQ(host.session.loop.speedSearch, "");
  }
  const char* names[] = {"0A.TXT", "1A.TXT", "3A.TXT", "4A.TXT", "6A.TXT", "7A.TXT", "9A.TXT", "ZZ.TXT"};
  struct Case {
    const char* key;
    int cursor;
    const char* buffer;
  } cases[] = {{"Keypad1", 2, "1"}, {"Keypad3", 3, "3"}, {"Keypad4", 4, "4"}, {"Keypad6", 5, "6"},
               {"Keypad7", 6, "7"}, {"Keypad9", 7, "9"}, {"Keypad0", 1, "0"}, {"Keypad.", 8, ""}};
  for (const auto& c : cases) {
    TestHost host;
    for (const char* n : names) host.WriteFile(n, "x");
    host.Keys("End", c.key);
    RunProgram(host);
    EXPECT_EQ(host.session.win.cursor, c.cursor) << c.key;
    EXPECT_EQ(host.session.loop.speedSearch, c.buffer) << c.key;
  }
}

TEST(Tags, EqualsPlusAndGreyPlusToggleLikeSpace) {
  TestHost host;
  MakeNumberedFiles(host, 5);
  host.Keys("=", "+", "Grey+", "Up", "=");
  RunProgram(host);
  const auto& tags = host.session.win.tagArray;
  EXPECT_EQ(tags[0], 1);
  EXPECT_EQ(tags[1], 1);
  EXPECT_EQ(tags[2], 0);
  EXPECT_EQ(host.session.win.taggedCount, 2);
  EXPECT_EQ(host.session.win.cursor, 4);
  EXPECT_EQ(host.TextAt(4, 4, 1), "♦");
  EXPECT_EQ(host.AttrAt(4, 4), 0x71);  // colour 0
  EXPECT_EQ(host.TextAt(6, 4, 1), " ");
  EXPECT_EQ(host.AttrAt(6, 4), kLeftText);
}

TEST(Tags, GreyMinusUntagsOnlyATaggedEntry) {
  TestHost host;
  MakeNumberedFiles(host, 5);
  host.Keys("Space", "Up", "Grey-", "Grey-");
  RunProgram(host);
  EXPECT_EQ(host.session.win.taggedCount, 0);
  // The first grey minus untagged entry 1 and moved down; the second found nothing to untag.
  EXPECT_EQ(host.session.win.cursor, 2);
}

TEST(Tags, TaggingAThousandAndTwentyFourBytesShowsTwoAnd1024) {
  TestHost host;
  host.WriteFile("A.TXT", std::string(1000, 'a'));
  host.WriteFile("B.TXT", std::string(24, 'b'));
  host.Keys("Space", "Space");
  RunProgram(host);
  EXPECT_EQ(host.TextAt(22, 3, 25), "Files Tagged =          2");
  EXPECT_EQ(host.TextAt(23, 3, 25), "Bytes Tagged =      1,024");
  EXPECT_EQ(host.AttrAt(23, 20), 0x0E);
}

TEST(Tags, TheRightWindowTakesNoTags) {
  TestHost host;
  MakeNumberedFiles(host, 5);
  host.Keys("Tab", "Space", "=", "Grey-");
  RunProgram(host);
  EXPECT_EQ(host.session.win.taggedCount, 0);
  EXPECT_EQ(host.session.win.cursor, 1);  // nothing moves either
}

TEST(Tags, CtrlTTagsAllCtrlUUntagsAll) {
  TestHost host;
  MakeNumberedFiles(host, 20);
  host.Keys("End", "Ctrl-T");
  RunProgram(host);
  EXPECT_EQ(host.session.win.taggedCount, 20);
  EXPECT_EQ(host.TextAt(22, 3, 25), "Files Tagged =         20");
  EXPECT_EQ(host.TextAt(23, 3, 25), "Bytes Tagged =      2,100");
  // Page 2 shows five entries: their rows are marked, the empty rows below them are not.
  EXPECT_EQ(host.TextAt(8, 4, 1), "♦");
  EXPECT_EQ(host.TextAt(9, 4, 1), " ");

  TestHost again;
  MakeNumberedFiles(again, 20);
  again.Keys("Ctrl-T", "Ctrl-U");
  RunProgram(again);
  EXPECT_EQ(again.session.win.taggedCount, 0);
  EXPECT_EQ(again.TextAt(22, 3, 25), "Files Tagged =          0");
  EXPECT_EQ(again.TextAt(4, 4, 1), " ");
}

TEST(SpeedSearch, JumpsToTheFirstMatchKeepingTagsAndShowsItsText) {
  TestHost host;
  MakeNumberedFiles(host, 40);
  host.Keys("Space", "f", "0", "3");
  RunProgram(host);
  EXPECT_EQ(host.session.win.cursor, 30);  // F030 is the first name that begins with F03
  EXPECT_EQ(LeftBarRow(host), 15);
  EXPECT_EQ(LeftRow(host, 1), NumberedRow(16));
  EXPECT_EQ(host.session.win.taggedCount, 1);  // the search lists the page without untagging
  // " F03 " on the bottom frame line from window column 2, yellow on the frame's background.
  EXPECT_EQ(host.TextAt(19, 5, 12), " F03 ═══════");
  EXPECT_EQ(host.AttrAt(19, 5), 0x7E);
  EXPECT_EQ(host.AttrAt(19, 10), 0x70);
}

TEST(SpeedSearch, ALetterNoNameStartsWithBeepsOnlyWithBeepsOn) {
  for (bool beeps : {true, false}) {
    TestHost host;
    MakeNumberedFiles(host, 5);
    host.session.config.Set(cfg::kBeeps, beeps);
    host.Keys("Down", "f", "q");
    RunProgram(host);
    EXPECT_EQ(host.session.win.cursor, 1) << beeps;  // "f" found F001; "q" changed nothing
    EXPECT_EQ(host.session.loop.speedSearch, "F") << beeps;
    EXPECT_EQ(host.sound.sounds, beeps ? 1 : 0);
    if (beeps) {
      EXPECT_EQ(host.sound.tones[0].hz, 800);
    }
  }
}

TEST(SpeedSearch, BackspaceShortensTheTextAndACursorKeyClearsIt) {
  TestHost host;
  MakeNumberedFiles(host, 40);
  host.Keys("f", "0", "2", "Backspace");
  RunProgram(host);
  EXPECT_EQ(host.session.loop.speedSearch, "F0");
  EXPECT_EQ(host.TextAt(19, 5, 12), " F0 ════════");

  TestHost cleared;
  MakeNumberedFiles(cleared, 40);
  cleared.Keys("f", "0", "2", "Down");
  RunProgram(cleared);
  EXPECT_EQ(cleared.session.loop.speedSearch, "");
  EXPECT_EQ(cleared.session.win.cursor, 21);
  EXPECT_EQ(cleared.TextAt(19, 5, 12), "════════════");
}

TEST(Pages, PageKeysHomeAndEnd) {
  struct Case {
    std::vector<const char*> keys;
    int cursor;
    int barRow;
    int firstShown;
  } cases[] = {
      {{"PgDn"}, 16, 1, 16},
      {{"PgDn", "PgDn"}, 31, 1, 31},
      {{"PgDn", "PgDn", "PgDn"}, 31, 1, 31},  // on the last page PgDn does nothing
      {{"PgDn", "Down", "PgUp"}, 2, 2, 1},
      {{"PgUp"}, 1, 1, 1},
      {{"End"}, 40, 10, 31},
      {{"End", "Home"}, 1, 1, 1},
      {{"Down", "Down", "PgDn"}, 18, 3, 16},
  };
  for (const auto& c : cases) {
    TestHost host;
    MakeNumberedFiles(host, 40);
    for (const char* k : c.keys) host.Keys(k);
    RunProgram(host);
    std::string name = c.keys.back();
    EXPECT_EQ(host.session.win.cursor, c.cursor) << name << " after " << c.keys.size() << " keys";
    EXPECT_EQ(LeftBarRow(host), c.barRow) << name;
    EXPECT_EQ(LeftRow(host, 1), NumberedRow(c.firstShown)) << name;
  }
}

TEST(Pages, TheCursorOnThirtyShowsSixteenToThirtyWithArrowsAndIndicator) {
  TestHost host;
  MakeNumberedFiles(host, 31);
  RunProgram(host, {"f030.txt"});
  EXPECT_EQ(host.session.win.cursor, 30);
  for (int row = 1; row <= 15; ++row) EXPECT_EQ(LeftRow(host, row), NumberedRow(15 + row)) << "row " << row;
  EXPECT_EQ(LeftBarRow(host), 15);
  // " Page 2 " at column 16, its first blank under the end of the speed-search line.
  EXPECT_EQ(host.TextAt(19, 16, 8), "═Page 2 ");
  EXPECT_EQ(host.TextAt(20, 36, 3), " 30");
  EXPECT_EQ(host.TextAt(3, 1, 1), "↑");
  EXPECT_EQ(host.AttrAt(3, 1), 0x0E);
  EXPECT_EQ(host.TextAt(19, 1, 1), " ");  // 30 + 15 is beyond the 31 entries
  EXPECT_EQ(host.AttrAt(19, 1), 0x07);
}

TEST(Pages, ThirtyThreeRowsWithTheCursorOnSixtySixShowThirtyFourToSixtySix) {
  test::TestHostOptions o;
  o.display.type = 3;  // EGA with a terminal of 43 lines
  o.display.terminalLines = 43;
  TestHost host(o);
  host.session.config.Set(cfg::kTallScreen, true);
  MakeNumberedFiles(host, 70);
  RunProgram(host, {"F066.TXT"});
  ASSERT_EQ(host.session.rowsPerWindow, 33);
  EXPECT_EQ(LeftRow(host, 1), NumberedRow(34));
  EXPECT_EQ(LeftRow(host, 33), NumberedRow(66));
  EXPECT_EQ(LeftBarRow(host), 0);  // the bar is below row 15 here
  EXPECT_EQ(host.AttrAt(36, 6), kLeftBar);
  EXPECT_EQ(host.TextAt(3, 1, 1), "↑");
  EXPECT_EQ(host.TextAt(37, 1, 1), " ");  // 66 + 33 is beyond the 70 entries
}

TEST(Windows, TabSwitchesAndMarksTheCursorRowOfTheWindowLeft) {
  TestHost host;
  MakeNumberedFiles(host, 5);
  host.Keys("Down", "Down", "Tab", "Down");
  RunProgram(host);
  EXPECT_EQ(host.session.win.active, Side::Right);
  EXPECT_EQ(host.session.win.cursor, 2);
  EXPECT_EQ(host.AttrAt(5, 45), kRightBar);
  // LEFT row 3 between two blocks, in colour 8.
  EXPECT_EQ(LeftRow(host, 3), "█ F003     TXT 01-05-91        30█");
  EXPECT_EQ(host.AttrAt(6, 5), 0x71);
  EXPECT_EQ(host.TextAt(20, 76, 3), "  2");
  EXPECT_EQ(host.TextAt(20, 36, 3), "  3");  // the LEFT index stays as it was last drawn

  TestHost back;
  MakeNumberedFiles(back, 5);
  back.Keys("Down", "Down", "Tab", "Down", "Left");
  RunProgram(back);
  EXPECT_EQ(back.session.win.active, Side::Left);
  EXPECT_EQ(back.session.win.cursor, 3);
  EXPECT_EQ(LeftBarRow(back), 3);
  EXPECT_EQ(RightRow(back, 2), "█ F002     TXT 01-05-91        20█");
}

TEST(Windows, TheMarkOfARowLongerThanTheWindowKeepsItsLastDigit) {
  TestHost host;
  host.WriteFile("A.TXT", std::string(1234, 'a'));
  host.SetTime("A.TXT", 2026, 12, 20, 9, 5);  // a three-digit year: 35 characters, one cut off
  host.Keys("Tab");
  RunProgram(host);
  EXPECT_EQ(LeftRow(host, 1), "█ A        TXT 12-20-126     1,234");
  EXPECT_EQ(RightRow(host, 1), "  A        TXT 12-20-126     1,234");
  EXPECT_EQ(host.TextAt(4, 78, 1), " ");  // the RIGHT row's last blank, on the frame column
}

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

void TwoDirectories(TestHost& host) {
  host.WriteFile("ONE/A.TXT", "a");
  host.WriteFile("TWO/B.TXT", "bb");
  host.WriteFile("TWO/C.TXT", "cc");
  host.WriteFile("TWO/X.ZIP", "zz");
}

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
  for (const auto& e : s.right.list) EXPECT_EQ(e.tagMark, 0);
  EXPECT_FALSE(s.config.Get(cfg::kHotArchiveOn));
  // The RIGHT window was current and stays current, on its own list (now ONE's).
  EXPECT_EQ(s.win.active, Side::Right);
  EXPECT_EQ(RightRow(host, 1).substr(0, 14), "  A        TXT");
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
  EXPECT_EQ(prev.session.loop.previousPath[0], "C:\\TWO\\*.*");

  TestHost home;
  TwoDirectories(home);
  home.Keys("F4", "Down", "Ctrl-Home");
  RunProgram(home, {"C:\\ONE", "C:\\TWO"});
  EXPECT_EQ(home.session.left.Path(), "C:\\ONE\\*.*");
  EXPECT_EQ(home.session.right.Path(), "C:\\ONE\\*.*");
  EXPECT_EQ(home.session.win.cursor, 1);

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
  EXPECT_EQ(host.session.config.Get(cfg::kHotArchivePath), "C:\\FOO.ZIP");  // PKZIP is in use
  EXPECT_EQ(host.TextAt(25, 43, 24), "Hot ARC is FOO.ZIP      ");
  EXPECT_EQ(host.sound.sounds, 1);  // the beep, always

  TestHost off;
  off.WriteFile("FOO.LZH", "x");
  off.Keys("Tab", "Ins", "Del");
  RunProgram(off);
  EXPECT_FALSE(off.session.config.Get(cfg::kHotArchiveOn));
  EXPECT_EQ(off.session.config.Get(cfg::kHotArchivePath), "");
  EXPECT_EQ(off.TextAt(25, 43, 24), std::string(24, ' '));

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
    EXPECT_EQ(s.left.Mask(), std::string(k) == "*" ? "*.PAS" : "*.*") << k;
  }
}

TEST(TaggedOnlyView, ShowsTheTaggedFilesAndGivesTheWholeListBack) {
  TestHost host;
  MakeNumberedFiles(host, 6);
  host.Keys("Down", "Space", "Down", "Down", "Space", "Alt-T");
  RunProgram(host);
  EXPECT_TRUE(host.session.loop.taggedOnly.on);
  EXPECT_EQ(host.session.left.Count(), 2);
  EXPECT_EQ(LeftRow(host, 1), NumberedRow(2));
  EXPECT_EQ(LeftRow(host, 2), NumberedRow(5));
  EXPECT_EQ(LeftRow(host, 3), std::string(33, ' ') + "│");
  EXPECT_EQ(host.session.win.cursor, 1);

  // A tag dropped inside the view comes back when the view is left.
  TestHost back;
  MakeNumberedFiles(back, 6);
  back.Keys("Down", "Space", "Down", "Down", "Space", "Alt-T", "Space", "Alt-T");
  RunProgram(back);
  EXPECT_FALSE(back.session.loop.taggedOnly.on);
  EXPECT_EQ(back.session.left.Count(), 6);
  EXPECT_EQ(back.session.win.taggedCount, 2);
  EXPECT_EQ(back.session.win.taggedBytes, 70u);
  EXPECT_EQ(back.session.win.cursor, 6);  // where it was when the view began
  EXPECT_EQ(back.TextAt(5, 4, 1), "♦");
  EXPECT_EQ(back.TextAt(8, 4, 1), "♦");
}

TEST(TaggedOnlyView, WithEveryTagDroppedOnlyCtrlULeavesIt) {
  TestHost host;
  MakeNumberedFiles(host, 4);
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
  EXPECT_EQ(LeftRow(host, 1), "   No files in this directory.   │");
  EXPECT_EQ(host.AttrAt(4, 6), kLeftBar);
  EXPECT_EQ(host.TextAt(20, 3, 25), "Total Files  =          0");
  EXPECT_EQ(host.TextAt(20, 43, 25), "Total Files  =          0");
  EXPECT_EQ(host.TextAt(4, 44, 33), "█  No files in this directory.  █");
  EXPECT_EQ(host.TextAt(24, 3, 25), "File Time    =           ");
}

TEST(Status, AnOutOfRangeSystemShowsPkzipAndBecomesOne) {
  TestHost host;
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
  ASSERT_EQ(line.substr(0, 13), "Bytes free = ");
  std::string digits;  // left-aligned, with commas below ten digits
  for (char c : line.substr(13))
    if (c != ',' && c != ' ') digits += c;
  int64_t shown = std::stoll(digits);
  int64_t now = host.dos->DiskFree(2);
  EXPECT_GT(shown, 0);
  EXPECT_LT(std::llabs(now - shown), int64_t{1} << 28);  // other tests write to the same disk
}

TEST(Status, TheClockLineNamesTheDayAndFitsTheLongestName) {
  TestHost host;
  host.clock.now = {2026, 12, 23, 0, 30, 0, 3};  // Wednesday, half past midnight
  host.Keys("Down");
  RunProgram(host);
  EXPECT_EQ(host.TextAt(25, 3, 25), "00:30a Wednesday 12-23-26");
}

TEST(Mouse, ButtonCodesTagMoveAndEnd) {
  TestHost host;
  MakeNumberedFiles(host, 20);
  host.keyboard.PushMouse(key::kMouseShiftLeft, 10, 4);  // tags like Space
  host.keyboard.PushMouse(key::kMouseCtrlRight, 10, 4);  // End
  RunProgram(host);
  EXPECT_EQ(host.session.win.taggedCount, 1);
  EXPECT_EQ(host.session.win.cursor, 20);

  TestHost home;
  MakeNumberedFiles(home, 20);
  home.Keys("End");
  home.keyboard.PushMouse(key::kMouseCtrlLeft, 10, 4);  // Home
  RunProgram(home);
  EXPECT_EQ(home.session.win.cursor, 1);

  TestHost out;
  out.keyboard.Push(0xE900);  // the driver's exit code: the program ends without asking
  out.Keys("Enter");
  auto r = RunProgram(out);
  EXPECT_TRUE(r.ended);
}

TEST(TemporaryTags, AnArchiveCommandOnNothingTaggedLeavesNothingTagged) {
  for (const char* k : {"F9", "Ctrl-F9", "Alt-S", "Alt-F10"}) {
    TestHost host;
    host.WriteFile("A.ZIP", "a");
    host.WriteFile("B.TXT", "b");
    host.Keys(k);
    RunProgram(host);
    EXPECT_EQ(host.session.win.taggedCount, 0) << k;
    EXPECT_FALSE(host.session.loop.temporaryTag) << k;
    EXPECT_FALSE(host.session.loop.perFile) << k;
    EXPECT_FALSE(host.session.loop.wholeDirectory) << k;  // it lasts one command
  }
}

TEST(Quit, AltXEndsAtOnceAndEscAsksFirst) {
  TestHost host;
  MakeNumberedFiles(host, 3);
  host.Keys("Esc", "n", "Down", "Alt-X", "Enter");
  auto r = RunProgram(host);
  EXPECT_TRUE(r.ended);
  EXPECT_EQ(r.exitCode, 0);
}

}  // namespace
}  // namespace pl
