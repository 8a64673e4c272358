// The command menu tree built with the menu widget as its tables are written: the first level, the
// " Option Settings ", " Sort Select " and " Configuration " submenus, and an item-text callback
// standing in for the option texts. The settings here are the test's own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/menu.h"
#include "support/key_script.h"
#include "support/screen_text.h"

namespace pl {
namespace {

using test::AttrAt;
using test::FakeKeyboard;
using test::QueueKeys;
using test::RowText;
using test::ScreenDump;
using test::TextAt;

constexpr int kRowsPerWindow = 15;
constexpr MenuColourSet kMenuColours{0x0E, 0x0E, 0x03, 0x4F, 0x0E, 0x0F, 0x00, 0x00};

struct Options {
  bool hidden = false;
  bool keepTags = false;
  bool ascending = true;
  std::string editor = "QEDIT.EXE";
};

std::string OnOff(const std::string& label, bool on) {
  // Every option text is 34 characters: the label, blanks, then " ON" or "OFF".
  std::string value = on ? "ON" : "OFF";
  return label + std::string(34 - label.size() - value.size(), ' ') + value;
}

std::string PadRight(std::string s, size_t width) {
  if (s.size() < width) s.append(width - s.size(), ' ');
  return s;
}

struct Tree {
  Screen screen{25};
  FakeKeyboard keyboard;
  UiContext ui;
  Options options;
  std::vector<HelpRequest> helpCalls;
  Menu menu{screen,
            keyboard,
            ui,
            {ending::kTab, ending::kCtrlZ, ending::kAltX},
            [this](int code, const std::string& name) { return OptionText(code, name); }};

  std::string OptionText(int code, const std::string& name) const {
    switch (code) {
      case 23:
        return OnOff(" Include Hidden Files", options.hidden);
      case 27:
        return OnOff(" Keep file tags", options.keepTags);
      case 36:
        return options.ascending ? " Order = UP    " : " Order = DOWN ";
      case 50:
        return " Archive System      PKZIP ";
      case 56:
        return " Editor name    " + PadRight(options.editor, 10) + " ";
      default:
        return name;
    }
  }

  Tree() {
    // A recognisable picture under the menu, so that a wrong restore shows.
    for (int r = 1; r <= 25; ++r)
      for (int c = 1; c <= 80; ++c) screen.Put(r, c, {static_cast<uint8_t>('a' + (r + c) % 26), 0x17});
    ui.help = [this](const HelpRequest& r) { helpCalls.push_back(r); };
    Build();
  }

  void Build() {
    Menu& m = menu;
    auto V = MenuOrientation::Vertical;
    m.Submenu(2, kRowsPerWindow + 6, kRowsPerWindow + 9, MenuOrientation::Horizontal, kMixedFrame,
              kMenuColours, " Pelicrate Commands ");
    m.Item(" Archive ", 1, 2, 1, "Compress tagged files in LEFT directory to archive in RIGHT directory.");
    m.Item(" UnArchive ", 12, 2, 2, "Decompress tagged archive files to the RIGHT directory.");
    m.Item(" Options ", 24, 2, 3, "Set various program options.");
    m.Submenu(22, 4, 2, V, kMixedFrame, kMenuColours, " Option Settings ");
    m.Item("I", 1, 1, 23, "When ON, hidden files will be included with all other files.");
    m.Item("M", 2, 1, 24, "When ON will use source time/date during conversion.");
    m.Item("T", 3, 1, 67, "When ON will update newly created archive file to latest file in archive.");
    m.Item("K", 4, 1, 27, "If ON, retains tags on files following operations.");
    m.Item("P", 5, 1, 22, "If ON, pauses and beeps after each archive file operation.");
    m.Item("C", 6, 1, 66, "If ON, will ask for confirmation before overwriting during copy.");
    m.Item("D", 7, 1, 25, "Change list of drives for full file search.");
    m.Item("A", 8, 1, 20, "If set to ON, will automatically select system for unarchiving.");
    m.Item("B", 9, 1, 21, "If set to OFF, will suppress beeps and bells.");
    m.Item("U", 10, 1, 26, "If ON, will prompt for user PASSWORD.");
    m.Item("E", 11, 1, 68, "If ON, will ERASE source files for conversion.");
    m.Item("cHange Password", 12, 2, 28, "Set or change user PASSWORD.");
    m.Item("View System Memory              ", 13, 1, 19, "Display summary of available system memory");
    m.EndSubmenu();
    m.Item(" DOS ", 34, 2, 9, "Exit Pelicrate temporarily to DOS.");
    m.Item(" Mask ", 41, 2, 4, "Set DOS file mask for the current directory window.");
    m.Item(" Find ", 48, 2, 5, "Search for a normal or archived file.");
    m.Item(" Sort Type ", 55, 2, 6, "Select the type of file sort.");
    m.Submenu(34, 9, 2, V, kMixedFrame, kMenuColours, " Sort Select ");
    m.Item("Unsorted", 1, 1, 30, "No sort, show files in the same order as retrieved from disk.");
    m.Item("By Name      ", 2, 1, 31, "Sorted alphabetically by file name.");
    m.Item("Nested", 3, 1, 32, "Sorted by EXT, file names sorted within EXT groups.");
    m.Item("Date", 4, 1, 33, "Sorted numerically by file date.");
    m.Item("Size", 5, 1, 34, "Sorted numerically by file size.");
    m.Item("Extension", 6, 1, 35, "Sorted alphabetically by file extension.");
    m.Item("O", 7, 1, 36, "Toggle between ascending and descending sort orders.");
    m.EndSubmenu();
    m.Item(" Config ", 67, 2, 7, "Configure and save default settings to disk.");
    m.Submenu(27, 4, 2, V, kMixedFrame, kMenuColours, " Configuration ");
    m.Item("A", 1, 1, 50, "Set file archive system for ARC, ARCA, PKPAK, PKZIP,PAK, or LZH.");
    m.Item("F", 2, 1, 51, "Set the maximum number of files that can be viewed in a directory.");
    m.Item("aR", 3, 2, 53, "Set the maximum number of files in an archive.");
    m.Item("PathName defaults", 4, 1, 18, "Set Default startup DOS path names.");
    m.Item("Temporary directory      ", 5, 1, 57, "Define the temporary directory for conversions.");
    m.Item("E", 6, 1, 56, "Define the text editor executable file name.");
    m.Item("L", 7, 1, 60, "Define the LIST program executable file name.");
    m.Item("eX", 8, 2, 58, "Set the name of this executable program - default is PL40.EXE");
    m.Item("C", 9, 1, 59, "If true, will avoid \"snow\" on CGA monitors. Invalid for MONO/EGA/VGA.");
    m.Item("Scanner Name", 10, 9, 99, "Define the path and/or name of the virus scanner program");
    m.Item("4", 11, 1, 100, "Configure Pelicrate to use EGA/VGA 43 line mode");
    m.Item("Save Configuration", 12, 1, 54,
           "Save the current configuration (including all options) permanently to disk.");
    m.EndSubmenu();
    m.EndSubmenu();
    m.Reset();
  }

  // Runs the menu until the queued keys are used up, to look at the screen where it waits.
  void ShowWaiting() { EXPECT_THROW(menu.Choose(), KeysExhausted); }

  std::string Centred(const std::string& text) const {
    std::string row((80 - text.size()) / 2, ' ');
    row += text;
    return PadRight(row, 80);
  }
};

TEST(CommandTree, FirstLevelIsDrawnWhereTheTableSays) {
  Tree t;
  t.ShowWaiting();
  const Screen& s = t.screen;
  // Frame D5h .. B8h on row 21 from column 2 to the end of " Config " (offset 67 + 8) and its frame.
  EXPECT_EQ(TextAt(s, 21, 2, 1), "╒");
  EXPECT_EQ(TextAt(s, 21, 77, 1), "╕");
  EXPECT_EQ(TextAt(s, 23, 2, 1), "╘");
  EXPECT_EQ(TextAt(s, 23, 77, 1), "╛");
  EXPECT_EQ(TextAt(s, 22, 2, 1), "│");
  EXPECT_EQ(TextAt(s, 21, 30, 20), " Pelicrate Commands ");
  EXPECT_EQ(AttrAt(s, 21, 30), 0x0E);
  EXPECT_EQ(AttrAt(s, 21, 2), 0x0E);
  EXPECT_EQ(TextAt(s, 22, 3, 74), std::string(" Archive ") + "  " + " UnArchive " + " " + " Options " + " " +
                                      " DOS " + "  " + " Mask " + " " + " Find " + " " + " Sort Type " + " " +
                                      " Config ");
  // The highlighted first entry in the cursor colour, hot letters of the others in the select colour.
  EXPECT_EQ(AttrAt(s, 22, 3), 0x4F);
  EXPECT_EQ(AttrAt(s, 22, 4), 0x4F);
  EXPECT_EQ(AttrAt(s, 22, 14), 0x03);
  EXPECT_EQ(AttrAt(s, 22, 15), 0x0E);  // the U of " UnArchive "
  EXPECT_EQ(AttrAt(s, 22, 16), 0x03);
  EXPECT_EQ(AttrAt(s, 22, 70), 0x0E);  // the C of " Config "
  EXPECT_EQ(RowText(s, 24),
            t.Centred("Compress tagged files in LEFT directory to archive in RIGHT directory."));
  EXPECT_EQ(AttrAt(s, 24, 1), 0x0F);
  EXPECT_EQ(s.At(20, 2).attr, 0x17);
  EXPECT_EQ(s.At(22, 78).attr, 0x17);
}

TEST(CommandTree, ToggleInOptionSettingsIsRedrawnWithItsNewText) {
  Tree t;
  QueueKeys(t.keyboard, "Right", "Right", "Enter", "Down", "Down", "Down", "Enter");
  EXPECT_EQ(t.menu.Choose(), (MenuChoice{27, ending::kEnter}));
  EXPECT_EQ(t.menu.OpenLevels(), 2);
  const Screen& s = t.screen;
  EXPECT_EQ(TextAt(s, 4, 22, 1), "╒");
  EXPECT_EQ(TextAt(s, 4, 57, 1), "╕");  // 34 characters wide inside
  EXPECT_EQ(TextAt(s, 18, 22, 1), "╘");
  EXPECT_EQ(TextAt(s, 4, 31, 17), " Option Settings ");
  EXPECT_EQ(TextAt(s, 8, 23, 34), " Keep file tags                OFF");
  EXPECT_EQ(AttrAt(s, 8, 23), 0x4F);
  EXPECT_EQ(TextAt(s, 5, 23, 34), " Include Hidden Files          OFF");
  EXPECT_EQ(AttrAt(s, 5, 24), 0x0E);  // the I, found in the callback's text
  EXPECT_EQ(TextAt(s, 16, 23, 34), "cHange Password                   ");
  EXPECT_EQ(AttrAt(s, 16, 24), 0x0E);
  EXPECT_EQ(TextAt(s, 17, 23, 32), "View System Memory              ");
  EXPECT_EQ(RowText(s, 2), t.Centred("If ON, retains tags on files following operations."));
  EXPECT_EQ(RowText(s, 24), t.Centred("Set various program options."));

  // The caller flips the option; the next wait shows the entry's new text, still highlighted.
  t.options.keepTags = true;
  t.ShowWaiting();
  EXPECT_EQ(TextAt(s, 8, 23, 34), " Keep file tags                 ON");
  EXPECT_EQ(AttrAt(s, 8, 23), 0x4F);

  // Esc closes the submenu and gives back what was under it; Esc on the first level ends.
  QueueKeys(t.keyboard, "Esc");
  t.ShowWaiting();
  EXPECT_EQ(s.At(4, 22).ch, 'a' + (4 + 22) % 26);
  EXPECT_EQ(s.At(2, 40).attr, 0x17);
  QueueKeys(t.keyboard, "Esc");
  EXPECT_EQ(t.menu.Choose(), (MenuChoice{3, ending::kEsc}));
}

TEST(CommandTree, HotLettersOpenSubmenusAndChoose) {
  Tree t;
  QueueKeys(t.keyboard, "S", "n");
  EXPECT_EQ(t.menu.Choose(), (MenuChoice{32, ending::kEnter}));
  const Screen& s = t.screen;
  EXPECT_EQ(TextAt(s, 9, 34, 1), "╒");
  EXPECT_EQ(TextAt(s, 12, 35, 15), "Nested         ");
  EXPECT_EQ(AttrAt(s, 12, 35), 0x4F);
  EXPECT_EQ(TextAt(s, 16, 35, 15), " Order = UP    ");
  EXPECT_EQ(TextAt(s, 9, 50, 1), "╕");

  // The order toggle's text gets shorter: the frame follows and leaves nothing behind.
  QueueKeys(t.keyboard, "o");
  EXPECT_EQ(t.menu.Choose(), (MenuChoice{36, ending::kEnter}));
  t.options.ascending = false;
  t.ShowWaiting();
  EXPECT_EQ(TextAt(s, 16, 35, 14), " Order = DOWN ");
  EXPECT_EQ(TextAt(s, 9, 49, 1), "╕");
  EXPECT_EQ(s.At(9, 50), (Cell{static_cast<uint8_t>('a' + (9 + 50) % 26), 0x17}));

  // Two letters of the table: "aR" is registered with its hot letter at position 2.
  QueueKeys(t.keyboard, "Esc", "c", "r");
  EXPECT_EQ(t.menu.Choose(), (MenuChoice{53, ending::kEnter}));
  QueueKeys(t.keyboard, "x");
  EXPECT_EQ(t.menu.Choose(), (MenuChoice{58, ending::kEnter}));
}

TEST(CommandTree, EndingKeysAndMovesReportTheRightEntry) {
  struct Case {
    std::vector<const char*> keys;
    MenuChoice expected;
  };
  const Case cases[] = {
      {{"Enter"}, {1, ending::kEnter}},
      {{"Tab"}, {1, ending::kTab}},
      {{"Ctrl-Z"}, {1, ending::kCtrlZ}},
      {{"Right", "Alt-X"}, {2, ending::kAltX}},
      {{"Esc"}, {1, ending::kEsc}},
      {{"Left", "Left", "Enter", "Enter"}, {30, ending::kEnter}},  // wraps round to " Sort Type ", opens it
      {{"Right", "Right", "Enter", "Tab"}, {23, ending::kTab}},
      {{"Right", "Right", "Enter", "Up", "Alt-X"}, {19, ending::kAltX}},
      {{"End", "Enter", "Home", "Down", "Enter"}, {51, ending::kEnter}},
      {{"Left", "Down", "Down", "Enter"}, {51, ending::kEnter}},
      // Left and Right inside a submenu move along the first level and open what they reach.
      {{"Right", "Right", "Down", "Right", "Enter"}, {9, ending::kEnter}},
      {{"Right", "Right", "Down", "Left", "Enter"}, {2, ending::kEnter}},
      {{"o", "Right", "Right", "Right", "Right", "Enter"}, {30, ending::kEnter}},
      {{"o", "Esc", "Right", "Enter"}, {9, ending::kEnter}},
      {{"Space", "Backspace", "Ctrl-Home", "PgDn", "Enter"}, {1, ending::kEnter}},  // not keys of this menu
  };
  for (const Case& c : cases) {
    std::string keys;
    for (const char* k : c.keys) keys += std::string(k) + " ";
    SCOPED_TRACE(keys);
    Tree t;
    for (const char* k : c.keys) QueueKeys(t.keyboard, k);
    MenuChoice got;
    ASSERT_NO_THROW(got = t.menu.Choose());
    EXPECT_EQ(got, c.expected);
    EXPECT_TRUE(t.keyboard.queue.empty());
  }
}

TEST(CommandTree, MouseClicksChooseAndTheRightButtonCloses) {
  Tree t;
  t.keyboard.mouse = true;
  t.keyboard.PushMouse(key::kMouseLeft, 52, 22);  // on " Find " (columns 50..55)
  EXPECT_EQ(t.menu.Choose(), (MenuChoice{5, ending::kEnter}));
  t.keyboard.PushMouse(key::kMouseLeft, 60, 22);  // " Sort Type ": opens it
  t.keyboard.PushMouse(key::kMouseLeft, 40, 9);   // the submenu's frame: nothing
  t.keyboard.PushMouse(key::kMouseLeft, 36, 13);  // "Date"
  EXPECT_EQ(t.menu.Choose(), (MenuChoice{33, ending::kEnter}));
  t.keyboard.PushMouse(key::kMouseRight, 1, 1);
  t.keyboard.PushMouse(key::kMouseLeft, 5, 22);  // a first-level entry while the submenu is open
  EXPECT_EQ(t.menu.Choose(), (MenuChoice{1, ending::kEnter}));
  EXPECT_EQ(t.menu.OpenLevels(), 1);
  t.keyboard.PushMouse(key::kMouseRight, 1, 1);
  EXPECT_EQ(t.menu.Choose(), (MenuChoice{1, ending::kEsc}));
}

TEST(CommandTree, EraseGivesBackTheScreenExactly) {
  Tree t;
  std::string before = ScreenDump(t.screen, true);
  QueueKeys(t.keyboard, "c");
  t.ShowWaiting();
  EXPECT_NE(ScreenDump(t.screen, true), before);
  t.menu.Erase();
  EXPECT_EQ(ScreenDump(t.screen, true), before);
  EXPECT_FALSE(t.menu.Shown());

  // Erased between choices (a dialog runs), shown again by the next wait with the same entry.
  QueueKeys(t.keyboard, "Down", "Tab");
  EXPECT_EQ(t.menu.Choose(), (MenuChoice{51, ending::kTab}));
  t.menu.Erase();
  EXPECT_EQ(ScreenDump(t.screen, true), before);
  t.ShowWaiting();
  EXPECT_EQ(AttrAt(t.screen, 6, 28), 0x4F);
  t.menu.Erase();
  EXPECT_EQ(ScreenDump(t.screen, true), before);
}

TEST(CommandTree, WhatTheCallerDrawsUnderAnOpenMenuStays) {
  // Between two choices the file windows are read again and drawn while the menu stays open.
  Tree t;
  QueueKeys(t.keyboard, "o", "Enter");
  EXPECT_EQ(t.menu.Choose(), (MenuChoice{23, ending::kEnter}));
  std::string window(80, '#');
  t.screen.FastWrite(window, 10, 1, 0x70);  // across the submenu and beside it
  t.screen.FastWrite(window, 22, 1, 0x70);  // across the first level
  t.options.hidden = true;
  t.ShowWaiting();
  EXPECT_EQ(TextAt(t.screen, 10, 23, 34), PadRight("C", 34));  // entry 6, whose callback text is its name
  EXPECT_EQ(TextAt(t.screen, 5, 23, 34), " Include Hidden Files           ON");
  EXPECT_EQ(TextAt(t.screen, 10, 22, 1), "│");
  EXPECT_EQ(TextAt(t.screen, 10, 21, 1), "#");
  EXPECT_EQ(TextAt(t.screen, 22, 3, 9), " Archive ");
  t.menu.Erase();
  EXPECT_EQ(RowText(t.screen, 10), window);
  EXPECT_EQ(RowText(t.screen, 22), window);
  EXPECT_EQ(AttrAt(t.screen, 10, 40), 0x70);
  // Everywhere else the picture from before the menu.
  for (int r : {1, 2, 4, 5, 9, 11, 18, 21, 23, 24}) {
    for (int c = 1; c <= 80; ++c)
      ASSERT_EQ(t.screen.At(r, c), (Cell{static_cast<uint8_t>('a' + (r + c) % 26), 0x17})) << r << "," << c;
  }
}

TEST(CommandTree, MenuDisposedWhileShownPutsTheScreenBack) {
  Screen screen(25);
  screen.FastWrite("under the menu", 21, 3, 0x1F);
  std::string before = ScreenDump(screen, true);
  FakeKeyboard keyboard;
  UiContext ui;
  {
    Menu m(screen, keyboard, ui);
    m.Submenu(2, 21, 24, MenuOrientation::Horizontal, kMixedFrame, kMenuColours, " Pelicrate Commands ");
    m.Item(" Archive ", 1, 2, 1, "help");
    m.EndSubmenu();
    m.Draw();
    EXPECT_NE(ScreenDump(screen, true), before);
  }
  EXPECT_EQ(ScreenDump(screen, true), before);
}

TEST(CommandTree, RebuiltMenuComesBackWithTheGivenEntryHighlighted) {
  Tree t;
  EXPECT_TRUE(t.menu.Highlight(9));
  t.ShowWaiting();
  EXPECT_EQ(AttrAt(t.screen, 22, 36), 0x4F);  // " DOS " at offset 34
  EXPECT_EQ(AttrAt(t.screen, 22, 3), 0x03);
  EXPECT_EQ(RowText(t.screen, 24), t.Centred("Exit Pelicrate temporarily to DOS."));

  // An entry inside a submenu: the submenu opens with it highlighted.
  EXPECT_TRUE(t.menu.Highlight(56));
  EXPECT_EQ(t.menu.OpenLevels(), 2);
  EXPECT_EQ(t.menu.ActiveHeader(), " Configuration ");
  QueueKeys(t.keyboard, "Enter");
  EXPECT_EQ(t.menu.Choose(), (MenuChoice{56, ending::kEnter}));
  EXPECT_FALSE(t.menu.Highlight(42));
}

TEST(CommandTree, LongEditorNameWidensTheConfigurationMenu) {
  Tree t;
  t.options.editor = "MYEDITOR12.EXE";
  QueueKeys(t.keyboard, "c");
  t.ShowWaiting();
  // " Editor name    " + 14 characters + " ": 31 inside, so the right frame is at column 27 + 32.
  EXPECT_EQ(TextAt(t.screen, 10, 28, 31), " Editor name    MYEDITOR12.EXE ");
  EXPECT_EQ(TextAt(t.screen, 4, 59, 1), "╕");
  EXPECT_EQ(TextAt(t.screen, 5, 28, 31), " Archive System      PKZIP     ");
}

TEST(CommandTree, HelpKeyAsksForTheHighlightedEntryOnlyWhenHelpIsThere) {
  Tree t;
  t.keyboard.mouse = true;
  QueueKeys(t.keyboard, "F1", "c", "End", "F1");
  t.keyboard.PushMouse(key::kMouseMiddle, 1, 1);
  QueueKeys(t.keyboard, "Esc", "Esc");
  t.menu.Choose();
  EXPECT_TRUE(t.helpCalls.empty());  // no help file: F1 is not a key of the menu

  t.ui.helpAvailable = true;
  t.menu.Reset();
  QueueKeys(t.keyboard, "F1", "c", "End", "F1");
  t.keyboard.PushMouse(key::kMouseMiddle, 1, 1);
  QueueKeys(t.keyboard, "Esc", "Esc");
  EXPECT_EQ(t.menu.Choose(), (MenuChoice{7, ending::kEsc}));
  ASSERT_EQ(t.helpCalls.size(), 3u);
  EXPECT_EQ(t.helpCalls[0].header, " Pelicrate Commands ");
  EXPECT_EQ(t.helpCalls[0].item, 1);
  EXPECT_EQ(t.helpCalls[1].caller, HelpCaller::Menu);
  EXPECT_EQ(t.helpCalls[1].header, " Configuration ");
  EXPECT_EQ(t.helpCalls[1].rootHeader, " Pelicrate Commands ");
  EXPECT_EQ(t.helpCalls[1].item, 54);  // " Save Configuration "
  EXPECT_EQ(t.helpCalls[2].item, 54);
}

}  // namespace
}  // namespace pl
