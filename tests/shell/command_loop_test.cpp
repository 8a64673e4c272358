// Scenario tests of the main screen's command loop: cursor keys, pages, scrolling, the speed search
// and tags. R = 15 (25 lines): window rows are screen rows 4..18.
#include <gtest/gtest.h>

#include <string>

#include "support/file_fixtures.h"
#include "support/run_program.h"

namespace pl {
namespace {

using test::kLeftBar;
using test::kLeftText;
using test::kRightBar;
using test::LeftBarRow;
using test::LeftRow;
using test::MakeNumberedFiles;
using test::NumberedRow;
using test::RightRow;
using test::RunProgram;
using test::TestHost;


// Plays key sequences through the whole program on a fake host, then checks both the session's
// state and the cells on the screen. Files, settings and keys have to be in place before
// RunProgram, which works through the queued keys; each host is run once. Cursor positions count
// entries from 1, while LeftBarRow and LeftRow count rows within the window, so window row 1 is
// screen row 4. Pages start at entries 1, 16, 31 and so on, until single-line scrolling shifts
// them.
TEST(CursorKeys, DownOnTheLastEntryGoesToTheFirstRowOfThePageWithoutScrolling) {
  TestHost host;
  MakeNumberedFiles(host, 20);
  host.Keys("End", "Down");
  RunProgram(host);
  // With 15 rows to a page the last page starts at 16, so Down on entry 20 wraps to 16 and not to
  // entry 1.
  EXPECT_EQ(host.session.win.cursor, 16);
  EXPECT_EQ(LeftBarRow(host), 1);
  EXPECT_EQ(LeftRow(host, 1), NumberedRow(16));
  EXPECT_EQ(LeftRow(host, 5), NumberedRow(20));

  TestHost few;
  MakeNumberedFiles(few, 3);
  few.Keys("Down", "Down", "Down");
  RunProgram(few);
  // Three entries make a single page that starts at 1, so the cursor goes 1, 2, 3 and back to 1.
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
  // Rows 3 to 20 take in both frame lines and the indicator line below, so a stray redraw there
  // would show as well.
  for (int row = 3; row <= 20; ++row) EXPECT_EQ(after.RowText(row), before.RowText(row)) << "row " << row;
}

TEST(CursorKeys, LeavingThePageScrollsTheRowsByOneLine) {
  TestHost host;
  MakeNumberedFiles(host, 20);
  // Fourteen Downs reach row 15; the fifteenth has no row left and scrolls, so entries 2 to 16 are
  // shown and the window no longer starts on a page boundary.
  for (int i = 0; i < 15; ++i) host.Keys("Down");
  RunProgram(host);
  EXPECT_EQ(host.session.win.cursor, 16);
  EXPECT_EQ(host.session.win.cursorRow, 15);
  for (int row = 1; row <= 15; ++row) EXPECT_EQ(LeftRow(host, row), NumberedRow(row + 1)) << "row " << row;
  EXPECT_EQ(LeftBarRow(host), 15);
  // Entry 15 held the bar before the scroll and is now in window row 14, which is screen row 17.
  EXPECT_EQ(host.AttrAt(17, 6), kLeftText);  // the row the bar left, in the window's colour

  // Back up past the top row: the rows move down again.
  TestHost up;
  MakeNumberedFiles(up, 20);
  for (int i = 0; i < 15; ++i) up.Keys("Down");
  // From entry 16 fourteen Ups bring the bar to row 1 on entry 2; only the fifteenth scrolls the
  // rows down.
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
  // Sixteen Downs end on entry 17, two past the page, so the window scrolls twice and starts at
  // entry 3. The frame column must survive both scrolls.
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
  // The names are in listing order, so the expected cursor is the place in this array. None begins
  // with 2 or 8, the two digits that move the cursor instead.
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
    // End puts the cursor on entry 8 first, so that even a find on entry 1 is a visible move. No
    // name begins with a point, so "Keypad." leaves the cursor there and the buffer empty.
    host.Keys("End", c.key);
    RunProgram(host);
    EXPECT_EQ(host.session.win.cursor, c.cursor) << c.key;
    EXPECT_EQ(host.session.loop.speedSearch, c.buffer) << c.key;
  }
}

TEST(Tags, EqualsPlusAndGreyPlusToggleLikeSpace) {
  TestHost host;
  MakeNumberedFiles(host, 5);
  // The first three keys tag entries 1 to 3 and move on to 4; Up returns to 3, and the last "="
  // untags it and moves to 4 again.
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
  // 1000 + 24 gives 1,024, which checks the sum and the thousands separator together.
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
  // End leaves only entries 16 to 20 on screen, so Ctrl-T also has to tag the 15 entries that are
  // not shown.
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
  // The search text grows with each key: F and F0 both match entry 1, and F03 first matches entry
  // 30. That is the last row of the page from 16 to 30.
  host.Keys("Space", "f", "0", "3");
  RunProgram(host);
  EXPECT_EQ(host.session.win.cursor, 30);  // F030 is the first name that begins with F03
  EXPECT_EQ(LeftBarRow(host), 15);
  EXPECT_EQ(LeftRow(host, 1), NumberedRow(16));
  EXPECT_EQ(host.session.win.taggedCount, 1);  // the search lists the page without untagging
  // " F03 " on the bottom frame line from window column 2, yellow on the frame's background.
  EXPECT_EQ(host.TextAt(19, 5, 12), " F03 ═══════");
  EXPECT_EQ(host.AttrAt(19, 5), 0x7E);
  // The text with its two blanks fills columns 5 to 9, so column 10 is the first cell back in the
  // frame's colour.
  EXPECT_EQ(host.AttrAt(19, 10), 0x70);
}

TEST(SpeedSearch, ALetterNoNameStartsWithBeepsOnlyWithBeepsOn) {
  for (bool beeps : {true, false}) {
    TestHost host;
    MakeNumberedFiles(host, 5);
    host.session.config.Set(cfg::kBeeps, beeps);
    // Down first moves to entry 2, so landing on 1 shows that the search starts from the top and
    // not from the cursor. "FQ" matches nothing, so the Q is dropped from the text.
    host.Keys("Down", "f", "q");
    RunProgram(host);
    EXPECT_EQ(host.session.win.cursor, 1) << beeps;  // "f" found F001; "q" changed nothing
    EXPECT_EQ(host.session.loop.speedSearch, "F") << beeps;
    EXPECT_EQ(host.sound.sounds, beeps ? 1 : 0);
    // Without beeps the list of tones has no first element to read.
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
  // F02 had found entry 20, and Down goes on from there to 21.
  EXPECT_EQ(cleared.session.win.cursor, 21);
  EXPECT_EQ(cleared.TextAt(19, 5, 12), "════════════");
}

TEST(Pages, PageKeysHomeAndEnd) {
  // Forty entries make pages from 1, 16 and 31, the last with ten rows, hence bar row 10 after
  // End. The page keys keep the bar's row: from entry 3, PgDn goes to 3 + 15 = 18, still in row 3.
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
  // The arrow goes by the cursor plus a page, so the single entry left below, 31, does not bring
  // it up.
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
  // An ASSERT, because the numbers below rest on it: pages of 33 start at 1 and 34, so entry 66 is
  // in the last row, screen row 33 + 3 = 36.
  ASSERT_EQ(host.session.rowsPerWindow, 33);
  EXPECT_EQ(LeftRow(host, 1), NumberedRow(34));
  EXPECT_EQ(LeftRow(host, 33), NumberedRow(66));
  EXPECT_EQ(LeftBarRow(host), 0);  // the bar is below row 15 here
  EXPECT_EQ(host.AttrAt(36, 6), kLeftBar);
  EXPECT_EQ(host.TextAt(3, 1, 1), "↑");
  EXPECT_EQ(host.TextAt(37, 1, 1), " ");  // 66 + 33 is beyond the 70 entries
}

}  // namespace
}  // namespace pl
