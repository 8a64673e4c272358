// What stays on the screen after the windows change under the cursor (the mark of the other
// window's cursor, the cursor index, tag marks), and what a mouse click on a row does.
#include <gtest/gtest.h>

#include "support/file_fixtures.h"
#include "support/run_program.h"

namespace pl {
namespace {

using test::kLeftBar;
using test::LeftBarRow;
using test::LeftRow;
using test::MakeNumberedFiles;
using test::NumberedRow;
using test::RightRow;
using test::RunProgram;
using test::TestHost;

// The text of a row with the mark of an inactive cursor: blocks at both ends.
std::string Marked(const std::string& row) {
  return "█" + row.substr(1, row.size() - 2) + "█";
}

// The cursor index under the LEFT window (row 20 at 15 rows a window).
std::string LeftCursorIndex(const TestHost& host) {
  return host.TextAt(20, 36, 6);
}

std::string RightCursorIndex(const TestHost& host) {
  return host.TextAt(20, 75, 6);
}

TEST(ScreenMarks, CtrlF5InTheRightWindowRedrawsTheLeftWindowWithoutItsOldMarks) {
  TestHost host;
  MakeNumberedFiles(host, 8);
  host.WriteFile("SUB/X.TXT", "x");
  // F002 tagged, the LEFT cursor on F004; then RIGHT goes to \SUB.
  host.Keys("Down", "Space", "Down", "Down", "Tab", "Ctrl-F5", "\\sub", "Enter");
  ASSERT_FALSE(RunProgram(host).ended);
  const Session& s = host.session;
  ASSERT_EQ(s.win.active, Side::Right);
  EXPECT_EQ(s.right.Path(), "C:\\SUB\\*.*");
  // The LEFT cursor went back to F001, untagged: its mark there and nowhere else.
  EXPECT_EQ(LeftRow(host, 1), Marked(NumberedRow(1)));
  EXPECT_EQ(LeftRow(host, 4), NumberedRow(4));
  EXPECT_EQ(host.TextAt(5, 4, 1), " ");  // no tag mark on F002
  EXPECT_EQ(s.win.taggedCount, 0);
  EXPECT_EQ(LeftCursorIndex(host), "      ");
  EXPECT_EQ(RightCursorIndex(host), "   1  ");
}

TEST(ScreenMarks, TabLeavesNoCursorIndexUnderTheWindowThatWasCurrent) {
  TestHost host;
  MakeNumberedFiles(host, 8);
  host.Keys("Down", "Down", "Down", "Tab");
  ASSERT_FALSE(RunProgram(host).ended);
  EXPECT_EQ(LeftCursorIndex(host), "      ");
  EXPECT_EQ(RightCursorIndex(host), "   1  ");
  EXPECT_EQ(LeftRow(host, 4), Marked(NumberedRow(4)));

  TestHost back;
  MakeNumberedFiles(back, 8);
  back.Keys("Down", "Down", "Down", "Tab", "Down", "Tab");
  ASSERT_FALSE(RunProgram(back).ended);
  EXPECT_EQ(LeftCursorIndex(back), "  4   ");
  EXPECT_EQ(RightCursorIndex(back), "      ");
  EXPECT_EQ(LeftBarRow(back), 4);
}

TEST(MouseInFileWindows, AClickPutsTheCursorOnTheRowClickedADoubleClickOpensIt) {
  TestHost host;
  host.keyboard.mouse = true;
  MakeNumberedFiles(host, 8);
  // LEFT row 6 (screen row 9): the cursor there, nothing run.
  host.keyboard.PushClick(12, 9);
  ASSERT_FALSE(RunProgram(host).ended);
  EXPECT_EQ(host.session.win.cursor, 6);
  EXPECT_EQ(LeftBarRow(host), 6);
  EXPECT_EQ(LeftCursorIndex(host), "  6   ");
  EXPECT_TRUE(host.exec.runs.empty());

  // A double click on row 3 shows that file (and only that one) with the lister.
  TestHost opened;
  opened.keyboard.mouse = true;
  MakeNumberedFiles(opened, 8);
  opened.keyboard.PushDoubleClick(12, 6);
  ASSERT_FALSE(RunProgram(opened).ended);
  ASSERT_EQ(opened.exec.runs.size(), 1u);
  EXPECT_NE(opened.exec.runs[0].Line().find("F003.TXT"), std::string::npos) << opened.exec.runs[0].Line();
  EXPECT_EQ(opened.session.win.cursor, 3);

  // The second press of a double click whose first one went elsewhere (a menu entry that closed
  // under the pointer) opens nothing, even on the cursor row.
  TestHost menu;
  menu.keyboard.mouse = true;
  MakeNumberedFiles(menu, 8);
  menu.keyboard.queue.push_back({key::kMouseLeft, {12, 4}, false, {}, true});
  ASSERT_FALSE(RunProgram(menu).ended);
  EXPECT_TRUE(menu.exec.runs.empty());
  EXPECT_EQ(menu.session.win.cursor, 1);
}

TEST(MouseInFileWindows, AClickInTheOtherWindowMakesItCurrentOnThatRow) {
  TestHost host;
  host.keyboard.mouse = true;
  MakeNumberedFiles(host, 8);
  host.Keys("Down");
  host.keyboard.PushClick(50, 8);   // RIGHT row 5
  host.keyboard.PushClick(12, 30);  // below the windows: nothing
  host.keyboard.PushClick(12, 14);  // an empty LEFT row: nothing
  ASSERT_FALSE(RunProgram(host).ended);
  const Session& s = host.session;
  EXPECT_EQ(s.win.active, Side::Right);
  EXPECT_EQ(s.win.cursor, 5);
  EXPECT_EQ(s.win.cursorRow, 5);
  EXPECT_EQ(RightCursorIndex(host), "   5  ");
  EXPECT_EQ(LeftCursorIndex(host), "      ");
  // The LEFT window's mark on its cursor, F002; its old bar is gone.
  EXPECT_EQ(LeftRow(host, 2), Marked(NumberedRow(2)));
  EXPECT_EQ(LeftBarRow(host), 0);
  EXPECT_EQ(host.AttrAt(8, 45), host.session.Colour(host.session.right.CursorColour()));
  // The RIGHT window's first row lost the mark it had while LEFT was current.
  EXPECT_EQ(RightRow(host, 1), NumberedRow(1));
  EXPECT_TRUE(host.exec.runs.empty());
}

}  // namespace
}  // namespace pl
