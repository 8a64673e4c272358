// The four colour editors of the main screen (Alt-F1 to Alt-F4, and Alt-1 to Alt-4): the shared
// colour pair, the samples, SAVE into the settings block, DISCARD and Esc, and the refusal of a
// scheme that cannot be read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/colour_editors.h"
#include "core/colours.h"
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

// The free space of the test machine's disk in the RIGHT status block.
const test::GoldenMasks kBytesFree = {{21, 56, 25}};

struct EditorHost {
  explicit EditorHost(const TestHostOptions& options = {}) : host(options) {
    MakeThreeFiles(host);
    EXPECT_FALSE(RunProgram(host).ended);
    before = host.session.config;
  }
  // Runs the program again (from its start) with these keys until it waits for one more.
  template <class... Names>
  void Run(const Names&... names) {
    host.Keys(names...);
    ASSERT_FALSE(RunProgram(host).ended);
  }
  uint8_t Colour(int i) const { return host.session.config.Colour(i); }
  uint8_t CharAt(int row, int col) const { return host.screen.At(row, col).ch; }
  // The column at which `text` stands in screen row `row`, 0 when it is not there.
  int ColumnOf(int row, std::string_view text) const {
    size_t at = host.RowText(row).find(text);
    return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
  }

  TestHost host;
  ConfigRecord before;
};

TEST(CycleColour, SixteenFsAndEightBsComeBackAndOtherKeysChangeNothing) {
  int background = 3, foreground = 9;
  for (int i = 0; i < 15; ++i) CycleColour('F', background, foreground);
  EXPECT_EQ(foreground, 8);
  EXPECT_EQ(CycleColour('f', background, foreground), 9 + 16 * 3);
  for (int i = 0; i < 7; ++i) CycleColour('b', background, foreground);
  EXPECT_EQ(background, 2);
  EXPECT_EQ(CycleColour('B', background, foreground), 9 + 16 * 3);
  for (uint16_t other : {uint16_t{'x'}, uint16_t{0x0D}, uint16_t{0x1B}, uint16_t{0xC6}})
    EXPECT_EQ(CycleColour(other, background, foreground), 0x39) << other;
}

TEST(CycleColour, TheTagCharacterCycleAndReadableAttributes) {
  std::vector<uint8_t> seen;
  uint8_t ch = 0x04;
  for (size_t i = 0; i < kTagCharCycle.size(); ++i) seen.push_back(ch = NextTagChar(ch));
  EXPECT_EQ(seen, (std::vector<uint8_t>{0x01, 0x02, 0x03, 0x05, 0x06, 0x07, 0x10, 0x1A, 0xAF, 0xFB, 0x04}));
  EXPECT_EQ(NextTagChar('*'), 0x04);  // a character outside the cycle starts it again
  EXPECT_TRUE(ReadableAttr(0x70));
  EXPECT_TRUE(ReadableAttr(0x1E));
  EXPECT_FALSE(ReadableAttr(0x77));
  EXPECT_FALSE(ReadableAttr(0x1F & 0x19));  // 19h: blue on blue, the bright bit aside
  EXPECT_FALSE(ReadableAttr(0x08));         // dark grey on black
}

TEST(WindowColours, TheLeftEditorItsSampleAndHelp) {
  EditorHost e;
  e.Run("Alt-F1");
  TestHost& h = e.host;
  EXPECT_EQ(e.CharAt(5, 43), 0xDA);
  EXPECT_GT(e.ColumnOf(5, " Title Color "), 43);
  EXPECT_EQ(h.TextAt(6, 44, 11), "fRame Color");
  EXPECT_EQ(h.TextAt(13, 44, 22), "DISCARD Changes & Quit");
  EXPECT_EQ(h.TextAt(3, 4, 15), "C:\\PATHNAME\\*.*");
  EXPECT_EQ(h.AttrAt(3, 4), 0x70);
  EXPECT_EQ(h.AttrAt(4, 6), 0x1F);   // row 1: the cursor colour
  EXPECT_EQ(h.AttrAt(5, 6), 0x70);   // the body colour below it
  EXPECT_EQ(e.CharAt(11, 5), 0xDB);  // row 8: the place holder
  EXPECT_EQ(h.AttrAt(11, 5), 0x71);
  for (int row : {13, 14, 15}) {
    EXPECT_EQ(e.CharAt(row, 4), 0x04);
    EXPECT_EQ(h.AttrAt(row, 4), 0x71);
  }
  EXPECT_EQ(h.TextAt(20, 3, 39), "Select a menu area item to change and: ");
  EXPECT_EQ(h.TextAt(21, 5, 42), "Use \"F\" to cycle through FOREground colors");
  EXPECT_EQ(h.TextAt(22, 5, 42), "Use \"B\" to cycle through BACKground colors");
  EXPECT_EQ(h.TextAt(23, 3, 63), "Go to CONFIG menu and SAVE to disk to semipermanently configure");
  EXPECT_TRUE(MatchesGolden(h.screen, "config/colour_window_left"));
}

TEST(WindowColours, FrameThenBodyShareOnePairAndSaveStoresThem) {
  EditorHost e;
  // The pair starts from the body colour 70h: F on the frame gives 71h, then F on the body 72h.
  e.Run("Alt-F1", "F", "Down", "F");
  EXPECT_EQ(e.host.AttrAt(3, 4), 0x71);
  EXPECT_EQ(e.host.AttrAt(5, 6), 0x72);
  EXPECT_EQ(e.Colour(colour::kLeftFrame), 0x70);  // nothing stored before SAVE
  e.Run("Alt-F1", "F", "Down", "F", "q");
  EXPECT_EQ(e.Colour(colour::kLeftFrame), 0x71);
  EXPECT_EQ(e.Colour(colour::kLeftText), 0x72);
  EXPECT_EQ(e.Colour(colour::kCurrentText), 0x72);
  EXPECT_EQ(e.Colour(colour::kLeftCursor), 0x1F);
  // The file window is drawn in its new colours at once.
  EXPECT_EQ(e.host.AttrAt(3, 3), 0x71);
  EXPECT_EQ(e.ColumnOf(5, " Title Color "), 0);
}

TEST(WindowColours, SixteenFsOrEightBsBringTheColourBack) {
  struct Case {
    int fs, bs;
    uint8_t frame;
  };
  // The pair starts from the body colour 70h.
  for (const Case& c : {Case{1, 0, 0x71}, Case{16, 0, 0x70}, Case{0, 1, 0x00}, Case{0, 8, 0x70}, Case{17, 8, 0x71}}) {
    EditorHost e;
    e.host.Keys("Alt-F1");
    for (int i = 0; i < c.fs; ++i) e.host.Keys("F");
    for (int i = 0; i < c.bs; ++i) e.host.Keys("B");
    ASSERT_FALSE(RunProgram(e.host).ended);
    EXPECT_EQ(e.host.AttrAt(3, 4), c.frame) << c.fs << " F, " << c.bs << " B";
  }
}

TEST(WindowColours, TheTagCharacterStepsThroughItsCycleAndLeavesTheColours) {
  EditorHost e;
  std::vector<uint8_t> seen;
  for (size_t i = 1; i <= kTagCharCycle.size(); ++i) {
    e.host.Keys("Alt-F1", "Down", "Down", "Down", "Down");
    for (size_t n = 0; n < i; ++n) e.host.Keys("F");
    ASSERT_FALSE(RunProgram(e.host).ended);
    seen.push_back(e.CharAt(13, 4));
    EXPECT_EQ(e.host.AttrAt(13, 4), 0x71);
  }
  EXPECT_EQ(seen, (std::vector<uint8_t>{0x01, 0x02, 0x03, 0x05, 0x06, 0x07, 0x10, 0x1A, 0xAF, 0xFB, 0x04}));
  e.Run("Alt-F1", "Down", "Down", "Down", "Down", "F", "F", "F", "b", "Q");
  EXPECT_EQ(e.host.session.config.Get(cfg::kTagChar), 0x05);  // one more step before SAVE
  EXPECT_EQ(e.host.session.config.Raw(), [&] {
    ConfigRecord expected = e.before;
    expected.Set(cfg::kTagChar, 0x05);
    return expected.Raw();
  }());
}

TEST(WindowColours, TheRightWindowStoresItsFourColoursOnly) {
  EditorHost e;
  e.Run("Tab", "Alt-F1");
  EXPECT_TRUE(MatchesGolden(e.host.screen, "config/colour_window_right"));
  EXPECT_EQ(e.CharAt(5, 3), 0xDA);
  EXPECT_GT(e.ColumnOf(5, " Title Color "), 3);
  EXPECT_LT(e.ColumnOf(5, " Title Color "), 20);
  EXPECT_EQ(e.host.TextAt(3, 44, 15), "C:\\PATHNAME\\*.*");
  // Frame 71h, body 72h, cursor 73h, tag colour 74h, place holder 75h.
  e.Run("Tab", "Alt-F1", "F", "Down", "F", "Down", "F", "Down", "F", "Down", "Down", "F", "Enter", "Q");
  EXPECT_EQ(e.Colour(colour::kRightFrame), 0x71);
  EXPECT_EQ(e.Colour(colour::kRightText), 0x72);
  EXPECT_EQ(e.Colour(colour::kRightCursor), 0x73);
  EXPECT_EQ(e.Colour(colour::kRightInactiveMark), 0x75);
  EXPECT_EQ(e.Colour(colour::kTagChar), e.before.Colour(colour::kTagChar));
  EXPECT_EQ(e.host.session.config.Get(cfg::kTagChar), e.before.Get(cfg::kTagChar));
  EXPECT_EQ(e.Colour(colour::kLeftText), e.before.Colour(colour::kLeftText));
}

TEST(ColourEditors, EscAndDiscardLeaveTheSettingsAsTheyWere) {
  struct Case {
    const char* editor;
    const char* discard;  // the keys that reach DISCARD and choose it
  };
  for (const Case& c : {Case{"Alt-F1", "d"}, Case{"Alt-F2", "d"}, Case{"Alt-F3", "d"}, Case{"Alt-F4", "d"},
                        Case{"Alt-1", "Esc"}, Case{"Alt-2", "Esc"}, Case{"Alt-3", "Esc"}, Case{"Alt-4", "Esc"}}) {
    SCOPED_TRACE(std::string(c.editor) + " " + c.discard);
    // Each run starts the program again over the screen the last one left: the baseline runs twice.
    EditorHost shown, e, baseline;
    baseline.Run();
    ScreenSnapshot screen = baseline.host.screen.SaveAll();
    shown.Run(c.editor, "F", "Down", "F", "B", "Down", "b");
    EXPECT_NE(shown.host.screen.SaveAll().cells, screen.cells);  // an editor is on the screen
    e.Run(c.editor, "F", "Down", "F", "B", "Down", "b", c.discard);
    EXPECT_EQ(e.host.session.config.Raw(), e.before.Raw());
    Screen old(25);
    old.RestoreAll(screen);
    EXPECT_EQ(test::GoldenText(e.host.screen, kBytesFree), test::GoldenText(old, kBytesFree));
    EXPECT_EQ(test::GoldenAttributes(e.host.screen, kBytesFree), test::GoldenAttributes(old, kBytesFree));
  }
}

TEST(ColourEditors, ASchemeThatCannotBeReadIsNotSaved) {
  EditorHost e;
  // The dialog body starts as 1Fh: F gives 10h, F again 11h, blue on blue.
  e.Run("Alt-F4", "Down", "Down", "F", "F");
  const int sounds = e.host.sound.sounds;
  e.Run("Alt-F4", "Down", "Down", "F", "F", "q");
  EXPECT_GT(e.host.sound.sounds, 2 * sounds);
  EXPECT_EQ(e.Colour(colour::kDialogText), 0x1F);
  EXPECT_GT(e.ColumnOf(11, " Window Colors "), 28);  // still in the editor
  e.Run("Alt-F4", "Down", "Down", "F", "F", "q", "Up", "Up", "Up", "F", "q");  // one more step: 12h
  EXPECT_EQ(e.Colour(colour::kDialogText), 0x12);
  EXPECT_EQ(e.Colour(colour::kDialogFrame), 0x1F);
}

TEST(ArchiveColours, TheTwoSampleWindowsAndChangeWindow) {
  EditorHost e;
  e.Run("Alt-F2");
  TestHost& h = e.host;
  EXPECT_GT(e.ColumnOf(3, " Compressed File Viewer "), 4);
  EXPECT_GT(e.ColumnOf(16, " Window Colors "), 28);
  EXPECT_EQ(e.CharAt(16, 28), 0xDA);
  EXPECT_EQ(h.TextAt(5, 5, 44), " FILENAME EXT  - Compressed file information");
  EXPECT_EQ(h.AttrAt(5, 5), 0x1F);  // the cursor colour 12
  EXPECT_EQ(e.CharAt(7, 5), 0x04);
  EXPECT_EQ(h.AttrAt(7, 5), 0x4F);  // the tag colour 1
  EXPECT_EQ(h.TextAt(7, 25, 35), "(Select a menu area item to change)");
  EXPECT_EQ(h.TextAt(9, 5, 58), " Use the CONFIG menu SAVE to disk to permanently configure");
  EXPECT_EQ(h.AttrAt(13, 28), 0x1F);  // window B's text colour 19
  EXPECT_TRUE(MatchesGolden(h.screen, "config/colour_archive"));

  // Window A's body from 4Fh: F gives 40h. Then window B: its frame 41h, its body 42h; the cursor
  // item does nothing to window B.
  e.Run("Alt-F2", "Down", "F", "h", "Up", "Up", "Up", "Up", "Up", "F", "Down", "F");
  EXPECT_EQ(h.TextAt(13, 27, 24), " FILENAME EXT text line ");
  EXPECT_EQ(h.AttrAt(13, 27), 0x42);
  EXPECT_EQ(h.AttrAt(11, 25), 0x41);
  e.Run("Alt-F2", "Down", "F", "h", "Up", "Up", "Up", "Up", "Up", "F", "Down", "F", "q");
  EXPECT_EQ(e.Colour(colour::kArchiveText), 0x40);
  EXPECT_EQ(e.Colour(colour::kArchiveFrame), 0x4F);
  EXPECT_EQ(e.Colour(colour::kArchiveTotalsFrame), 0x41);
  EXPECT_EQ(e.Colour(colour::kArchiveTotalsText), 0x42);
  EXPECT_EQ(e.Colour(colour::kArchiveCursor), 0x1F);
}

TEST(MenuColours, TheMenuIsItsOwnSample) {
  EditorHost e;
  e.Run("Alt-F3");
  TestHost& h = e.host;
  EXPECT_EQ(e.CharAt(5, 28), 0xDA);
  EXPECT_GT(e.ColumnOf(5, " Title Color "), 28);
  EXPECT_EQ(h.TextAt(20, 5, 39), "Select a menu area item to change and: ");
  EXPECT_TRUE(MatchesGolden(h.screen, "config/colour_menu"));
  // From black on grey: F on the frame is 71h and the frame shows it at once.
  e.Run("Alt-F3", "F");
  EXPECT_EQ(h.AttrAt(5, 28), 0x71);
  EXPECT_EQ(e.host.session.config.MenuColour(0), 0x0E);
  e.Run("Alt-F3", "F", "Down", "Down", "Down", "B", "q");  // the cursor colour: 01h
  EXPECT_EQ(e.host.session.config.MenuColours(),
            (std::array<uint8_t, 8>{0x71, 0x0E, 0x03, 0x01, 0x0E, 0x0F, 0x00, 0x00}));
}

TEST(DialogColours, TheSampleDialog) {
  EditorHost e;
  e.Run("Alt-F4");
  TestHost& h = e.host;
  EXPECT_GT(e.ColumnOf(2, " Change Window Colors "), 16);
  EXPECT_EQ(h.TextAt(4, 18, 12), "Window text ");
  EXPECT_EQ(h.TextAt(6, 18, 13), "Prompt Text: ");
  EXPECT_EQ(h.AttrAt(6, 18), 0x1F);
  EXPECT_EQ(h.TextAt(6, 31, 18), "Entry field text  ");
  EXPECT_EQ(h.AttrAt(6, 31), 0x4F);
  EXPECT_EQ(h.TextAt(20, 8, 39), "Select a menu area item to change and: ");
  EXPECT_TRUE(MatchesGolden(h.screen, "config/colour_dialog"));
  // F on "Frame Color" is a colour key, never its hot letter; the title follows with its own step.
  e.Run("Alt-F4", "f", "Down", "f", "f", "Down", "Down", "Down", "f", "q");
  EXPECT_EQ(e.Colour(colour::kDialogFrame), 0x10);
  EXPECT_EQ(e.Colour(colour::kDialogTitle), 0x12);
  EXPECT_EQ(e.Colour(colour::kEntryField), 0x13);
  EXPECT_EQ(e.Colour(colour::kDialogText), 0x1F);
}

TEST(ColourEditors, TwentyFourLines) {
  TestHostOptions options;
  options.rows = 24;
  options.display.terminalLines = 24;
  EditorHost e(options);
  e.Run("Alt-F1");
  TestHost& h = e.host;
  // Fourteen window rows; the colour help from row 20.
  EXPECT_EQ(h.AttrAt(17, 6), 0x70);
  EXPECT_EQ(e.CharAt(18, 3), 0xD4);
  EXPECT_EQ(h.TextAt(20, 3, 39), "Select a menu area item to change and: ");
  EXPECT_EQ(h.TextAt(23, 3, 5), "Go to");
  e.Run("Alt-F1", "Esc", "Alt-F2");
  EXPECT_GT(e.ColumnOf(2, " Compressed File Viewer "), 4);
  EXPECT_GT(e.ColumnOf(15, " Window Colors "), 28);
  EXPECT_EQ(h.TextAt(23, 29, 22), "DISCARD Changes & Quit");
  EXPECT_TRUE(MatchesGolden(h.screen, "config/colour_archive_24_lines"));
}

TEST(ColourEditors, OnAMonochromeDisplayTheMenusUseTheMonochromeSet) {
  TestHostOptions options;
  options.display.type = 0;
  options.display.videoMode = 7;
  EditorHost e(options);
  e.Run("Alt-F3");
  EXPECT_EQ(e.host.AttrAt(5, 28), 0x07);
  EXPECT_EQ(e.host.AttrAt(6, 29), 0x70);  // the highlighted entry
}

}  // namespace
}  // namespace pl
