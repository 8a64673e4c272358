// The command menu of "/" and "\" on the main screen: the tree, the option texts as they change,
// and what each choice does, with the menu staying open between choices.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "config/menu_tree.h"
#include "core/archive_system.h"
#include "shell/command_menu.h"
#include "support/file_fixtures.h"
#include "support/golden.h"
#include "support/run_program.h"
#include "windows/tagging.h"

namespace pl {
namespace {

using test::MatchesGolden;
using test::RunProgram;
using test::TestHost;
using test::TestHostOptions;


// WORK holds A.ZIP, B.TXT and C.TXT (A.ZIP last, by extension) and a hidden file; the program
// starts with WORK on the left and OUT on the right.
void MakeWork(TestHost& host) {
  host.WriteFile("WORK/A.ZIP", "PK");
  host.WriteFile("WORK/B.TXT", "bb");
  host.WriteFile("WORK/C.TXT", "ccc");
  host.WriteFile("WORK/.secret", "s");
  host.MakeDir("OUT");
  // PKZIP's unpacker is on the DOS PATH, for UnArchive.
  host.WriteFile("BIN/PKUNZIP.EXE", "x");
  for (const char* f : {"WORK/A.ZIP", "WORK/B.TXT", "WORK/C.TXT"}) host.SetTime(f, 1991, 1, 5, 9, 5);
}

bool RunOnWork(TestHost& host) {
  return RunProgram(host, {"C:\\WORK", "C:\\OUT"}).ended;
}

// The menu's first level is on the screen.
bool MenuShown(const TestHost& host) {
  return host.RowText(21).find(" Pelicrate Commands ") != std::string::npos &&
         host.RowText(22).find(" Archive    UnArchive   Options") != std::string::npos;
}

// The help row of a level shows the help line of its highlighted entry: row 24 for the first level,
// row 2 for the submenus.
bool HelpShows(const TestHost& host, int row, const std::string& help) {
  return host.RowText(row).find(help) != std::string::npos;
}

// The screen with its cells and attributes, the free space (which the machine decides) blanked.
std::string Cells(const TestHost& host) {
  return std::regex_replace(host.ScreenDump(true), std::regex("Bytes free = [0-9]+ *"), "Bytes free = ");
}

bool ScreenHas(const TestHost& host, const std::string& text) {
  return host.ScreenDump().find(text) != std::string::npos;
}

// --- every choice of the tree ---

struct MenuCase {
  int code;
  std::vector<std::string> keys;
  std::function<void(TestHost&)> check;
};

// The menu is still open with entry `help` highlighted on its level's help row.
void StaysOn(TestHost& host, int helpRow, const std::string& help) {
  EXPECT_TRUE(MenuShown(host)) << host.ScreenDump();
  EXPECT_TRUE(HelpShows(host, helpRow, help)) << host.ScreenDump();
}

std::function<void(TestHost&)> Flips(FlagField flag, bool before, const std::string& help,
                                     const std::string& shown) {
  return [=](TestHost& host) {
    EXPECT_EQ(host.session.config.Get(flag), !before);
    EXPECT_TRUE(ScreenHas(host, shown)) << host.ScreenDump();
    StaysOn(host, 2, help);
  };
}

std::function<void(TestHost&)> Sorts(uint8_t type, const std::string& help) {
  return [=](TestHost& host) {
    EXPECT_EQ(host.session.config.Get(cfg::kSortType), type);
    StaysOn(host, 2, help);
  };
}

std::function<void(TestHost&)> Edits(StringField field, const std::string& value, const std::string& help) {
  return [=](TestHost& host) {
    EXPECT_EQ(host.session.config.Get(field), value);
    StaysOn(host, 2, help);
  };
}

std::function<void(TestHost&)> Opens(const std::string& title) {
  return [=](TestHost& host) { EXPECT_TRUE(ScreenHas(host, title)) << host.ScreenDump(); };
}

TEST(CommandMenu, EveryChoiceReachesItsRow) {
  const MenuCase cases[] = {
      {menu_code::kArchive, {"/", "a", "NEW", "Enter", "a", "Enter"},
       [](TestHost& host) {
         ASSERT_EQ(host.exec.runs.size(), 1u);
         EXPECT_TRUE(host.exec.runs[0].Line().starts_with("PKZIP -a")) << host.exec.runs[0].Line();
         EXPECT_EQ(host.session.win.taggedCount, 0);
         StaysOn(host, 24, "Compress tagged files in LEFT directory");
       }},
      {menu_code::kUnarchive, {"End", "/", "u", "Enter", "Enter"},
       [](TestHost& host) {
         ASSERT_EQ(host.exec.runs.size(), 1u) << host.ScreenDump() << host.dosScreen.transcript;
         EXPECT_TRUE(host.exec.runs[0].Line().starts_with("PKUNZIP")) << host.exec.runs[0].Line();
         // The cursor archive was tagged for the command only.
         EXPECT_EQ(host.session.win.taggedCount, 0);
         StaysOn(host, 24, "Decompress tagged archive files");
       }},
      {menu_code::kMask, {"/", "m"}, Opens(" Select/Change Masks ")},
      {menu_code::kFind, {"/", "f"}, Opens(" File Search ")},
      {menu_code::kDos, {"/", "d"},
       [](TestHost& host) {
         ASSERT_EQ(host.exec.runs.size(), 1u);
         EXPECT_EQ(host.exec.runs[0].params, "");
         StaysOn(host, 24, "Exit Pelicrate temporarily to DOS.");
       }},
      {menu_code::kPathDefaults, {"/", "c", "p"}, Opens(" Path Defaults ")},
      {menu_code::kViewMemory, {"/", "o", "v"}, Opens(" System Memory Summary ")},
      {menu_code::kAutoUnarchive, {"/", "o", "a"},
       Flips(cfg::kAutoUnarchive, true, "automatically select system", " Auto UnArchive                OFF")},
      {menu_code::kBeeps, {"/", "o", "b"}, Flips(cfg::kBeeps, true, "suppress beeps", " Beeps/Bells                   OFF")},
      {menu_code::kPause, {"/", "o", "p"},
       Flips(cfg::kPauseAfterOps, true, "pauses and beeps", " Pause after archive ops       OFF")},
      {menu_code::kHiddenFiles, {"/", "o", "i"},
       [](TestHost& host) {
         EXPECT_TRUE(host.session.config.Get(cfg::kIncludeHidden));
         // Both windows were read again: the hidden file is listed on the left.
         EXPECT_EQ(host.session.left.Count(), 4);
         StaysOn(host, 2, "hidden files will be included");
         EXPECT_TRUE(ScreenHas(host, " Include Hidden Files           ON"));
       }},
      {menu_code::kMaintainTimeDate, {"/", "o", "m"},
       Flips(cfg::kMaintainTimeDate, true, "source time/date", " Maintain time/date for conv.  OFF")},
      {menu_code::kDriveList, {"/", "o", "d", "G", "Enter"}, Edits(cfg::kDriveList, "CDEFG", "list of drives")},
      {menu_code::kUsePassword, {"/", "o", "u"},
       Flips(cfg::kUsePassword, false, "prompt for user PASSWORD", " Use Password                   ON")},
      {menu_code::kKeepTags, {"/", "o", "k"},
       Flips(cfg::kKeepTags, false, "retains tags", " Keep file tags                 ON")},
      {menu_code::kChangePassword, {"/", "o", "h"}, Opens(" Define Password ")},
      {menu_code::kSortUnsorted, {"/", "s", "u"}, Sorts(5, "No sort")},
      {menu_code::kSortByName, {"/", "s", "b"}, Sorts(0, "alphabetically by file name")},
      {menu_code::kSortNested, {"/", "s", "n"}, Sorts(1, "Sorted by EXT")},
      {menu_code::kSortDate, {"/", "s", "d"}, Sorts(3, "by file date")},
      {menu_code::kSortSize, {"/", "s", "s"}, Sorts(2, "by file size")},
      {menu_code::kSortExtension, {"/", "s", "e"}, Sorts(4, "by file extension")},
      {menu_code::kSortOrder, {"/", "s", "o"},
       Flips(cfg::kSortAscending, true, "ascending and descending", " Order = DOWN ")},
      {menu_code::kArchiveSystem, {"/", "c", "a"}, Opens(" Default ARChive System ")},
      {menu_code::kFileLimit, {"/", "c", "f", "Ctrl-Y", "700", "Enter"},
       [](TestHost& host) {
         EXPECT_EQ(host.session.config.Get(cfg::kFileLimit), 700);
         EXPECT_EQ(host.session.fileLimit, cfg::kDefaultListLimit);  // from the next start
         EXPECT_TRUE(ScreenHas(host, " File Limit            700 "));
         StaysOn(host, 2, "files that can be viewed in a directory");
       }},
      {menu_code::kArchiveLimit, {"/", "c", "r", "Ctrl-Y", "12345", "Enter"},
       [](TestHost& host) {
         EXPECT_EQ(host.session.config.Get(cfg::kArchiveLimit), 12345);
         EXPECT_TRUE(ScreenHas(host, " aRchive file limit  12,345 "));
         StaysOn(host, 2, "files in an archive");
       }},
      {menu_code::kSaveConfiguration, {"/", "c", "s"}, Opens(" Save Defaults ")},
      {menu_code::kEditorName, {"/", "c", "e", "Ctrl-Y", "VI.EXE", "Enter"},
       Edits(cfg::kEditorName, "VI.EXE", "text editor")},
      {menu_code::kTempDirectory, {"/", "c", "t", "C:\\OUT", "Enter"},
       Edits(cfg::kTempDirectory, "C:\\OUT", "temporary directory")},
      {menu_code::kProgramName, {"/", "c", "x", "Ctrl-Y", "PLX", "Enter"},
       Edits(cfg::kProgramName, "PLX", "default is PL44.EXE")},
      {menu_code::kCgaSnow, {"/", "c", "c"}, Flips(cfg::kCgaSnow, false, "on CGA monitors", " CGA snow check         ON ")},
      {menu_code::kListerName, {"/", "c", "l", "Ctrl-Y", "MORE.COM", "Enter"},
       Edits(cfg::kListerName, "MORE.COM", "LIST program")},
      {menu_code::kConfirmOverwrite, {"/", "o", "c"},
       Flips(cfg::kConfirmOverwrite, true, "before overwriting", " Confirm copy overwrite        OFF")},
      {menu_code::kTimeDateReset, {"/", "o", "t"},
       Flips(cfg::kTimeDateReset, false, "latest file in archive", " Time/Date reset to latest      ON")},
      {menu_code::kEraseConverted, {"/", "o", "e"},
       Flips(cfg::kEraseConverted, false, "ERASE source files", " Erase converted files          ON")},
      {menu_code::kScannerName, {"/", "c", "n", "Ctrl-Y", "C:\\BIN\\SCAN.EXE", "Enter"},
       Edits(cfg::kScannerName, "C:\\BIN\\SCAN.EXE", "virus scanner")},
      // A terminal of 25 lines cannot have the mode: nothing changes.
      {menu_code::kTallScreen, {"/", "c", "4"},
       [](TestHost& host) {
         EXPECT_FALSE(host.session.config.Get(cfg::kTallScreen));
         StaysOn(host, 2, "43 line mode");
       }},
  };
  std::unique_ptr<Menu> tree;
  for (const MenuCase& c : cases) {
    SCOPED_TRACE("code " + std::to_string(c.code));
    TestHost host;
    MakeWork(host);
    host.keyboard.typeAhead = false;
    for (const std::string& k : c.keys) host.QueueKeys(k);
    ASSERT_FALSE(RunOnWork(host));
    c.check(host);
  }
  // The table has every choice of the tree.
  TestHost host;
  tree = BuildCommandMenu(host.session);
  for (int code = 1; code <= 255; ++code) {
    bool listed = false;
    for (const MenuCase& c : cases) listed = listed || c.code == code;
    EXPECT_EQ(listed, MenuDispatches(code)) << code;
  }
}

// The menu's Archive and UnArchive build the same request as F9 and F10: the same command lines,
// the same names, in the same directory.
TEST(CommandMenu, ArchiveAndUnarchiveRunWhatF9AndF10Run) {
  struct Case {
    std::vector<std::string> byKey, byMenu;
  } cases[] = {
      {{"Space", "Down", "Space", "F9", "NEW", "Enter", "a", "Enter"},
       {"Space", "Down", "Space", "/", "a", "NEW", "Enter", "a", "Enter"}},
      {{"End", "F10", "Enter", "Enter"}, {"End", "/", "u", "Enter", "Enter"}},
  };
  for (const Case& c : cases) {
    TestHost key, menu;
    for (TestHost* h : {&key, &menu}) {
      MakeWork(*h);
      h->keyboard.typeAhead = false;
    }
    for (const std::string& k : c.byKey) key.QueueKeys(k);
    for (const std::string& k : c.byMenu) menu.QueueKeys(k);
    ASSERT_FALSE(RunOnWork(key));
    ASSERT_FALSE(RunOnWork(menu));
    ASSERT_EQ(key.exec.runs.size(), 1u) << c.byKey[3];
    ASSERT_EQ(menu.exec.runs.size(), key.exec.runs.size());
    EXPECT_EQ(menu.exec.runs[0].Line(), key.exec.runs[0].Line());
    EXPECT_EQ(menu.exec.runs[0].responseFile, key.exec.runs[0].responseFile);
    EXPECT_EQ(menu.exec.runs[0].currentDir, key.exec.runs[0].currentDir);
  }
}

// --- the tree on the screen ---

TEST(CommandMenu, TheTreeAndEachSubmenu) {
  struct Case {
    std::vector<std::string> keys;
    std::string golden;
  } cases[] = {
      {{"/"}, "shell/command_menu"},
      {{"/", "o"}, "shell/command_menu_options"},
      {{"/", "s"}, "shell/command_menu_sort"},
      {{"/", "c"}, "shell/command_menu_config"},
      // "\" opens it too; Right moves along the first level with the submenus open.
      {{"\\", "c", "Left"}, "shell/command_menu_sort"},
  };
  for (const Case& c : cases) {
    TestHost host;
    test::MakeThreeFiles(host);
    for (const std::string& k : c.keys) host.QueueKeys(k);
    ASSERT_FALSE(RunProgram(host).ended);
    EXPECT_TRUE(MatchesGolden(host.screen, c.golden)) << c.golden;
  }
}

TEST(CommandMenu, AMonochromeDisplayDrawsTheTreeInTheMonochromeColours) {
  TestHostOptions o;
  o.display.type = 0;
  o.display.videoMode = 7;
  TestHost host(o);
  MakeWork(host);
  host.Keys("/", "o");
  ASSERT_FALSE(RunOnWork(host));
  EXPECT_EQ(host.session.config.MenuColours(), kMonoMenuColours);
  EXPECT_EQ(host.AttrAt(21, 2), 0x07);   // frame
  EXPECT_EQ(host.AttrAt(22, 26), 0x70);  // " Options ", highlighted
  EXPECT_EQ(host.AttrAt(22, 4), 0x0F);   // the hot letter of " Archive "
  EXPECT_EQ(host.AttrAt(5, 23), 0x70);   // the first option, highlighted
  EXPECT_EQ(host.AttrAt(2, 1), 0x0F);    // the help line
}

TEST(CommandMenu, The43LineEntryActsOnlyWhereTheModeCanBeHad) {
  // 50 lines on a VGA terminal of 50 lines: the menu sits under the taller windows, and the entry
  // switches the option (for the next start).
  TestHostOptions o;
  o.rows = 50;
  o.display.terminalLines = 50;
  TestHost tall(o);
  MakeWork(tall);
  tall.session.config.Set(cfg::kTallScreen, true);
  tall.Keys("/", "c", "4");
  ASSERT_FALSE(RunOnWork(tall));
  EXPECT_EQ(tall.session.rowsPerWindow, 40);
  EXPECT_NE(tall.RowText(46).find(" Pelicrate Commands "), std::string::npos) << tall.ScreenDump();
  EXPECT_FALSE(tall.session.config.Get(cfg::kTallScreen));
  EXPECT_EQ(tall.TextAt(15, 28, 27), " 43/50 EGA/VGA mode    OFF ");
  EXPECT_NE(tall.RowText(2).find("43 line mode"), std::string::npos);

  // On a terminal of 25 lines the stored option shows OFF and the entry changes nothing.
  TestHost small;
  MakeWork(small);
  small.session.config.Set(cfg::kTallScreen, true);
  small.Keys("/", "c", "4");
  ASSERT_FALSE(RunOnWork(small));
  EXPECT_TRUE(small.session.config.Get(cfg::kTallScreen));
  EXPECT_EQ(small.TextAt(15, 28, 27), " 43/50 EGA/VGA mode    OFF ");
}

TEST(CommandMenu, ALongEditorNameWidensItsLevelAndTheOthersLineUp) {
  TestHost host;
  MakeWork(host);
  host.Keys("/", "c");
  ASSERT_FALSE(RunOnWork(host));
  EXPECT_EQ(host.TextAt(4, 55, 1), "╕");
  EXPECT_EQ(host.TextAt(10, 28, 27), " Editor name    QEDIT.EXE  ");

  TestHost wide;
  MakeWork(wide);
  wide.session.config.Set(cfg::kEditorName, "VERYLONG.EXE");
  wide.Keys("/", "c");
  ASSERT_FALSE(RunOnWork(wide));
  EXPECT_EQ(wide.TextAt(4, 57, 1), "╕");
  EXPECT_EQ(wide.TextAt(10, 28, 29), " Editor name    VERYLONG.EXE ");
  EXPECT_EQ(wide.TextAt(11, 28, 29), " LIST name      LIST.COM     ");
  EXPECT_EQ(wide.TextAt(11, 57, 1), "│");
}

TEST(CommandMenu, OrderUpDownUpGivesTheSameScreenAndNothingStaleIsLeft) {
  TestHost before;
  MakeWork(before);
  before.Keys("/", "s", "End");
  ASSERT_FALSE(RunOnWork(before));
  EXPECT_EQ(before.TextAt(16, 35, 15), " Order = UP    ");
  EXPECT_EQ(before.TextAt(9, 50, 1), "╕");

  // DOWN is one column narrower: the window's row shows again where the frame stood.
  TestHost down;
  MakeWork(down);
  down.Keys("/", "s", "End", "o");
  ASSERT_FALSE(RunOnWork(down));
  EXPECT_FALSE(down.session.config.Get(cfg::kSortAscending));
  EXPECT_EQ(down.TextAt(16, 35, 14), " Order = DOWN ");
  EXPECT_EQ(down.TextAt(9, 49, 1), "╕");
  EXPECT_EQ(down.TextAt(9, 50, 1), " ");
  EXPECT_EQ(test::LeftRow(down, 1).substr(0, 7), "  A    ");  // re-sorted: A.ZIP first

  TestHost back;
  MakeWork(back);
  back.Keys("/", "s", "End", "o", "o");
  ASSERT_FALSE(RunOnWork(back));
  EXPECT_EQ(back.ScreenDump(true), before.ScreenDump(true));
}

TEST(CommandMenu, LeavingTheMenuAfterAReSortPutsBackNothingOfTheOldRows) {
  // Started in the DOWN order: the screen the menu must leave behind.
  TestHost fresh;
  MakeWork(fresh);
  fresh.session.config.Set(cfg::kSortAscending, false);
  ASSERT_FALSE(RunOnWork(fresh));

  TestHost host;
  MakeWork(host);
  host.Keys("/", "s", "End", "o", "Esc", "Esc");
  ASSERT_FALSE(RunOnWork(host));
  EXPECT_FALSE(MenuShown(host));
  EXPECT_EQ(Cells(host), Cells(fresh));
}

TEST(CommandMenu, TheArchiveSystemEntryTakesKForPakAndShowsIt) {
  TestHost host;
  MakeWork(host);
  host.WriteFile("BIN/PAK.EXE", "x");
  host.Keys("/", "c", "a", "k");
  ASSERT_FALSE(RunOnWork(host));
  EXPECT_EQ(host.session.config.Get(cfg::kHotSystem), kPak);
  EXPECT_EQ(host.TextAt(5, 28, 27), " Archive System        PAK ");
  EXPECT_FALSE(ScreenHas(host, "Default ARChive System"));
  StaysOn(host, 2, "Set file archive system");
}

TEST(CommandMenu, EscClosesOneLevelAtATimeAndChangesNothing) {
  TestHost plain;
  MakeWork(plain);
  ASSERT_FALSE(RunOnWork(plain));

  TestHost host;
  MakeWork(host);
  host.Keys("/", "c", "Esc");
  ASSERT_FALSE(RunOnWork(host));
  EXPECT_TRUE(MenuShown(host));
  EXPECT_FALSE(ScreenHas(host, " Configuration "));
  StaysOn(host, 24, "Configure and save default settings");

  TestHost closed;
  MakeWork(closed);
  closed.Keys("/", "o", "Down", "Esc", "Esc");
  ASSERT_FALSE(RunOnWork(closed));
  EXPECT_EQ(Cells(closed), Cells(plain));
  EXPECT_EQ(closed.session.config, plain.session.config);
}

TEST(CommandMenu, TabSpaceAndCtrlZLeaveTheMenuOpenAndDoNothing) {
  TestHost plain;
  MakeWork(plain);
  plain.Keys("/", "o");
  ASSERT_FALSE(RunOnWork(plain));

  TestHost host;
  MakeWork(host);
  host.Keys("/", "o", "Tab", "Space", "Ctrl-Z", "Tab");
  ASSERT_FALSE(RunOnWork(host));
  EXPECT_EQ(Cells(host), Cells(plain));
  EXPECT_EQ(host.session.win.active, Side::Left);
  EXPECT_EQ(host.session.win.taggedCount, 0);
  EXPECT_TRUE(host.exec.runs.empty());
}

TEST(CommandMenu, FindInTheRightWindowAndArchiveOnAnEmptyListDoNothing) {
  TestHost right;
  MakeWork(right);
  right.Keys("Tab", "/", "f");
  ASSERT_FALSE(RunOnWork(right));
  EXPECT_FALSE(ScreenHas(right, " File Search "));
  StaysOn(right, 24, "Search for a normal or archived file.");

  for (const char* letter : {"a", "u"}) {
    TestHost empty;
    empty.MakeDir("EMPTY");
    empty.MakeDir("OUT");
    empty.Keys("/", letter);
    ASSERT_FALSE(RunProgram(empty, {"C:\\EMPTY", "C:\\OUT"}).ended);
    EXPECT_FALSE(ScreenHas(empty, " Name Archive File ")) << letter;
    EXPECT_TRUE(empty.exec.runs.empty()) << letter;
    EXPECT_TRUE(MenuShown(empty)) << letter;
  }

  // In the RIGHT window, with no members tagged in an archive window, neither takes anything.
  for (const char* letter : {"a", "u"}) {
    TestHost rightWindow;
    MakeWork(rightWindow);
    rightWindow.WriteFile("OUT/X.ZIP", "PK");
    rightWindow.Keys("Tab", "/", letter);
    ASSERT_FALSE(RunOnWork(rightWindow));
    EXPECT_TRUE(rightWindow.exec.runs.empty()) << letter;
    EXPECT_FALSE(ScreenHas(rightWindow, " Name Archive File ")) << letter;
    EXPECT_TRUE(MenuShown(rightWindow)) << letter;
  }

  // UnArchive with nothing tagged and no archive under the cursor: nothing either.
  TestHost text;
  MakeWork(text);
  text.Keys("/", "u");
  ASSERT_FALSE(RunOnWork(text));
  EXPECT_TRUE(text.exec.runs.empty());
  StaysOn(text, 24, "Decompress tagged archive files");
}

TEST(CommandMenu, ATypedCharacterOfTheValueOfAltXDoesNotEndTheProgram) {
  TestHost host;
  MakeWork(host);
  host.Keys("/", "o");
  host.keyboard.Push(0x00AD);  // the character ADh, no scan code
  ASSERT_FALSE(RunOnWork(host));
  EXPECT_TRUE(MenuShown(host));
  EXPECT_TRUE(ScreenHas(host, " Option Settings "));

  // Alt-X itself ends the program, from any level.
  TestHost ends;
  MakeWork(ends);
  ends.Keys("/", "o", "Alt-X", "Enter");
  EXPECT_TRUE(RunOnWork(ends));

  // In the default-system menu the character D1h is not PgDn.
  TestHost f2;
  MakeWork(f2);
  f2.Keys("F2");
  f2.keyboard.Push(0x00D1);
  ASSERT_FALSE(RunOnWork(f2));
  EXPECT_TRUE(ScreenHas(f2, " Default ARChive System "));
}

TEST(CommandMenu, HelpOnSaveConfigurationShowsTopic37) {
  TestHost host;
  MakeWork(host);
  host.WriteFile("BIN/pl.hlp",
                 "@topic 37 Save Configuration\nSaving the settings to disk.\n"
                 "@topic 63 The main screen\nTwo file windows.\n");
  host.Keys("/", "c", "End", "F1");
  ASSERT_FALSE(RunOnWork(host));
  EXPECT_TRUE(ScreenHas(host, "Saving the settings to disk.")) << host.ScreenDump();
}

TEST(CommandMenu, TheMaskRuleActsOnlyOnAnEditedRightTableThatListsEverything) {
  // RIGHT: *.ARC switched on beside an active "*.*": the first mask lists every file already, so the
  // others go off; the window is read again from its first entry.
  TestHost right;
  MakeWork(right);
  right.Keys("Tab", "/", "m", "Down", "Space", "Esc");
  ASSERT_FALSE(RunOnWork(right));
  EXPECT_FALSE(right.session.right.MaskAt(2).active);
  EXPECT_TRUE(right.session.right.MaskAt(1).active);
  EXPECT_EQ(right.session.win.cursor, 1);
  StaysOn(right, 24, "Set DOS file mask");

  // LEFT: the same edit stays as it is.
  TestHost left;
  MakeWork(left);
  left.Keys("/", "m", "Down", "Space", "Esc");
  ASSERT_FALSE(RunOnWork(left));
  EXPECT_TRUE(left.session.left.MaskAt(2).active);

  // RIGHT, with the first mask switched off: *.ARC alone lists the window.
  TestHost narrowed;
  MakeWork(narrowed);
  narrowed.Keys("Tab", "/", "m", "Space", "Space", "Esc");  // a switch moves down one entry
  ASSERT_FALSE(RunOnWork(narrowed));
  EXPECT_FALSE(narrowed.session.right.MaskAt(1).active);
  EXPECT_TRUE(narrowed.session.right.MaskAt(2).active);
}

TEST(CommandMenu, ReadingTheSettingsBackShowsBothWindowsAtTheirNewPaths) {
  TestHost host;
  MakeWork(host);
  host.WriteFile("NEW/X.TXT", "x");
  host.WriteFile("NEW/Y.TXT", "y");
  // The settings file in the LEFT directory names NEW for both windows and another file limit.
  ConfigRecord stored;
  stored.Set(cfg::kLeftPath, "C:\\NEW\\*.*");
  stored.Set(cfg::kRightPath, "C:\\NEW\\*.*");
  stored.Set(cfg::kFileLimit, 7);
  host.WriteFile("WORK/PLCONFIG.BIN",
                 std::string(reinterpret_cast<const char*>(stored.Raw().data()), ConfigRecord::kSize));
  // Tag the first file, then read the settings back: [C], a key, Esc.
  host.Keys("Space", "Down", "/", "c", "s", "c", "Enter", "Esc");
  ASSERT_FALSE(RunOnWork(host));
  Session& s = host.session;
  EXPECT_EQ(s.left.Path(), "C:\\NEW\\*.*");
  EXPECT_EQ(s.left.Count(), 2);
  EXPECT_EQ(s.right.Count(), 2);
  EXPECT_EQ(s.win.active, Side::Left);
  EXPECT_EQ(s.win.cursor, 1);
  EXPECT_EQ(s.win.taggedCount, 0);
  EXPECT_EQ(s.fileLimit, cfg::kDefaultListLimit);
  EXPECT_EQ(test::LeftRow(host, 1).substr(0, 7), "  X    ");
  StaysOn(host, 2, "Save the current configuration");
}

// Every entry of the tree that is no submenu has a row of the dispatch.
TEST(CommandMenuTree, EveryChoiceOfTheTreeHasItsRow) {
  TestHost host;
  std::unique_ptr<Menu> menu = BuildCommandMenu(host.session);
  int entries = 0;
  for (int code = 1; code <= 255; ++code) {
    if (!menu->Highlight(code)) {
      EXPECT_FALSE(MenuDispatches(code)) << code;
      continue;
    }
    ++entries;
    bool submenu = code == menu_code::kOptions || code == menu_code::kSortType || code == menu_code::kConfig;
    EXPECT_EQ(MenuDispatches(code), !submenu) << code;
  }
  EXPECT_EQ(entries, 8 + 13 + 7 + 12);
}

}  // namespace
}  // namespace pl
