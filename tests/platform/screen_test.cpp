/*
 * Checks the text grid without a terminal: writing, scrolling and clearing inside a window, and
 * framed windows that cover the grid and give it back. Window and cell positions are absolute and
 * count from 1, while GotoXY, WhereX and WhereY count from the window's corner.
 */
#include "platform/term/screen.h"

#include <gtest/gtest.h>

#include "platform/ui/frames.h"
#include "support/screen_text.h"

namespace pl {
namespace {

using test::RowText;
using test::TextAt;

TEST(Screen, TeletypeWrapsAndScrollsInsideTheWindow) {
  Screen s(25);
  s.SetWindow(11, 5, 15, 6);  // 5 columns, 2 rows
  s.SetTextAttr(0x1F);
  s.Write("abcdefgh");
  EXPECT_EQ(TextAt(s, 5, 11, 5), "abcde");
  EXPECT_EQ(TextAt(s, 6, 11, 5), "fgh  ");
  s.Write("ij\r\nklm");  // "ij" fills row 6, the wrap scrolls the window, CR LF scrolls again
  EXPECT_EQ(TextAt(s, 5, 11, 5), "     ");
  EXPECT_EQ(TextAt(s, 6, 11, 5), "klm  ");
  EXPECT_EQ(s.At(6, 11).attr, 0x1F);
  EXPECT_EQ(s.At(5, 10).ch, ' ');  // nothing outside the window moved
  EXPECT_EQ(s.At(7, 11).attr, 0x07);
  // "klm" fills columns 1 to 3 of the window, so the cursor is at 4, which is column 14 of the
  // screen.
  EXPECT_EQ(s.WhereX(), 4);
  EXPECT_EQ(s.WhereY(), 2);
}

TEST(Screen, ScrollingByOneLineBothWays) {
  Screen s(25);
  for (int r = 1; r <= 4; ++r) s.FastWrite(std::string(1, static_cast<char>('0' + r)), r, 1, 0x07);
  s.SetWindow(1, 1, 80, 4);
  s.ScrollWindowUp();
  EXPECT_EQ(TextAt(s, 1, 1, 1) + TextAt(s, 2, 1, 1) + TextAt(s, 3, 1, 1) + TextAt(s, 4, 1, 1), "234 ");
  // From "234 " the first step gives " 234" and the second "  23"; the 4 falls off the bottom and
  // is lost.
  s.ScrollWindowDown();
  s.ScrollWindowDown();
  EXPECT_EQ(TextAt(s, 1, 1, 1) + TextAt(s, 2, 1, 1) + TextAt(s, 3, 1, 1) + TextAt(s, 4, 1, 1), "  23");
}

TEST(Screen, FastWriteClipsAtColumn80AndKeepsControlGlyphs) {
  Screen s(25);
  // Columns 78 to 80 take the two glyphs and the x; y and z are dropped and do not wrap to row 4.
  s.FastWrite("\x04\x18xyz", 3, 78, 0x0E);
  EXPECT_EQ(TextAt(s, 3, 77, 4), " ♦↑x");
  EXPECT_EQ(s.At(4, 1).ch, ' ');
}

TEST(Screen, ClrEolAndGotoXYStayInsideTheWindow) {
  Screen s(25);
  s.FastWrite(std::string(80, '#'), 2, 1, 0x07);
  s.SetWindow(10, 2, 20, 3);
  s.GotoXY(5, 1);
  s.ClrEol();
  EXPECT_EQ(TextAt(s, 2, 9, 14), "#####       ##");  // columns 14..20 cleared
  s.GotoXY(12, 1);                                   // outside: ignored
  EXPECT_EQ(s.WhereX(), 5);
}

TEST(Frames, StackedWindowsRemovedInReverseOrderRestoreTheScreen) {
  Screen s(25);
  // Each row gets its own letter and attribute, so a row restored in the wrong place shows up.
  for (int r = 1; r <= 25; ++r)
    s.FastWrite(std::string(80, static_cast<char>('A' + r % 26)), r, 1, static_cast<uint8_t>(r));
  s.SetWindow(5, 5, 30, 10);
  s.SetTextAttr(0x3C);
  const ScreenSnapshot before = s.SaveAll();
  {
    FramedWindow a(s, {{3, 3, 38, 19}, kMixedFrame, 0x70, 0x71, 0x72, " One "});
    FramedWindow b(s, {{20, 4, 60, 12}, kDoubleFrame, 0x1F, 0x1F, 0x1E, " Two "});
    FramedWindow c(s, {{10, 8, 40, 14}, kSingleFrame, 0x4F, 0x4F, 0x4F, ""});
    ASSERT_TRUE(a.Open());
    ASSERT_TRUE(b.Open());
    ASSERT_TRUE(c.Open());
    EXPECT_EQ(TextAt(s, 4, 20, 5), "╔════");
    EXPECT_EQ(TextAt(s, 8, 10, 3), "┌──");
    // c lies over parts of both a and b, so the newest window has to go first.
    c.Close();
    b.Close();
    a.Close();
  }
  const ScreenSnapshot after = s.SaveAll();
  EXPECT_EQ(after.cells, before.cells);
  EXPECT_EQ(after.window, before.window);
  EXPECT_EQ(after.textAttr, before.textAttr);
}

TEST(Frames, HeaderCentredOnTheTopLineAndInsideActive) {
  Screen s(25);
  FramedWindow w(s, {{20, 4, 60, 12}, kDoubleFrame, 0x4F, 0x4E, 0x4D, " Critical Error "});
  ASSERT_TRUE(w.Open());
  // 39 columns inside, a 16-character header: 11 columns before it.
  EXPECT_EQ(TextAt(s, 4, 20, 41), "╔═══════════ Critical Error ════════════╗");
  // The corner is column 20 and 11 line characters follow, so the header starts at column 32.
  EXPECT_EQ(s.At(4, 32).attr, 0x4D);
  EXPECT_EQ(s.At(4, 21).attr, 0x4E);
  EXPECT_EQ(s.Window(), (Rect{21, 5, 59, 11}));
  EXPECT_EQ(s.TextAttr(), 0x4F);
  EXPECT_EQ(s.At(5, 21).attr, 0x4F);
  // Position 2 counts the corner as 1, which puts "xyz" at columns 21 to 23 of the bottom line.
  w.WriteOnFrame(false, 2, "xyz", 0x0E);
  EXPECT_EQ(TextAt(s, 12, 20, 5), "╚xyz═");
}

TEST(Frames, WindowThatDoesNotFitIsRefused) {
  Screen s(25);
  // Row 40 is beyond the 25 rows, and a refused window must leave the grid untouched.
  FramedWindow w(s, {{3, 3, 38, 40}, kSingleFrame, 0x07, 0x07, 0x07, ""});
  EXPECT_FALSE(w.Open());
  EXPECT_EQ(s.At(3, 3).ch, ' ');
}

}  // namespace
}  // namespace pl
