// The information screens: " System Memory Summary " and " Path Information " (Ctrl-F2).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "filetools/info_screens.h"
#include "platform/term/keys.h"
#include "support/file_fixtures.h"
#include "support/golden.h"
#include "support/run_program.h"

namespace pl {
namespace {

using test::MakeThreeFiles;
using test::MatchesGolden;
using test::RunProgram;
using test::TestHost;
using test::TestHostOptions;

// Writes a stub script and sets its execute bits, so that it can stand for an installed program;
// Host() turns the path inside the test's drive into the host's own path, which chmod needs.
void Plant(TestHost& host, const std::string& path) {
  host.WriteFile(path, "#!/bin/sh\n");
  chmod(host.Host(path).c_str(), 0755);
}

// Shows the memory summary over the main screen and stops at its key wait.
void ShowMemory(TestHost& host) {
  MakeThreeFiles(host);
  // Not ended means that the key queue ran dry while the program was still running, so the session
  // and its main screen stay usable. A failed ASSERT here leaves only this helper, not the test
  // that called it.
  ASSERT_FALSE(RunProgram(host).ended);
  // With no key queued, the key wait throws; the window is then still on the screen for the caller
  // to read.
  EXPECT_THROW(MemorySummary(host.session), KeysExhausted);
}

// The text after "= " of row `row` (1..10) of the memory window, up to the frame.
std::string MemoryValue(const TestHost& host, int row) {
  // Row 1 is screen row 6. The labels start at column 27 and take 22 cells with their "= ", so the
  // values start at column 49.
  return host.TextAt(5 + row, 49, 11);
}

TEST(MemorySummary, TheFiguresOfTheModelDrivesMouseAndDisplay) {
  TestHostOptions options;
  // Adds a floppy and a fixed disk to C:, hence the counts 1 and 2 below; without this option they
  // are 0 and 1.
  options.moreDrives = "AD";
  TestHost host(options);
  ShowMemory(host);
  EXPECT_EQ(host.TextAt(4, 20, 1), "\xE2\x95\x92");
  EXPECT_NE(host.RowText(4).find(" System Memory Summary "), std::string::npos);
  EXPECT_EQ(host.TextAt(6, 27, 27), "Total RAM on board  = 640K ");
  EXPECT_EQ(host.TextAt(7, 27, 26), "System RAM in use   =  56K");
  // 56K in use and 584K here add up to the 640K of the first row.
  EXPECT_EQ(host.TextAt(8, 27, 26), "Pelicrate occupies  = 584K");
  EXPECT_EQ(host.TextAt(9, 27, 26), "RAM available       = 400K");
  EXPECT_EQ(host.TextAt(10, 27, 23), "Floppy Disks        = 1");
  EXPECT_EQ(host.TextAt(11, 27, 23), "Fixed Disks         = 2");
  EXPECT_EQ(host.TextAt(12, 27, 22), "Disk space on LEFT  = ");
  // Rows 7 and 8 are disk space, which differs from machine to machine, so only the form is
  // checked: digits from the first cell on, then K. For "1234K" both searches give 4; a leading
  // blank would give 0 on the left side only.
  for (int row : {7, 8}) {
    std::string value = MemoryValue(host, row);
    EXPECT_EQ(value.find_first_not_of("0123456789"), value.find('K')) << value;
  }
  EXPECT_EQ(host.TextAt(14, 27, 25), "Mouse driver        =  NO");
  EXPECT_EQ(host.TextAt(15, 27, 25), "Video system type   = VGA");
  EXPECT_EQ(host.AttrAt(6, 27), 0x1F);
  // The first two triples name the same cells as MemoryValue for rows 7 and 8, whose figures can't
  // be in a fixed picture.
  EXPECT_TRUE(MatchesGolden(host.screen, "filetools/memory_summary", {{12, 49, 11}, {13, 49, 11}, {21, 56, 25}}));
}

TEST(MemorySummary, MouseAndMonochromeDisplay) {
  TestHostOptions options;
  options.mouse = true;
  options.display.type = 0;
  options.display.videoMode = 7;
  TestHost host(options);
  ShowMemory(host);
  EXPECT_EQ(host.TextAt(14, 27, 25), "Mouse driver        = YES");
  EXPECT_EQ(host.TextAt(15, 27, 26), "Video system type   = Herc");
  EXPECT_EQ(host.TextAt(10, 27, 23), "Floppy Disks        = 0");
  EXPECT_EQ(host.TextAt(11, 27, 23), "Fixed Disks         = 1");
}

TEST(MemorySummary, AnyKeyClosesIt) {
  TestHost host;
  MakeThreeFiles(host);
  ASSERT_FALSE(RunProgram(host).ended);
  const std::string before = host.ScreenDump(true);
  // Queued only after the program has used up its own keys, so this one reaches the window's key
  // wait; without it the call would throw as in ShowMemory.
  host.Keys("x");
  MemorySummary(host.session);
  EXPECT_EQ(host.ScreenDump(true), before);
}

// --- the path window ---

// Row of the i-th known program (1..14): its label and its place.
std::string Label(const TestHost& host, int i) {
  // Program 1 is on screen row 4 and program 14 on row 17. The label fills columns 4 to 19, and
  // the place follows at column 20.
  return host.TextAt(3 + i, 4, 16);
}
// The default of 22 cells takes in the 21 characters of "NOT found in DOS PATH" and the cell after
// them.
std::string Place(const TestHost& host, int i, int len = 22) {
  return host.TextAt(3 + i, 20, len);
}

TEST(PathInformation, WhereEachProgramIsRunFrom) {
  TestHostOptions options;
  options.pathDirs = {"BIN", "TOOLS"};
  TestHost host(options);
  MakeThreeFiles(host);
  Plant(host, "BIN/pkzip");    // beside pl44
  Plant(host, "TOOLS/lharc");  // on the PATH
  Plant(host, "arc");          // in the current directory, which is not on the PATH
  host.SetTime("arc", 1991, 1, 5, 9, 5);
  Plant(host, "TOOLS/scan");   // the scanner, named with its switches
  host.session.config.Set(cfg::kScannerName, "SCAN.EXE /A /NOMEM");
  host.session.config.Set(cfg::kListerName, "LESS.COM");
  host.Keys("Ctrl-F2");
  ASSERT_FALSE(RunProgram(host).ended);
  EXPECT_NE(host.RowText(2).find(" Path Information "), std::string::npos);
  EXPECT_EQ(Label(host, 1), "PL44.EXE     in ");
  EXPECT_EQ(Place(host, 1, 7), "C:\\BIN ");
  // The DOS name PKZIP.EXE is matched by the host file "pkzip", in lower case and without the
  // extension.
  EXPECT_EQ(Label(host, 9), "PKZIP.EXE    in ");
  EXPECT_EQ(Place(host, 9, 7), "C:\\BIN ");
  EXPECT_EQ(Label(host, 5), "LHARC.EXE    in ");
  EXPECT_EQ(Place(host, 5, 9), "C:\\TOOLS ");
  EXPECT_EQ(Label(host, 2), "ARC.EXE      in ");
  // The last cell holds a no-break space, two bytes in UTF-8 but one cell for TextAt.
  EXPECT_EQ(Place(host, 2), "NOT found in DOS PATH\xC2\xA0");
  // 0x9F is the window's 0x1F with the blink bit 0x80 added; only the place blinks, the label
  // beside it keeps 0x1F.
  EXPECT_EQ(host.AttrAt(5, 20), 0x9F);
  EXPECT_EQ(host.AttrAt(5, 4), 0x1F);
  EXPECT_EQ(Label(host, 12), "LESS.COM     in ");
  EXPECT_EQ(Place(host, 12, 21), "NOT found in DOS PATH");
  // The configured "SCAN.EXE /A /NOMEM" is cut to 12 characters for the label, while the lookup
  // goes by the program name without its switches and finds TOOLS/scan.
  EXPECT_EQ(Label(host, 14), "SCAN.EXE /A  in ");
  EXPECT_EQ(Place(host, 14, 9), "C:\\TOOLS ");
  EXPECT_EQ(host.TextAt(19, 4, 16), "C:\\BIN;C:\\TOOLS ");
  // The whole PATH fits in the first row, so the second stays blank.
  EXPECT_EQ(host.TextAt(20, 4, 3), "   ");
  EXPECT_TRUE(MatchesGolden(host.screen, "filetools/path_information", {{21, 80, 1}}));
}

TEST(PathInformation, AMissingProgramBlinksInMonochrome) {
  TestHostOptions options;
  options.display.type = 0;
  options.display.videoMode = 7;
  TestHost host(options);
  MakeThreeFiles(host);
  host.Keys("Ctrl-F2");
  ASSERT_FALSE(RunProgram(host).ended);
  EXPECT_EQ(Place(host, 2, 21), "NOT found in DOS PATH");
  EXPECT_EQ(host.AttrAt(5, 20), 0x8F);  // colour 25 of the monochrome table, blinking
  EXPECT_EQ(host.AttrAt(4, 20), 0x0F);  // PL44.EXE, found
}

TEST(PathInformation, ALongPathIsShownInPiecesOfSeventyTwo) {
  TestHostOptions options;
  std::string expected;
  for (int i = 1; i <= 5; ++i) {
    // Each entry becomes 20 characters, such as C:\DIR1AAAA\SUB1BBBB; five of them with four
    // semicolons make 104, which needs a second row but no third.
    options.pathDirs.push_back("DIR" + std::to_string(i) + "AAAA/SUB" + std::to_string(i) + "BBBB");
    expected += std::string(expected.empty() ? "" : ";") + "C:\\DIR" + std::to_string(i) + "AAAA\\SUB" +
                std::to_string(i) + "BBBB";
  }
  ASSERT_EQ(expected.size(), 104u);
  TestHost host(options);
  MakeThreeFiles(host);
  host.Keys("Ctrl-F2");
  ASSERT_FALSE(RunProgram(host).ended);
  // Reads one cell more than the 72 of a full piece, to show that the row stops there. The split
  // goes by length alone, not at a semicolon; the other 32 characters go to the next row.
  EXPECT_EQ(host.TextAt(19, 4, 73), expected.substr(0, 72) + " ");
  EXPECT_EQ(host.TextAt(20, 4, 33), expected.substr(72) + " ");
  EXPECT_EQ(host.TextAt(21, 4, 3), "   ");

  // Longer than three rows: the third ends in "..".
  TestHostOptions longer;
  // Nine entries of 15 characters, seven of 17 and 15 semicolons make 269, more than the 216 that
  // three rows hold.
  for (int i = 1; i <= 16; ++i) longer.pathDirs.push_back("DIR" + std::to_string(i) + "/SUBDIR" + std::to_string(i));
  TestHost far(longer);
  std::vector<std::string> rows = PathRows(far.session);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].size(), 72u);
  EXPECT_EQ(rows[2].size(), 72u);
  // The dots take the place of the last two characters, so the row is still 72 long.
  EXPECT_EQ(rows[2].substr(70), "..");
}

TEST(PathInformation, AProgramDirectoryUnderNoDriveShowsItsHostPath) {
  std::string templ = (std::filesystem::temp_directory_path() / "pl44-nodrive-XXXXXX").string();
  // mkdtemp writes the final name over the XXXXXX in this buffer, so templ holds the real path
  // afterwards.
  ASSERT_TRUE(mkdtemp(templ.data()));
  const std::filesystem::path dir = templ;
  for (const char* name : {"pl44", "pkzip"}) {
    std::ofstream(dir / name) << "#!/bin/sh\n";
    chmod((dir / name).c_str(), 0755);
  }
  {
    TestHostOptions options;
    options.programPath = (dir / "pl44").string();
    // Lives in an inner block, so the host is gone before the directory it ran from is removed.
    TestHost host(options);
    MakeThreeFiles(host);
    host.Keys("Ctrl-F2");
    ASSERT_FALSE(RunProgram(host).ended);
    // The width follows the length of the temporary path, plus one cell that must be blank, so a
    // longer text would fail.
    EXPECT_EQ(Place(host, 1, static_cast<int>(dir.string().size()) + 1), dir.string() + " ");
    EXPECT_EQ(Place(host, 9, static_cast<int>(dir.string().size()) + 1), dir.string() + " ");
    EXPECT_EQ(Place(host, 2, 21), "NOT found in DOS PATH");
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

TEST(PathInformation, ARelativeOrEmptyEntryIsNotSearched) {
  TestHost host;
  EXPECT_EQ(PathRows(host.session), std::vector<std::string>{"C:\\BIN"});
  EXPECT_EQ(ProgramPlace(host.session, "PL44.EXE"), "C:\\BIN");
  EXPECT_EQ(ProgramPlace(host.session, ""), std::nullopt);
  // An empty name and a wildcard name no single program, so both give no place.
  EXPECT_EQ(ProgramPlace(host.session, "*.EXE"), std::nullopt);
  host.WriteFile("TOOL.EXE", "MZ");
  EXPECT_EQ(ProgramPlace(host.session, "TOOL.EXE"), std::nullopt);         // the current directory
  // The same file as above is now found, because a name with a drive and directory isn't looked up
  // along the PATH. The root keeps its backslash, unlike C:\BIN.
  EXPECT_EQ(ProgramPlace(host.session, "C:\\TOOL.EXE"), "C:\\");            // named with its place
}

}  // namespace
}  // namespace pl
