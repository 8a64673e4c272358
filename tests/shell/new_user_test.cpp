// What a new user meets on a Linux machine of today: files of this century and of gigabytes, a home
// directory with dot-directories, directories of thousands of files, a terminal of 24 lines, names
// typed as the shell knows them. Whole screens against tests/golden/shell, the rest by rows.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "core/notices.h"
#include "shell/startup.h"
#include "support/file_fixtures.h"
#include "support/golden.h"
#include "support/run_program.h"
#include "windows/tagging.h"

namespace pl {
namespace {

using test::GoldenMasks;
using test::LeftRow;
using test::MakeNumberedFiles;
using test::MatchesGolden;
using test::RightRow;
using test::RunProgram;
using test::TestHost;
using test::TestHostOptions;

// "Bytes free = " and the free space of the test machine's disk, to the screen's edge.
GoldenMasks BytesFree(int rowsPerWindow = 15) {
  return {{rowsPerWindow + 6, 56, 25}};
}

// A file of `size` bytes that takes no room on the disk.
void SparseFile(TestHost& host, const std::string& name, uintmax_t size) {
  host.WriteFile(name);
  std::filesystem::resize_file(host.Host(name), size);
}

void SizedFilesOfThisYear(TestHost& host) {
  struct F {
    const char* name;
    uintmax_t size;
  } files[] = {{"SMALL.DAT", 999},
               {"EIGHT.DAT", 12345678},
               {"NINE.DAT", 123456789},
               {"HUGE.DAT", 5000000000}};
  for (const auto& f : files) {
    SparseFile(host, f.name, f.size);
    host.SetTime(f.name, 2026, 3, 14, 15, 9);
  }
}

TEST(NewUser, SizesOfThisYearFitTheirColumnsInBothWindows) {
  TestHost host;
  SizedFilesOfThisYear(host);
  ASSERT_FALSE(RunProgram(host).ended);
  // Two year digits; twelve million in plain digits, a file of 5,000,000,000 bytes in K by its real
  // size (4882813K, not the 4194304K of a 32-bit size): every row 34 columns, every frame whole.
  EXPECT_EQ(LeftRow(host, 1), "  EIGHT    DAT 03-14-26  12345678 ");
  EXPECT_EQ(LeftRow(host, 2), "  HUGE     DAT 03-14-26  4882813K ");
  EXPECT_EQ(RightRow(host, 3), "  NINE     DAT 03-14-26 123456789 ");
  EXPECT_EQ(RightRow(host, 4), "  SMALL    DAT 03-14-26       999 ");
  EXPECT_TRUE(MatchesGolden(host.screen, "shell/sizes_of_this_year", BytesFree()));
}

// A home directory as Linux has it: dot-directories, a read-only directory, a directory with a long
// name, dot-files; and one directory that carries the archive bit in its stored attributes.
void HomeLikeDirectory(TestHost& host) {
  for (const char* dir : {".git", ".cache", "Documents", "Readonly", "Projects"}) {
    host.MakeDir(dir);
    host.SetTime(dir, 2026, 11, 2, 10, 0);
  }
  chmod(host.Host("Readonly").c_str(), 0555);
  for (const char* file : {".bashrc", "notes.txt", "Quarterly Report.odt", "todo"}) {
    host.WriteFile(file, std::string(1500, 'x'));
    host.SetTime(file, 2026, 12, 1, 8, 30);
  }
}

TEST(NewUser, AHomeDirectoryListsItsFilesAndNoDirectoryButTheOneWithTheArchiveBit) {
  TestHost host;
  HomeLikeDirectory(host);
  // The one case of a directory row: stored attributes with the archive bit (30h).
  if (host.dos->SetAttr("C:\\PROJECTS", attr::kDirectory | attr::kArchive) != 0)
    GTEST_SKIP() << "no extended attributes on this file system";
  host.SetTime("Projects", 2026, 11, 2, 10, 0);
  ASSERT_FALSE(RunProgram(host).ended);
  EXPECT_EQ(host.TextAt(20, 3, 25), "Total Files  =          4");
  EXPECT_EQ(LeftRow(host, 1), "  PROJECTS     11-02-26         0 ");
  EXPECT_EQ(LeftRow(host, 2), "  TODO         12-01-26     1,500 ");
  EXPECT_TRUE(MatchesGolden(host.screen, "shell/home_directory", BytesFree()));
  chmod(host.Host("Readonly").c_str(), 0755);
}

TEST(NewUser, HiddenFilesShownStillLeaveDotAndReadOnlyDirectoriesOut) {
  TestHost host;
  HomeLikeDirectory(host);
  host.session.config.Set(cfg::kIncludeHidden, true);
  ASSERT_FALSE(RunProgram(host).ended);
  // BASHRC (hidden, a file) comes in; GIT, CACHE, DOCUME~1 and READONLY stay out.
  EXPECT_EQ(host.TextAt(20, 3, 25), "Total Files  =          4");
  std::string names;
  for (const FileEntry& e : host.session.left.list) names += EntryName(e) + " ";
  EXPECT_EQ(names, "BASHRC. TODO. QUARTE~1.ODT NOTES.TXT ");
  chmod(host.Host("Readonly").c_str(), 0755);
}

// Images of `size` bytes each, taking no room on the disk, and D.TXT of `small` bytes.
void Images(TestHost& host, int count, uintmax_t size, size_t small) {
  for (int i = 0; i < count; ++i) SparseFile(host, std::string(1, static_cast<char>('A' + i)) + ".IMG", size);
  host.WriteFile("D.TXT", std::string(small, 'd'));
}

TEST(NewUser, TotalsPastFourGibibytes) {
  // Nine thousand million bytes, not what is left of them in 32 bits.
  TestHost host;
  Images(host, 3, 3000000000, 1024);
  host.Keys("Ctrl-T");
  ASSERT_FALSE(RunProgram(host).ended);
  EXPECT_EQ(host.TextAt(21, 3, 25), "Total Bytes  = 9000001024");
  EXPECT_EQ(host.TextAt(23, 3, 25), "Bytes Tagged = 9000001024");
  EXPECT_EQ(host.session.win.taggedBytes, uint64_t{9000001024});
}

TEST(NewUser, AShorterTotalLeavesNoDigitOfTheLongerOne) {
  // All tagged (eleven digits), then all untagged but D.TXT (five digits with a comma): the field
  // to column 35 is blank behind it.
  TestHost host;
  Images(host, 3, 4000000000, 16978);
  host.Keys("Ctrl-T", "Space", "Space", "Space");
  ASSERT_FALSE(RunProgram(host).ended);
  EXPECT_EQ(host.TextAt(21, 3, 33), "Total Bytes  = 12000016978       ");
  EXPECT_EQ(host.TextAt(23, 3, 33), "Bytes Tagged =     16,978        ");

  TestHost untagged;
  Images(untagged, 3, 4000000000, 16978);
  untagged.Keys("Ctrl-T", "Ctrl-U");
  ASSERT_FALSE(RunProgram(untagged).ended);
  EXPECT_EQ(untagged.TextAt(22, 3, 33), "Files Tagged =          0        ");
  EXPECT_EQ(untagged.TextAt(23, 3, 33), "Bytes Tagged =          0        ");
}

TEST(NewUser, ATagDateOfThisCenturyTagsTheFilesFromThenOn) {
  TestHost host;
  struct F {
    const char* name;
    int y, m, d;
  } files[] = {{"OLD.TXT", 1999, 12, 31}, {"NOV.TXT", 2026, 11, 30}, {"DEC.TXT", 2026, 12, 20}};
  for (const auto& f : files) {
    host.WriteFile(f.name, "x");
    host.SetTime(f.name, f.y, f.m, f.d, 12, 0);
  }
  ASSERT_FALSE(RunProgram(host).ended);
  Session& s = host.session;
  struct Case {
    const char* text;
    int tagged;
  } cases[] = {{"12-01-26", 1}, {"11-30-26", 2}, {"01-01-80", 3}, {"12-31-99", 3}, {"01-01-00", 2}, {"01-01-79", 0}};
  for (const auto& c : cases) {
    ASSERT_TRUE(TagByDate(s, c.text)) << c.text;
    EXPECT_EQ(s.win.taggedCount, c.tagged) << c.text;
  }

  // Typed at Alt-F5: only the file of 20 December 2026 is tagged.
  TestHost typed;
  for (const auto& f : files) {
    typed.WriteFile(f.name, "x");
    typed.SetTime(f.name, f.y, f.m, f.d, 12, 0);
  }
  typed.Keys("Alt-F5", "12-01-26", "Enter");
  ASSERT_FALSE(RunProgram(typed).ended);
  const Session& t = typed.session;
  EXPECT_EQ(t.win.taggedCount, 1);
  for (int i = 1; i <= t.left.Count(); ++i)
    EXPECT_EQ(IsTagged(t, i), EntryName(t.left.list[static_cast<size_t>(i - 1)]) == "DEC.TXT") << i;
  EXPECT_EQ(typed.TextAt(23, 3, 25), "Bytes Tagged =          1");
}

TEST(NewUser, ADirectoryPastTheFileLimitSaysSoOnceAndListsTheLimit) {
  TestHost host;
  for (int i = 1; i <= 6000; ++i) host.WriteFile("F" + std::to_string(i) + ".TXT");
  ASSERT_FALSE(RunProgram(host).ended);
  // The first screen is drawn; the box stands over it until a key is pressed.
  EXPECT_EQ(host.TextAt(9, 17, 43), "Only the first 5,000 files are listed here:");
  // The box names the menu entry that raises the limit.
  EXPECT_EQ(host.TextAt(10, 17, 42), "the File Limit. To raise it: press /, then");
  EXPECT_EQ(host.TextAt(11, 17, 46), "Config, File Limit, and start Pelicrate again.");
  EXPECT_EQ(host.TextAt(13, 17, 21), "Any key continues....");
  EXPECT_EQ(host.TextAt(20, 3, 25), "Total Files  =      5,000");
  EXPECT_EQ(host.session.right.Count(), 5000);

  // Once: the key takes the box away; the directory read again (Ctrl-Home) says nothing more.
  TestHost again;
  for (int i = 1; i <= 6000; ++i) again.WriteFile("F" + std::to_string(i) + ".TXT");
  again.Keys("Enter", "Ctrl-Home", "End", "Home");
  ASSERT_FALSE(RunProgram(again).ended);
  // The index "5,000" of End was drawn; "  1" leaves nothing of it.
  EXPECT_EQ(again.TextAt(20, 36, 6), "  1   ");
  EXPECT_EQ(again.RowText(13).find("Any key continues"), std::string::npos);
  EXPECT_EQ(again.keyboard.queue.size(), 0u);
}

TEST(NewUser, AnArchiveCutByItsLimitIsToldOncePerArchive) {
  TestHost host;
  Session& s = host.session;
  s.archiveLimit = 5000;
  // The box, caught while it waits for its key.
  EXPECT_THROW(TellLimitCut(s, ListLimit::ArchiveMembers, "C:\\BIG.ZIP"), KeysExhausted);
  EXPECT_EQ(host.TextAt(9, 17, 43), "Only the first 5,000 members are read here:");
  EXPECT_EQ(host.TextAt(10, 17, 45), "the aRchive file limit. To raise it: press /,");
  EXPECT_EQ(host.TextAt(11, 17, 42), "then Config, aRchive file limit, and start");
  EXPECT_EQ(host.TextAt(12, 17, 32), "Pelicrate again to see them all.");
  // The same archive again says nothing; another one is told.
  host.Keys("Enter");
  TellLimitCut(s, ListLimit::ArchiveMembers, "C:\\BIG.ZIP");
  EXPECT_EQ(host.keyboard.queue.size(), 1u);
  TellLimitCut(s, ListLimit::ArchiveMembers, "C:\\OTHER.ZIP");
  EXPECT_EQ(host.keyboard.queue.size(), 0u);
}

TEST(NewUser, TheClockShowsTheNewMinuteWhileAKeyIsAwaited) {
  TestHost host;
  host.clock.now = {2026, 12, 20, 14, 5, 30, 0, 250};
  host.keyboard.PushTimeout([&] { host.clock.now = {2026, 12, 20, 14, 6, 0, 0, 20}; });
  ASSERT_FALSE(RunProgram(host).ended);
  EXPECT_EQ(host.TextAt(25, 3, 25), "02:06p Sunday 12-20-26   ");
  // The waits end just after each minute begins: no polling in between.
  ASSERT_EQ(host.keyboard.waits.size(), 2u);
  EXPECT_EQ(host.keyboard.waits[0], 29750 + 20);
  EXPECT_EQ(host.keyboard.waits[1], 60000);
}

TEST(NewUser, ATerminalOf24LinesHas14RowsPerWindow) {
  TestHostOptions o;
  o.display.terminalLines = 24;
  TestHost host(o);
  MakeNumberedFiles(host, 20);
  ASSERT_FALSE(RunProgram(host).ended);
  EXPECT_EQ(host.screen.Rows(), 24);
  EXPECT_EQ(host.session.rowsPerWindow, 14);
  EXPECT_EQ(host.TextAt(17, 5, 9), "  F014   ");
  EXPECT_EQ(host.TextAt(18, 3, 1), "╘");
  EXPECT_EQ(host.TextAt(18, 1, 1), "↓");
  EXPECT_EQ(host.TextAt(19, 3, 25), "Total Files  =         20");
  EXPECT_EQ(host.TextAt(24, 3, 22), "02:05p Sunday 12-20-26");
  EXPECT_TRUE(MatchesGolden(host.screen, "shell/main_screen_24_lines", BytesFree(14)));

  TestHost paged(o);
  MakeNumberedFiles(paged, 20);
  paged.Keys("PgDn", "Alt-X");
  RunProgram(paged);
  EXPECT_EQ(paged.session.win.cursor, 15);
  EXPECT_EQ(paged.dosScreen.transcript, std::string(kFarewellLine1) + "\r\n" + std::string(kFarewellLine2) + "\r\n");
}

TEST(NewUser, AResizeBetween25And24LinesLaysTheScreenOutAgain) {
  // Started at 25 lines and shrunk to 24: the same screen as one started at 24.
  TestHost host;
  MakeNumberedFiles(host, 20);
  host.keyboard.terminalLines = 25;
  host.keyboard.PushTimeout([&] { host.keyboard.terminalLines = 24; });
  ASSERT_FALSE(RunProgram(host).ended);
  EXPECT_EQ(host.screen.Rows(), 24);
  EXPECT_EQ(host.session.rowsPerWindow, 14);
  EXPECT_TRUE(MatchesGolden(host.screen, "shell/main_screen_24_lines", BytesFree(14)));

  // The cursor, the tags and the RIGHT window's mark stay where they were, on the new pages.
  TestHost moved;
  MakeNumberedFiles(moved, 20);
  moved.keyboard.terminalLines = 25;
  moved.Keys("End", "Up", "Space");  // F019 tagged, the cursor on F020: row 5 of page 2
  moved.keyboard.PushTimeout([&] { moved.keyboard.terminalLines = 24; });
  ASSERT_FALSE(RunProgram(moved).ended);
  const Session& s = moved.session;
  EXPECT_EQ(s.win.cursor, 20);
  EXPECT_EQ(s.win.cursorRow, 6);  // page 2 of 14 rows
  EXPECT_EQ(moved.TextAt(9, 5, 8), "  F020  ");
  EXPECT_EQ(moved.AttrAt(9, 6), s.Colour(s.left.CursorColour()));
  EXPECT_EQ(moved.TextAt(8, 7, 4), "F019");
  EXPECT_EQ(moved.screen.At(8, 4).ch, s.config.Get(cfg::kTagChar));
  EXPECT_EQ(moved.TextAt(18, 3, 1), "╘");
  EXPECT_EQ(moved.TextAt(19, 3, 25), "Total Files  =         20");
  EXPECT_EQ(moved.TextAt(21, 3, 25), "Files Tagged =          1");
  EXPECT_EQ(moved.TextAt(24, 3, 6), "02:05p");
  EXPECT_EQ(moved.TextAt(4, 44, 1), "█");  // the RIGHT window's cursor mark
  EXPECT_EQ(moved.TextAt(19, 1, 80).find("Page"), std::string::npos);  // no frame of 15 rows is left

  // Started at 24 lines and grown to 25: 15 rows again, the cursor on row 5 of page 2.
  TestHostOptions o;
  o.display.terminalLines = 24;
  TestHost grown(o);
  MakeNumberedFiles(grown, 20);
  grown.keyboard.terminalLines = 24;
  grown.Keys("End", "Up", "Space");
  grown.keyboard.PushTimeout([&] { grown.keyboard.terminalLines = 25; });
  ASSERT_FALSE(RunProgram(grown).ended);
  EXPECT_EQ(grown.screen.Rows(), 25);
  EXPECT_EQ(grown.session.rowsPerWindow, 15);
  EXPECT_EQ(grown.session.win.cursorRow, 5);
  EXPECT_EQ(grown.TextAt(8, 5, 8), "  F020  ");
  EXPECT_EQ(grown.TextAt(7, 7, 4), "F019");
  EXPECT_EQ(grown.TextAt(19, 3, 1), "╘");
  EXPECT_EQ(grown.TextAt(22, 3, 25), "Files Tagged =          1");
  EXPECT_EQ(grown.TextAt(25, 3, 6), "02:05p");
}

void TwoDirectories(TestHost& host, int inOne, int inTwo) {
  MakeNumberedFiles(host, inOne, "ONE");
  MakeNumberedFiles(host, inTwo, "TWO");
}

TEST(NewUser, NoStaleArrowOrCursorIndexAfterTheListsChange) {
  // F4 from the RIGHT window with a short list coming to the LEFT: its down arrow goes.
  TestHost swap;
  TwoDirectories(swap, 20, 2);
  swap.Keys("Tab", "F4");
  ASSERT_FALSE(RunProgram(swap, {"C:\\ONE", "C:\\TWO"}).ended);
  EXPECT_EQ(swap.session.win.active, Side::Right);
  EXPECT_EQ(swap.session.left.Count(), 2);
  EXPECT_EQ(swap.TextAt(19, 1, 1), " ");
  EXPECT_EQ(swap.TextAt(19, 41, 1), "↓");  // the RIGHT window's own, 20 files

  // Ctrl-End with the RIGHT cursor on 30 of 40: the RIGHT window gets its 8 files back, without
  // the index 30 and the up arrow.
  TestHost end;
  TwoDirectories(end, 40, 8);
  end.Keys("F4", "Tab");
  for (int i = 1; i < 30; ++i) end.Keys("Down");
  end.Keys("Tab", "Ctrl-End");
  ASSERT_FALSE(RunProgram(end, {"C:\\ONE", "C:\\TWO"}).ended);
  EXPECT_EQ(end.session.right.Count(), 8);
  EXPECT_EQ(end.TextAt(20, 75, 6), "      ");
  EXPECT_EQ(end.TextAt(3, 41, 1), " ");
  EXPECT_EQ(end.TextAt(20, 36, 3), "  1");
}

TEST(NewUser, ArgumentsNameHostPathsFirst) {
  // case/proj and case/PROJ both exist: the one typed is opened (its DOS name is the alias).
  TestHost host;
  host.WriteFile("case/proj/LOWER.TXT", "l");
  host.WriteFile("case/PROJ/UPPER.TXT", "u");
  ASSERT_FALSE(RunProgram(host, {"case/proj"}).ended);
  EXPECT_EQ(host.session.right.Path(), "C:\\CASE\\PROJ~1\\*.*");
  EXPECT_EQ(RightRow(host, 1).substr(4, 6), "LOWER ");

  // A file of the start directory, by its Linux name: the LEFT cursor goes onto it.
  struct Case {
    const char* typed;
    const char* entry;
  } cases[] = {{"readme.txt", "README~1.TXT"}, {"README.TXT", "README.TXT"},
               {"Quarterly Report.odt", "QUARTE~1.ODT"}, {"zz.txt", "ZZ.TXT"}};
  for (const auto& c : cases) {
    TestHost files;
    for (const char* f : {"readme.txt", "README.TXT", "Quarterly Report.odt", "a.txt", "b.txt", "zz.txt"})
      files.WriteFile(f, "x");
    ASSERT_FALSE(RunProgram(files, {c.typed}).ended) << c.typed;
    const Session& s = files.session;
    EXPECT_EQ(s.win.active, Side::Left) << c.typed;
    EXPECT_EQ(EntryName(s.left.list[static_cast<size_t>(s.win.cursor - 1)]), c.entry) << c.typed;
  }

  // An absolute host path; a name that is no host path is still read as a DOS path.
  TestHost other;
  other.WriteFile("Sub Dir/A.TXT", "a");
  other.WriteFile("WORK/B.TXT", "b");
  ASSERT_FALSE(RunProgram(other, {other.Host("Sub Dir").string(), "\\work"}).ended);
  EXPECT_EQ(other.session.left.Path(), "C:\\SUBDIR~1\\*.*");
  EXPECT_EQ(other.session.right.Path(), "C:\\WORK\\*.*");
}

TEST(NewUser, AStartDirectoryTooDeepForDosStartsAboveItAndSaysSo) {
  TestHost host;
  std::string deep;
  for (int i = 0; i < 10; ++i) deep += std::string(8, static_cast<char>('A' + i)) + "/";
  host.MakeDir(deep);
  // The program started in that directory: a drive table and a DOS made there.
  std::filesystem::current_path(host.Host(deep));
  PosixDosOptions o;
  o.drives = {{'C', host.root.string()}};
  o.hostPath = host.Host("BIN").string();
  o.programPath = host.Host("BIN/PL44.EXE").string();
  auto dos = MakePosixDos(o);
  ASSERT_TRUE(dos->StartDirectoryShortened());
  Platform platform{host.screen, host.keyboard, *dos, host.exec, host.dosScreen,
                    host.printer, host.sound, host.clock, {}};
  Session s(platform);
  EXPECT_THROW(RunPelicrate(s, {}), KeysExhausted);
  // Eight directories of nine characters each: 2 + 8 x 9 = 74; the ninth would pass 79.
  EXPECT_EQ(s.startDir.size(), 74u);
  EXPECT_EQ(s.startDir.substr(0, 12), "C:\\AAAAAAAA\\");
  EXPECT_EQ(host.TextAt(9, 17, 46), "The start directory's DOS path would be longer");
  EXPECT_EQ(host.TextAt(11, 17, 45), "deepest directory above it that fits instead.");
}

}  // namespace
}  // namespace pl
