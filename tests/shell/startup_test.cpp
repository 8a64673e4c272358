#include "shell/startup.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include <stdexcept>

#include "config/settings_file.h"
#include "core/messages.h"
#include "support/file_fixtures.h"
#include "support/run_program.h"
#include "windows/display.h"

namespace pl {
namespace {

using test::MakeThreeFiles;
using test::RunProgram;
using test::TestHost;


TEST(StartUp, FirstScreenRowByRowInColour) {
  TestHost host;
  MakeThreeFiles(host);
  auto result = RunProgram(host);
  ASSERT_FALSE(result.ended);
  const Screen& s = host.screen;
  // Title lines.
  EXPECT_EQ(host.TextAt(1, 26, 30), std::string(kTitleLine1));
  EXPECT_EQ(s.At(1, 26).attr, 0x0E);
  EXPECT_EQ(host.TextAt(2, 2, 11), "F1 for help");
  EXPECT_EQ(host.TextAt(2, 65, 13), "Alt-X to quit");
  EXPECT_EQ(s.At(2, 2).attr, 0x0C);
  EXPECT_EQ(s.At(2, 65).attr, 0x0C);
  EXPECT_EQ(s.At(2, 30).attr, 0x0E);
  // Frames at their columns, the titles on the top frame lines.
  EXPECT_EQ(host.TextAt(3, 3, 8), "╒C:\\*.*═");
  EXPECT_EQ(host.TextAt(3, 36, 3), "══╕");
  EXPECT_EQ(host.TextAt(3, 42, 9), "╒═C:\\*.*═");
  EXPECT_EQ(host.TextAt(3, 76, 3), "══╕");
  EXPECT_EQ(s.At(3, 4).attr, 0x70);
  EXPECT_EQ(host.TextAt(19, 3, 1), "╘");
  EXPECT_EQ(host.TextAt(19, 78, 1), "╛");
  EXPECT_EQ(host.TextAt(10, 3, 1), "│");
  EXPECT_EQ(host.TextAt(10, 42, 1), "│");
  // The file rows, in the nested order (no extension first), the LEFT cursor bar on row 1. A LEFT
  // row's last blank falls on the frame column, which keeps its line.
  EXPECT_EQ(host.TextAt(4, 5, 34), "  README       01-05-91     1,000│");
  EXPECT_EQ(s.At(4, 6).attr, 0x1F);
  EXPECT_EQ(s.At(4, 38).attr, 0x70);
  EXPECT_EQ(host.TextAt(5, 5, 34), "  B        PAS 01-05-91        24│");
  EXPECT_EQ(s.At(5, 6).attr, 0x70);
  EXPECT_EQ(host.TextAt(6, 5, 34), "  A        TXT 01-05-91 1,234,567│");
  // The RIGHT window's cursor row carries the mark of the window that is not current.
  EXPECT_EQ(host.TextAt(4, 44, 35), "█ README       01-05-91     1,000█│");
  EXPECT_EQ(s.At(4, 45).attr, 0x74);
  EXPECT_EQ(host.TextAt(5, 44, 35), "  B        PAS 01-05-91        24 │");
  EXPECT_EQ(s.At(5, 45).attr, 0x70);
  EXPECT_EQ(host.TextAt(7, 5, 33), std::string(33, ' '));
  // The page indicators on the bottom frame lines (the LEFT one after the speed-search line), the
  // cursor index, no scroll arrows.
  EXPECT_EQ(host.TextAt(19, 3, 36), "╘═════════════Page 1 ══════════════╛");
  EXPECT_EQ(host.TextAt(19, 42, 37), "╘═════════════ Page 1 ══════════════╛");
  EXPECT_EQ(s.At(19, 16).attr, 0x70);
  EXPECT_EQ(s.At(19, 56).attr, 0x70);
  EXPECT_EQ(host.TextAt(20, 36, 3), "  1");
  EXPECT_EQ(s.At(20, 38).attr, 0x07);
  EXPECT_EQ(host.TextAt(3, 1, 1), " ");
  EXPECT_EQ(host.TextAt(19, 1, 1), " ");
  // The cursor file's time and the clock (Sunday 20 December 2026, 14:05).
  EXPECT_EQ(host.TextAt(24, 3, 25), "File Time    =     09:05a");
  EXPECT_EQ(host.TextAt(25, 3, 25), "02:05p Sunday 12-20-26   ");
  EXPECT_EQ(s.At(24, 3).attr, 0x07);
  EXPECT_EQ(s.At(25, 3).attr, 0x07);
  // Totals and status.
  EXPECT_EQ(host.TextAt(20, 3, 25), "Total Files  =          3");
  EXPECT_EQ(host.TextAt(21, 3, 25), "Total Bytes  =  1,235,591");
  EXPECT_EQ(host.TextAt(22, 3, 25), "Files Tagged =          0");
  EXPECT_EQ(host.TextAt(23, 3, 25), "Bytes Tagged =          0");
  EXPECT_EQ(s.At(20, 3).attr, 0x0E);
  EXPECT_EQ(host.TextAt(20, 43, 25), "Total Files  =          3");
  EXPECT_EQ(host.TextAt(21, 43, 13), "Bytes free = ");
  EXPECT_EQ(host.TextAt(22, 43, 27), "Slash (/ or \\) key for menu");
  EXPECT_EQ(s.At(22, 43).attr, 0x0C);
  EXPECT_EQ(host.TextAt(23, 43, 34), "PKZIP/PKUNZIP is active           ");
  EXPECT_EQ(host.TextAt(24, 43, 30), "Convert to ZIP                ");
  EXPECT_EQ(s.At(23, 43).attr, 0x07);
}

TEST(StartUp, MonochromeWithMUsesTheMonochromeTable) {
  for (const char* arg : {"M", "m"}) {
    TestHost host;
    MakeThreeFiles(host);
    RunProgram(host, {arg});
    EXPECT_FALSE(host.session.colourFlag);
    EXPECT_TRUE(host.session.config.Get(cfg::kForceMono));
    EXPECT_EQ(host.AttrAt(2, 2), 0x0F);   // colour 2, monochrome
    EXPECT_EQ(host.AttrAt(3, 4), 0x07);   // LEFT frame and title
    EXPECT_EQ(host.AttrAt(4, 6), 0x70);   // LEFT cursor bar
    EXPECT_EQ(host.AttrAt(5, 6), 0x07);   // LEFT text
    EXPECT_EQ(host.AttrAt(20, 3), 0x07);  // totals
    EXPECT_EQ(host.session.config.Colour(33), 0x0F);
  }
}

TEST(StartUp, OneDirectoryArgumentChangesOnlyTheRightWindow) {
  TestHost host;
  MakeThreeFiles(host);
  host.WriteFile("WORK/X.ZIP", "x");
  RunProgram(host, {"work"});
  EXPECT_EQ(host.session.right.Path(), "C:\\WORK\\*.*");
  EXPECT_EQ(host.session.right.Drive(), "C:");
  EXPECT_EQ(host.session.left.Path(), "C:\\*.*");
  EXPECT_EQ(host.TextAt(4, 44, 15), "█ X        ZIP ");
}

TEST(StartUp, TwoArgumentsSetBothWindowsAndMoreAreIgnored) {
  TestHost host;
  host.WriteFile("ONE/A.TXT");
  host.WriteFile("TWO/B.TXT");
  RunProgram(host, {"C:\\ONE", "\\TWO", "C:\\BIN"});
  EXPECT_EQ(host.session.left.Path(), "C:\\ONE\\*.*");
  EXPECT_EQ(host.session.right.Path(), "C:\\TWO\\*.*");
}

TEST(StartUp, AFileArgumentPutsTheLeftCursorOnIt) {
  TestHost host;
  MakeThreeFiles(host);
  RunProgram(host, {"a.txt"});
  EXPECT_EQ(host.session.win.cursor, 3);
  EXPECT_EQ(host.AttrAt(6, 6), 0x1F);  // the bar on A.TXT, LEFT row 3
  EXPECT_EQ(host.session.right.Path(), "C:\\*.*");
}

TEST(StartUp, ArgumentsWithADriveOrAMinusAreNotLookedUp) {
  TestHost host;
  MakeThreeFiles(host);
  host.WriteFile("-X");
  RunProgram(host, {"-x"});
  EXPECT_EQ(host.session.win.cursor, 1);
}

TEST(StartUp, AMissingRightStartPathGivesTheRootOfTheLeftDrive) {
  TestHost host;
  MakeThreeFiles(host);
  host.WriteFile("WORK/A.TXT");
  host.session.config.Set(cfg::kStartPathLeft, "C:\\WORK");
  host.session.config.Set(cfg::kStartPathRight, "C:\\NOSUCH\\DIR");
  host.session.config.Set(cfg::kRightMask, "*.ZIP");
  host.session.config.SetMask(cfg::kRightMasks, 1, {"*.ZIP", true});
  RunProgram(host);
  EXPECT_EQ(host.session.left.Path(), "C:\\WORK\\*.*");
  EXPECT_EQ(host.session.right.Path(), "C:\\*.ZIP");
}

TEST(StartUp, EscAsksAndOnlyYesEnds) {
  TestHost host;
  MakeThreeFiles(host);
  host.Keys("Esc");
  auto r = RunProgram(host);
  ASSERT_FALSE(r.ended);
  EXPECT_EQ(host.TextAt(8, 20, 41),
            "╒═══════════"
            " Exit Pelicrate "
            "════════════╕");
  EXPECT_EQ(host.TextAt(10, 22, 34), "Do you really want to Quit (Y/N)? ");
  EXPECT_EQ(host.AttrAt(10, 22), 0x1F);
  EXPECT_EQ(host.AttrAt(8, 33), 0x1E);

  TestHost no;
  MakeThreeFiles(no);
  no.Keys("Esc", "x", "n");
  r = RunProgram(no);
  ASSERT_FALSE(r.ended);
  // The dialog is gone and what was under it is back: the screen is the first screen again.
  TestHost first;
  MakeThreeFiles(first);
  RunProgram(first);
  for (int row = 1; row <= 25; ++row) {
    if (row == 21) continue;  // row 21 holds the free space, which moves between the runs
    EXPECT_EQ(no.RowText(row), first.RowText(row)) << row;
  }

  TestHost yes;
  MakeThreeFiles(yes);
  yes.Keys("Esc", "y", "Space");
  r = RunProgram(yes);
  EXPECT_TRUE(r.ended);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(yes.dosScreen.transcript.find(std::string(kFarewellLine1) + "\r\n"), std::string::npos);
}

TEST(StartUp, AltXEndsAtOnceAfterOneKey) {
  TestHost host;
  MakeThreeFiles(host);
  host.Keys("Alt-X");
  auto r = RunProgram(host);
  EXPECT_FALSE(r.ended);  // waits for the key after the farewell lines
  EXPECT_TRUE(host.dosScreen.active);
  EXPECT_EQ(host.dosScreen.transcript,
            std::string(kFarewellLine1) + "\r\n" + std::string(kFarewellLine2) + "\r\n");
  host.Keys("Enter");
  TestHost again;
  again.Keys("Alt-X", "Enter");
  r = RunProgram(again);
  EXPECT_TRUE(r.ended);
  EXPECT_EQ(r.exitCode, 0);
}

TEST(StartUp, ARunTimeErrorWhileReadingADirectoryNamesFileAccess) {
  TestHost host;
  MakeThreeFiles(host);
  int searches = 0;
  host.fault = [&](std::string_view call, std::string_view) -> int {
    // The start-path checks search too; the window read fails unexpectedly.
    if (call == "findfirst" && ++searches == 3) throw std::runtime_error("unexpected");
    return 0;
  };
  auto r = RunProgram(host);
  ASSERT_FALSE(r.ended);
  EXPECT_EQ(host.TextAt(5, 29, 22), " Runtime Error Report ");
  EXPECT_EQ(host.TextAt(7, 12, 41), "A runtime ERROR has occurred at address: ");
  EXPECT_EQ(host.TextAt(8, 12, 25), "Runtime error code is 217");
  EXPECT_EQ(host.TextAt(9, 12, 16), "I/O errcode is 0");
  EXPECT_EQ(host.TextAt(10, 12, 28), "Trigger event is FILE ACCESS");
  EXPECT_EQ(host.TextAt(11, 12, 48), "Please report this data to Marrowby.  Thank you.");
  EXPECT_EQ(host.TextAt(12, 12, 32), "Press any key to exit to DOS....");
  EXPECT_EQ(host.AttrAt(10, 12), 0x4F);
  EXPECT_EQ(host.AttrAt(5, 10), 0x4F);
  host.fault = nullptr;
  host.Keys("x");
  // The key ends the program with exit code 0 and a cleared screen.
}

TEST(StartUp, AProgramFileTheSearchDoesNotFindIsTheRunningProgramsOwn) {
  // Not in the current directory, not on the PATH, no PL40LOC: the program runs all the same.
  test::TestHostOptions o;
  o.binOnPath = false;
  TestHost host(o);
  MakeThreeFiles(host);
  auto r = RunProgram(host);
  EXPECT_FALSE(r.ended);
  EXPECT_EQ(host.dosScreen.transcript, "");
  EXPECT_EQ(host.session.programFilePath, "C:\\BIN\\PL44.EXE");
  EXPECT_TRUE(host.session.programFileRefusal.empty());
  EXPECT_EQ(host.TextAt(20, 3, 25), "Total Files  =          3");
}

TEST(StartUp, AProgramFileOnNoDriveRefusesOnlyTheSaveIntoIt) {
  // The running program lies outside every drive: start-up goes on; saving into it is refused
  // with the reason, saving to PLCONFIG.BIN works.
  std::string outside = (std::filesystem::temp_directory_path() / "pl44-outside-XXXXXX").string();
  ASSERT_TRUE(mkdtemp(outside.data()));
  {
    std::ofstream exe(outside + "/pl44", std::ios::binary);
    exe << "MZ running program\n";
  }
  test::TestHostOptions o;
  o.binOnPath = false;
  o.programPath = outside + "/pl44";
  {
    TestHost host(o);
    MakeThreeFiles(host);
    ASSERT_FALSE(RunProgram(host).ended);
    Session& s = host.session;
    EXPECT_EQ(s.programFilePath, "");
    EXPECT_EQ(host.TextAt(20, 3, 25), "Total Files  =          3");
    host.Keys("Enter");  // the box's key
    EXPECT_EQ(SaveToProgramFile(s), SettingsResult::Refused);
    EXPECT_EQ(host.keyboard.queue.size(), 0u);
    EXPECT_EQ(SaveToConfigFile(s, "C:\\PLCONFIG.BIN"), SettingsResult::Done);
    EXPECT_EQ(host.ReadFile("plconfig.bin").size(), ConfigRecord::kSize);
    // What the box said, caught while it waits for its key.
    EXPECT_THROW(SaveToProgramFile(s), KeysExhausted);
    EXPECT_NE(host.RowText(7).find(" Information "), std::string::npos);
    EXPECT_EQ(host.TextAt(9, 17, 47), "The settings cannot be saved into the program  ");
    EXPECT_EQ(host.TextAt(10, 17, 44), "file: its directory lies on no drive. Map it");
    EXPECT_EQ(host.TextAt(11, 17, 47), "in PL44_DRIVES, or save to PLCONFIG.BIN ([B]). ");
    EXPECT_EQ(host.TextAt(13, 17, 21), "Any key continues....");
  }
  std::filesystem::remove_all(outside);
}

TEST(StartUp, AProgramFileThatCannotBeReadIsReportedOnThePlainScreen) {
  struct Case {
    const char* call;
    int err;
    const char* line;
  } cases[] = {
      {"openprogram", ENOENT, "Unable to locate overlay file PL44.EXE\a\r\n"},
      {"openprogram", EACCES, "Problem opening overlay file PL44.EXE\a\r\n"},
      {"read", EIO, "Error in overlay manager.\a\r\n"},
  };
  for (const auto& c : cases) {
    TestHost host;
    host.fault = [&](std::string_view call, std::string_view) { return call == c.call ? c.err : 0; };
    auto r = RunProgram(host);
    EXPECT_TRUE(r.ended) << c.call;
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(host.dosScreen.transcript, c.line);
    EXPECT_EQ(host.screen.Cursor(), CursorShape::Normal);
  }
}

TEST(StartUp, StartDirectoryAndResponseFile) {
  TestHost host;
  host.MakeDir("WORK");
  ASSERT_EQ(host.dos->ChangeDir("C:\\WORK"), 0);
  RunProgram(host);
  EXPECT_EQ(host.session.startDir, "C:\\WORK");
  EXPECT_EQ(host.session.runner.responseFile, "C:\\WORK\\PL44RESP.$!$");
  EXPECT_EQ(host.session.programFilePath, "C:\\BIN\\PL44.EXE");
}

}  // namespace
}  // namespace pl

namespace pl {
namespace {

TEST(StartUp, TallModeOnlyOnEgaOrVgaWithTheLinesItNeeds) {
  struct Case {
    bool option;
    int type;
    int terminalLines;
    int rows;
  } cases[] = {
      {true, 1, 50, 15},   // CGA: nothing changes
      {true, 0, 50, 15},   // monochrome
      {true, 3, 43, 33},   // EGA, 43 lines
      {true, 4, 50, 40},   // VGA, 50 lines
      {true, 4, 43, 15},   // VGA on a terminal of 43 lines: not enough for 50
      {false, 4, 50, 15},  // the option off
  };
  for (const auto& c : cases) {
    test::TestHostOptions o;
    o.display.type = c.type;
    o.display.terminalLines = c.terminalLines;
    test::TestHost host(o);
    host.session.config.Set(cfg::kTallScreen, c.option);
    RunProgram(host);
    EXPECT_EQ(host.session.rowsPerWindow, c.rows) << c.type << " " << c.terminalLines;
    EXPECT_EQ(host.screen.Rows(), c.rows + 10);
    EXPECT_EQ(host.TextAt(c.rows + 4, 3, 1), "╘");  // the frames end R+4
  }
}

}  // namespace
}  // namespace pl
