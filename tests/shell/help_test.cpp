// Help: the help file opened when the loop starts, F1 (and Alt-H) on the main screen, in menus and
// in fields, the topic of each place, the fallback to topic 63, and no help at all without the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "shell/help.h"
#include "support/file_fixtures.h"
#include "support/golden.h"
#include "support/run_program.h"

namespace pl {
namespace {

using test::MakeThreeFiles;
using test::MatchesGolden;
using test::RunProgram;
using test::TestHost;

// Row 21 is masked from column 56 for 25 cells, that is columns 56 to 80. The figure there depends
// on the disk of the test machine, so the snapshots and the screen comparisons below would differ
// from run to run without the mask.
const test::GoldenMasks kBytesFree = {{21, 56, 25}};

// Binary mode keeps the bytes as they are, so the copy put beside the program equals the fixture.
// A file that cannot be opened gives an empty string.
std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The small help file of the help-window tests, as pl.hlp beside the program.
void InstallSampleHelp(TestHost& host) {
  // Must run before RunProgram, because the help file is looked for when the loop starts; one
  // written later would not count for that run.
  host.WriteFile("BIN/pl.hlp", ReadText(std::filesystem::path(PL_SOURCE_DIR) / "tests/fixtures/help/sample.hlp"));
}

// Searches the dump of the whole screen, so it proves that a text is visible but not where. Tests
// that care about the place use TextAt, AttrAt or RowText.
bool ScreenHas(const TestHost& host, std::string_view text) {
  return host.ScreenDump().find(text) != std::string::npos;
}

// --- the topic table ---

HelpRequest MenuRequest(std::string header, int item, std::string root = {}) {
  HelpRequest r;
  r.caller = HelpCaller::Menu;
  // Without a root the menu counts as its own first level. The header is copied here before the
  // next line moves it away; in the other order the root could end up empty.
  r.rootHeader = root.empty() ? header : root;
  r.header = std::move(header);
  r.item = item;
  return r;
}

// Each row pairs a context (the open option menu and the menu state) with the request that F1
// makes there. The same item code means different things in different menus: item 9 gives topic 4
// in the command menu, 101 among the PKUNZIP options, 103 among the UNPAK options and 1 among the
// PKZIP options, which do not list it.
TEST(ContextTopic, TheTableRowByRow) {
  struct Case {
    HelpContext context;
    HelpRequest request;
    int topic;
  };
  // An empty context, for the rows where the header or the root header alone must decide, such as
  // " Dirs " giving 25.
  const HelpContext none;
  const HelpContext command{HelpMenu::None, help_state::kCommandMenu};
  // A field brings its own topic, and that wins over the menu state: the row that uses this
  // request under the command menu still expects 134.
  HelpRequest edit;
  edit.caller = HelpCaller::LineEdit;
  edit.topic = 134;
  const Case cases[] = {
      {command, MenuRequest(" Configuration ", 54, " Pelicrate Commands "), 37},  // Save Configuration
      {command, MenuRequest(" Option Settings ", 19), 115},
      {command, MenuRequest(" Option Settings ", 20), 60},
      {command, MenuRequest(" Sort Select ", 33), 7},
      {command, MenuRequest(" Configuration ", 101), 126},
      {command, MenuRequest(" Pelicrate Commands ", 9), 4},
      {command, MenuRequest(" Pelicrate Commands ", 8), 1},  // a code the table does not list
      // The command menu's first level names it even without the state code.
      {none, MenuRequest(" Configuration ", 57, " Pelicrate Commands "), 32},
      {{HelpMenu::None, help_state::kDefaultSystemMenu}, MenuRequest(" Default ARChive System ", 3), 110},
      {{HelpMenu::None, help_state::kConvertToMenu}, MenuRequest(" Convert TO ", 2), 111},
      {none, MenuRequest(" Dirs ", 4), 25},
      {{HelpMenu::Colours, 0}, MenuRequest(" Title Color ", 3), 128},
      {{HelpMenu::PkzipOptions, 0}, MenuRequest(" PKZIP Options ", 1), 81},
      {{HelpMenu::PkzipOptions, 0}, MenuRequest(" PKZIP Options ", 7), 85},
      {{HelpMenu::PkzipOptions, 0}, MenuRequest(" PKZIP Options ", 9), 1},
      {{HelpMenu::LharcCompress, 0}, MenuRequest(" LHARC Options ", 5), 94},
      {{HelpMenu::LharcExtract, 0}, MenuRequest(" LHARC Options ", 5), 108},
      {{HelpMenu::ArcCompress, 0}, MenuRequest(" ARC Options ", 4), 83},
      {{HelpMenu::ArcExtract, 0}, MenuRequest(" ARC Options ", 4), 105},
      {{HelpMenu::PkunzipOptions, 0}, MenuRequest(" PKUNZIP Options ", 9), 101},
      {{HelpMenu::PkunzipOptions, 0}, MenuRequest(" PKUNZIP Options ", 16), 133},
      {{HelpMenu::PkunzipOptions, 0}, MenuRequest(" PKUNZIP Options ", 13), 1},
      {{HelpMenu::UnpakOptions, 0}, MenuRequest(" UNPAK Options ", 9), 103},
      {{HelpMenu::OtherOptions, 0}, MenuRequest(" OTHER Options ", 18), 132},
      {{HelpMenu::TechView, 0}, MenuRequest(" PKUNZIP Tech View ", 23), 104},
      {{HelpMenu::ExtractionOrder, 0}, MenuRequest(" File Extraction Order ", 35), 133},
      // An option menu over the command menu: the option menu's own table.
      {{HelpMenu::PakOptions, help_state::kCommandMenu}, MenuRequest(" PAK Options ", 5), 95},
      {command, edit, 134},
      {none, MenuRequest(" Anything ", 1), 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ContextTopic(c.context, c.request), c.topic) << c.request.header << " " << c.request.item;
}

// Item 40 is listed by none of these thirteen menus, and the neutral header gives no hint, so the
// answer comes from the menu's own table. An item added under code 40 would need another number
// here.
TEST(ContextTopic, EveryOptionMenuGivesTopicOneForAnItemItDoesNotList) {
  for (HelpMenu menu : {HelpMenu::PkunpakOptions, HelpMenu::LharcExtract, HelpMenu::ArceOptions,
                        HelpMenu::UnpakOptions, HelpMenu::ArcExtract, HelpMenu::PkunzipOptions,
                        HelpMenu::PkpakOptions, HelpMenu::ArcaOptions, HelpMenu::ArcCompress, HelpMenu::PakOptions,
                        HelpMenu::LharcCompress, HelpMenu::PkzipOptions, HelpMenu::OtherOptions})
    EXPECT_EQ(ContextTopic({menu, 0}, MenuRequest(" Options ", 40)), 1) << static_cast<int>(menu);
}

// --- the help window ---

TEST(Help, F1OnTheMainScreenShowsTopic63AndF1ThereTheIndex) {
  TestHost host;
  MakeThreeFiles(host);
  InstallSampleHelp(host);
  host.Keys("F1");
  // RunProgram plays the queued keys until the program asks for one more. A false `ended`
  // therefore means that it was still waiting, here inside the help window, and the screen is the
  // one the user would see at that moment.
  ASSERT_FALSE(RunProgram(host).ended);
  EXPECT_TRUE(host.session.ui.helpAvailable);
  EXPECT_TRUE(ScreenHas(host, "The main screen"));
  EXPECT_TRUE(ScreenHas(host, "Two file windows: LEFT is the source"));
  EXPECT_EQ(host.TextAt(3, 7, 1), "\xE2\x95\x94");  // the window's corner: column 7, row 3
  EXPECT_EQ(host.AttrAt(5, 9), 0x1F);
  EXPECT_TRUE(MatchesGolden(host.screen, "shell/help_main_topic", kBytesFree));

  TestHost index;
  MakeThreeFiles(index);
  InstallSampleHelp(index);
  // Alt-H opens the topic from the main screen, and the F1 after it is read by the help window
  // itself, which turns to the index.
  index.Keys("Alt-H", "F1");
  ASSERT_FALSE(RunProgram(index).ended);
  EXPECT_TRUE(ScreenHas(index, " Pelicrate Help Topics "));
  EXPECT_TRUE(ScreenHas(index, "Default archive system"));
  EXPECT_TRUE(MatchesGolden(index.screen, "shell/help_index", kBytesFree));

  // Esc leaves the help window: the main screen as it was.
  TestHost back, plain;
  // Both hosts get the same files and the same help file, so the keys are the only difference. The
  // plain one is the reference for the screen that Esc has to bring back.
  for (TestHost* h : {&back, &plain}) {
    MakeThreeFiles(*h);
    InstallSampleHelp(*h);
  }
  back.Keys("F1", "Esc");
  ASSERT_FALSE(RunProgram(back).ended);
  ASSERT_FALSE(RunProgram(plain).ended);
  EXPECT_EQ(test::GoldenText(back.screen, kBytesFree), test::GoldenText(plain.screen, kBytesFree));
}

TEST(Help, OnAMonochromeDisplayTheHelpWindowHasTheMonochromeColours) {
  test::TestHostOptions options;
  // The display is described before the host is built from these options. Video mode 7 is the
  // monochrome text mode of the PC.
  options.display.type = 0;
  options.display.videoMode = 7;
  TestHost host(options);
  MakeThreeFiles(host);
  InstallSampleHelp(host);
  host.Keys("F1");
  ASSERT_FALSE(RunProgram(host).ended);
  // AttrAt takes the row first and the column second. The four cells tell the frame, the text, the
  // selected reference and an unselected one apart, so a mixed-up colour role shows even where the
  // text is right.
  EXPECT_EQ(host.AttrAt(3, 7), 0x07);  // the frame
  EXPECT_EQ(host.AttrAt(4, 8), 0x07);  // the text
  EXPECT_EQ(host.AttrAt(6, 12), 0x70);  // the selected cross reference, "Archive"
  EXPECT_EQ(host.AttrAt(6, 24), 0x0F);  // another one, "Sorting"
}

TEST(Help, WithoutTheHelpFileTheHelpKeysDoNothing) {
  TestHost host, plain;
  MakeThreeFiles(host);
  MakeThreeFiles(plain);
  host.Keys("F1", "Alt-H");
  ASSERT_FALSE(RunProgram(host).ended);
  ASSERT_FALSE(RunProgram(plain).ended);
  EXPECT_FALSE(host.session.ui.helpAvailable);
  // The keys are used up by now, so a window that opened would throw KeysExhausted. A plain false
  // shows that nothing was displayed.
  EXPECT_FALSE(ShowHelpTopic(host.session, 63));
  EXPECT_EQ(test::GoldenText(host.screen, kBytesFree), test::GoldenText(plain.screen, kBytesFree));
}

TEST(Help, AMissingTopicShowsTopic63AndWithoutThatNothing) {
  TestHost host;
  MakeThreeFiles(host);
  InstallSampleHelp(host);
  ASSERT_FALSE(RunProgram(host).ended);
  // The throw is the expected result: it proves that a window opened and waited for a key. Topic
  // 999 is not in the file, and the next check finds the text of topic 63 on the screen.
  EXPECT_THROW(ShowHelpTopic(host.session, 999), KeysExhausted);
  EXPECT_TRUE(ScreenHas(host, "Two file windows: LEFT is the source"));

  TestHost bare;
  MakeThreeFiles(bare);
  // A valid help file with neither 999 nor 63. Help counts as available, yet both calls below
  // return false, because the fallback has nothing to show either.
  bare.WriteFile("BIN/pl.hlp", "@topic 7 Sorting\nOnly sorting.\n");
  ASSERT_FALSE(RunProgram(bare).ended);
  EXPECT_TRUE(bare.session.ui.helpAvailable);
  EXPECT_FALSE(ShowHelpTopic(bare.session, 999));
  EXPECT_FALSE(ShowHelpTopic(bare.session, 63));
}

TEST(Help, TheCurrentDirectoryComesBeforeTheProgramsOwn) {
  TestHost host;
  MakeThreeFiles(host);
  InstallSampleHelp(host);
  // Both files have a topic 63, so the text on the screen tells which of them was read.
  host.WriteFile("PL.HLP", "@topic 63 Here\nThe help file of the current directory.\n");
  host.Keys("F1");
  ASSERT_FALSE(RunProgram(host).ended);
  EXPECT_TRUE(ScreenHas(host, "The help file of the current directory."));
}

TEST(Help, BesideAProgramUnderNoDrive) {
  // mkdtemp writes the final name over the X's in this string, so `dir` may be taken from it only
  // after the call. The two streams below are temporaries that close at the end of their
  // statements, which leaves both files complete before the program starts.
  std::string templ = (std::filesystem::temp_directory_path() / "pl44-helpdir-XXXXXX").string();
  ASSERT_TRUE(mkdtemp(templ.data()));
  const std::filesystem::path dir = templ;
  std::ofstream(dir / "pl44") << "#!/bin/sh\n";
  std::ofstream(dir / "pl.hlp") << "@topic 63 Beside\nThe help file beside the program.\n";
  {
    // The host lives in a block of its own, so it is gone before the directory with its program is
    // removed.
    test::TestHostOptions options;
    options.programPath = (dir / "pl44").string();
    TestHost host(options);
    MakeThreeFiles(host);
    host.Keys("F1");
    ASSERT_FALSE(RunProgram(host).ended);
    EXPECT_TRUE(ScreenHas(host, "The help file beside the program."));
  }
  // With an error code, remove_all reports a failed clean-up here instead of throwing.
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

TEST(Help, F1InThePkzipMenuOnAddShowsTopic81AndTheMenuStays) {
  test::TestHostOptions o;
  // The target window needs a directory on drive D, which the host has only when it is asked for.
  o.moreDrives = "D";
  TestHost host(o);
  host.WriteFile("WORK/A.TXT", "a");
  std::filesystem::create_directories(host.DriveRoot('D') / "OUT");
  InstallSampleHelp(host);
  host.Keys("F9", "NEW", "Enter", "F1");
  ASSERT_FALSE(RunProgram(host, {"C:\\WORK", "D:\\OUT"}).ended);
  EXPECT_TRUE(ScreenHas(host, "Every archiver has an option menu."));

  // A fresh host repeats the whole key sequence with Esc added, since the first run stopped with
  // the help window open. The menu line can be seen again only if Esc closed the help and not the
  // menu.
  TestHost after(o);
  after.WriteFile("WORK/A.TXT", "a");
  std::filesystem::create_directories(after.DriveRoot('D') / "OUT");
  InstallSampleHelp(after);
  after.Keys("F9", "NEW", "Enter", "F1", "Esc");
  ASSERT_FALSE(RunProgram(after, {"C:\\WORK", "D:\\OUT"}).ended);
  EXPECT_FALSE(ScreenHas(after, "Every archiver has an option menu."));
  EXPECT_TRUE(ScreenHas(after, "-a  Add files to ZIP file"));
}

// Two menus share the " LHARC Options " header: each builder names its own.
TEST(Help, TheTwoLharcMenusHaveTopicsOfTheirOwn) {
  // Topics 94 and 108 have different texts. If the shared header decided the topic, both cases
  // would show the same one, and one of them would fail.
  const char* help =
      "@topic 63 Main\nMain.\n@topic 94 Time\nThe LHARC time and date switch.\n"
      "@topic 108 Sfx\nSelf-extracting LZH programs.\n";
  struct Case {
    const char* keys;
    const char* helpLine;  // the menu's help line of item 5, on row 1 above the help window
    const char* text;
  };
  for (const Case& c : {Case{"F9", "Toggle LHARC Time-Date switch", "The LHARC time and date switch."},
                        Case{"F10", "Converts .LZH file to self-extracting", "Self-extracting LZH programs."}}) {
    test::TestHostOptions o;
    o.moreDrives = "D";
    TestHost host(o);
    host.WriteFile("WORK/A.LZH", "not really");
    host.WriteFile("BIN/lharc", "#!/bin/sh\n");
    std::filesystem::permissions(host.Host("BIN/lharc"), std::filesystem::perms::owner_all);
    std::filesystem::create_directories(host.DriveRoot('D') / "OUT");
    host.WriteFile("BIN/pl.hlp", help);
    host.Keys("F2", "l", c.keys);
    // F9 asks for an archive name before its menu appears, F10 does not. The conversion to
    // std::string makes this compare the characters; two `const char*` would compare addresses.
    if (std::string(c.keys) == "F9") host.Keys("NEW", "Enter");
    // Four steps down from the first entry lead to the fifth.
    host.Keys("Down", "Down", "Down", "Down", "F1");
    ASSERT_FALSE(RunProgram(host, {"C:\\WORK", "D:\\OUT"}).ended);
    // The help window begins at row 3, so the menu's line on row 1 stays readable. Checking it
    // first shows that the cursor is on the intended item, which separates a wrong key path from a
    // wrong topic.
    EXPECT_NE(host.RowText(1).find(c.helpLine), std::string::npos) << host.ScreenDump();
    EXPECT_TRUE(ScreenHas(host, c.text)) << c.keys << "\n" << host.ScreenDump();
  }
}

TEST(Help, F1InTheDefaultSystemMenuAsksForTopic110AndTheStateIsPutBack) {
  TestHost host;
  MakeThreeFiles(host);
  InstallSampleHelp(host);
  host.Keys("F2", "F1");
  ASSERT_FALSE(RunProgram(host).ended);
  EXPECT_TRUE(ScreenHas(host, "Topic for the \" Default ARChive System \" menu."));

  // Alt-H, the second binding of F1, in a menu.
  TestHost altH;
  MakeThreeFiles(altH);
  InstallSampleHelp(altH);
  altH.Keys("F2", "Down", "Alt-H");
  ASSERT_FALSE(RunProgram(altH).ended);
  EXPECT_TRUE(ScreenHas(altH, "Topic for the \" Default ARChive System \" menu."));

  TestHost after;
  MakeThreeFiles(after);
  after.Keys("F2", "Esc");
  ASSERT_FALSE(RunProgram(after).ended);
  // A state left at kDefaultSystemMenu would make a later F1 elsewhere answer from that menu's
  // table. No help file is installed here, so the reset does not depend on help having been shown.
  EXPECT_EQ(after.session.help.context.menuState, help_state::kNone);
}

TEST(Help, F1InAFieldShowsTheFieldsTopicOrTopic63) {
  TestHost host;
  MakeThreeFiles(host);
  InstallSampleHelp(host);
  // Alt-F5's date field asks for topic 134, which the small file lacks.
  host.Keys("Alt-F5", "F1");
  ASSERT_FALSE(RunProgram(host).ended);
  EXPECT_TRUE(ScreenHas(host, "Two file windows: LEFT is the source"));
}

TEST(Help, F1OnSaveConfigurationInTheCommandMenuShowsTopic37) {
  TestHost host;
  MakeThreeFiles(host);
  // The file holds 37 for the entry, 8 for the Config menu as a whole and 63 for the fallback,
  // each with its own text, so a wrong choice shows a different window.
  host.WriteFile("BIN/pl.hlp",
                 "@topic 63 Main\nMain.\n@topic 37 Saving\nSave Configuration keeps every setting.\n"
                 "@topic 8 Config\nThe Config menu.\n");
  // The Config menu, its last entry ("Save Configuration"), F1.
  host.Keys("/", "c", "End", "F1");
  ASSERT_FALSE(RunProgram(host).ended);
  EXPECT_TRUE(ScreenHas(host, "Save Configuration keeps every setting.")) << host.ScreenDump();
}

TEST(Help, F1InAColourEditorShowsTopic128) {
  TestHost host;
  MakeThreeFiles(host);
  host.WriteFile("BIN/pl.hlp", "@topic 63 Main\nMain.\n@topic 128 Colours\nThe colour editors.\n");
  // The colour editors are known by their menu in the context, as in the table's " Title Color "
  // row. Without it the request would end at topic 1, which this file lacks, and the fallback
  // "Main." would appear.
  host.Keys("Alt-F3", "Down", "F1");
  ASSERT_FALSE(RunProgram(host).ended);
  EXPECT_TRUE(ScreenHas(host, "The colour editors."));
}

}  // namespace
}  // namespace pl
