// What the loop does with a new drive, a chosen directory and a typed one (the dialogs that give
// them are tested with their own operations), and the archive-bit commands.
#include <gtest/gtest.h>

#include "shell/command_code.h"
#include "shell/command_table.h"
#include "shell/directory_changes.h"
#include "support/file_fixtures.h"
#include "support/run_program.h"

namespace pl {
namespace {

using test::LeftRow;
using test::RightRow;
using test::RunProgram;
using test::TestHost;

void Tree(TestHost& host) {
  host.WriteFile("ONE/A.TXT", "a");
  host.WriteFile("TWO/B.TXT", "b");
  host.WriteFile("TWO/C.TXT", "c");
  host.WriteFile("TWO/SUB/D.TXT", "d");
}

TEST(DirectoryChanges, ANewDriveShowsItsCurrentDirectoryAndRemembersThePreviousPath) {
  TestHost host;
  Tree(host);
  host.Keys("Down");
  RunProgram(host, {"C:\\TWO", "C:\\ONE"});
  Session& s = host.session;
  ASSERT_EQ(host.dos->ChangeDir("C:\\TWO\\SUB"), 0);
  EXPECT_EQ(ApplyNewDrive(s, 'c'), Next::Outer);
  EXPECT_EQ(s.left.Path(), "C:\\TWO\\SUB\\*.*");
  EXPECT_EQ(s.left.Drive(), "C:");
  EXPECT_EQ(s.loop.previousPath[0], "C:\\TWO\\*.*");
  EXPECT_EQ(s.loop.previousCursor[0], 2);
  EXPECT_EQ(s.win.cursor, 1);
  EXPECT_EQ(LeftRow(host, 1).substr(0, 14), "  D        TXT");

  // Ctrl-F3 goes back, with the cursor that went with the old path.
  EXPECT_EQ(PreviousDirectory(s), Next::Outer);
  EXPECT_EQ(s.left.Path(), "C:\\TWO\\*.*");
  EXPECT_EQ(s.win.cursor, 2);
  EXPECT_EQ(s.loop.previousPath[0], "C:\\TWO\\SUB\\*.*");
}

TEST(DirectoryChanges, AChosenDirectoryForOneOrForBothWindows) {
  TestHost host;
  Tree(host);
  RunProgram(host, {"C:\\ONE", "C:\\ONE"});
  Session& s = host.session;
  s.loop.speedSearch = "X";
  ApplyChosenDirectory(s, "C:\\TWO");
  EXPECT_EQ(s.left.Path(), "C:\\TWO\\*.*");
  EXPECT_EQ(s.right.Path(), "C:\\ONE\\*.*");
  EXPECT_EQ(s.loop.speedSearch, "");
  EXPECT_EQ(s.left.Count(), 2);

  ApplyChosenDirectory(s, "@C:\\");
  EXPECT_EQ(s.left.Path(), "C:\\*.*");
  EXPECT_EQ(s.right.Path(), "C:\\*.*");
  EXPECT_EQ(s.win.active, Side::Left);
  EXPECT_EQ(s.right.Count(), s.left.Count());
}

TEST(DirectoryChanges, ATypedDirectoryIsTakenInFullAndUntagsTheLeftWindow) {
  TestHost host;
  Tree(host);
  host.Keys("Space");
  RunProgram(host, {"C:\\TWO", "C:\\ONE"});
  Session& s = host.session;
  ASSERT_EQ(s.win.taggedCount, 1);
  ASSERT_EQ(host.dos->ChangeDir("C:\\TWO"), 0);
  // Typed in lower case and relative to the current directory: the window gets the full name, so
  // that the same-directory test knows it.
  ApplyTypedDirectory(s, "sub");
  EXPECT_EQ(s.left.Path(), "C:\\TWO\\SUB\\*.*");
  EXPECT_EQ(s.win.taggedCount, 0);
  EXPECT_EQ(s.loop.previousPath[0], "C:\\TWO\\*.*");
  std::string cwd;
  host.dos->GetCurrentDir(-1, cwd);
  EXPECT_EQ(cwd, "C:\\TWO");  // the current directory is put back

  ApplyTypedDirectory(s, "c:\\one");
  EXPECT_EQ(s.left.Path(), "C:\\ONE\\*.*");
  // Both windows on ONE now: Alt-C refuses.
  EXPECT_THROW(Dispatch(s, cmd::kAltC), KeysExhausted);  // the box waits for its key
  EXPECT_EQ(host.TextAt(8, 22, 35), "No copy/move within same directory.");
}

TEST(ArchiveBits, CtrlF6TagsTheFilesWithTheArchiveBitCtrlF7ClearsIt) {
  TestHost host;
  test::MakeNumberedFiles(host, 4);
  // Files without the extended attribute carry the archive bit; clear it on F002.TXT.
  if (host.dos->SetAttr("C:\\F002.TXT", 0x00) != 0) GTEST_SKIP() << "no extended attributes here";
  host.Keys("Ctrl-F6");
  RunProgram(host);
  Session& s = host.session;
  EXPECT_EQ(s.win.taggedCount, 3);
  EXPECT_EQ(s.win.tagArray[1], 0);

  host.Keys("Ctrl-F7");
  RunProgram(host);
  for (int i = 1; i <= 4; ++i) {
    uint8_t a = 0xFF;
    ASSERT_EQ(host.dos->GetAttr("C:\\" + test::NumberedName(i), a), 0);
    EXPECT_EQ(a & 0x20, 0) << i;
    EXPECT_EQ(s.left.list[static_cast<size_t>(i - 1)].attr & 0x20, 0) << i;
  }
}

}  // namespace
}  // namespace pl
