// The menu widget as the stand-alone menus, the option menus and the colour editors use it.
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

constexpr MenuColourSet kColours{0x0E, 0x0E, 0x03, 0x4F, 0x0E, 0x0F, 0x00, 0x00};
constexpr MenuColourSet kMono{0x07, 0x07, 0x07, 0x70, 0x0F, 0x0F, 0x00, 0x00};

// Each test builds this before its Menu, so the screen, keyboard and settings handed to the menu
// outlive it.
struct Fixture {
  Screen screen{25};
  FakeKeyboard keyboard;
  UiContext ui;
};

// Submenu opens a level and takes the left column, the top row and the row for the help text; Item
// calls must come between it and EndSubmenu. An item gives its text, its row inside the frame, the
// position of its hot letter counted from 1, the code Choose reports, and its help text. The
// trailing blanks of the second item make it 31 characters long, which sets the inner width of the
// frame.
void BuildDefaultSystemMenu(Menu& m) {
  m.Submenu(23, 9, 2, MenuOrientation::Vertical, kDoubleFrame, kColours, " Default ARChive System ");
  m.Item("A - ARC from SEA", 1, 1, 1, "ARC (v. 6.02) from System Enhancement Associates (SEA).");
  m.Item("P - PKPAK/UNPAK                ", 2, 1, 2, "PKPAK/PKUNPAK (v. 3.61) originally from PKWare.");
  m.Item("B - ARCA/E from Author", 3, 1, 3, "ARCA/ARCE (v. 1.28/3.1) from Author.");
  m.Item("Z - ZIP/UNZIP from PKWare", 4, 1, 4, "PKZIP/PKUNZIP (v 1.0x) from PKWare.");
  m.Item("K - PAK from NoGate", 5, 1, 5, "PAK (V 2.0) from NoGate Consulting.");
  m.Item("L - LHARC from Author", 6, 1, 6, "LHARC 1.13C from Author.");
  m.EndSubmenu();
  m.Reset();
}

TEST(StandAloneMenu, DoubleFrameAndItsEndingKeys) {
  struct Case {
    std::vector<const char*> keys;
    MenuChoice expected;
  };
  // An ending key reports the code of the item under the bar at that moment. A hot letter of
  // either case moves the bar and ends as if Enter had been pressed, and Up on the first item
  // wraps to the sixth. Esc ends the wait without being in the menu's list of ending keys.
  const Case cases[] = {
      {{"Backspace"}, {1, ending::kBackspace}},
      {{"Down", "PgDn"}, {2, ending::kPgDn}},
      {{"Alt-X"}, {1, ending::kAltX}},
      {{"z"}, {4, ending::kEnter}},
      {{"K"}, {5, ending::kEnter}},
      {{"Up", "Enter"}, {6, ending::kEnter}},
      {{"Esc"}, {1, ending::kEsc}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys[0]);
    // A fresh menu for each case, because the bar stays where the last Choose left it.
    Fixture f;
    Menu m(f.screen, f.keyboard, f.ui, {ending::kBackspace, ending::kAltX, ending::kPgDn});
    BuildDefaultSystemMenu(m);
    for (const char* k : c.keys) QueueKeys(f.keyboard, k);
    EXPECT_EQ(m.Choose(), c.expected);
  }

  Fixture f;
  Menu m(f.screen, f.keyboard, f.ui, {ending::kBackspace, ending::kAltX, ending::kPgDn});
  BuildDefaultSystemMenu(m);
  EXPECT_THROW(m.Choose(), KeysExhausted);
  EXPECT_EQ(TextAt(f.screen, 9, 23, 1), "╔");
  EXPECT_EQ(TextAt(f.screen, 16, 23, 1), "╚");
  EXPECT_EQ(TextAt(f.screen, 9, 55, 1), "╗");  // 31 characters inside
  EXPECT_EQ(TextAt(f.screen, 16, 55, 1), "╝");
  EXPECT_EQ(TextAt(f.screen, 12, 23, 1), "║");
  EXPECT_EQ(TextAt(f.screen, 9, 27, 24), " Default ARChive System ");
  EXPECT_EQ(TextAt(f.screen, 10, 24, 31), "A - ARC from SEA               ");
  const std::string help = "ARC (v. 6.02) from System Enhancement Associates (SEA).";
  // The help text is centred on the 80 columns. It has 55 characters, so (80 - 55) / 2 = 12 blanks
  // stand in front and the odd one goes behind, making 13. The blanks are painted in the help
  // colour as well, as column 1 shows.
  EXPECT_EQ(RowText(f.screen, 2), std::string((80 - help.size()) / 2, ' ') + help +
                                      std::string(80 - (80 - help.size()) / 2 - help.size(), ' '));
  EXPECT_EQ(AttrAt(f.screen, 2, 1), 0x0F);
}

TEST(StandAloneMenu, ExtraEndingKeyComesBeforeAHotLetter) {
  // " Convert TO " takes K and k as ending keys; P is PAK's own hot letter (the sixth character).
  Fixture f;
  Menu m(f.screen, f.keyboard, f.ui, {ending::kBackspace, 'K', 'k', ending::kAltX, ending::kPgDn});
  m.Submenu(31, 5, 2, MenuOrientation::Vertical, kDoubleFrame, kColours, " Convert TO ");
  m.Item("     ZIP      ", 1, 6, 1, "Convert to .ZIP files.");
  m.Item("     ARC      ", 2, 6, 2, "Convert to .ARC files.");
  m.Item("     LZH      ", 3, 6, 3, "Convert to .LZH files.");
  m.Item("     PAK      ", 4, 6, 4, "Convert to .PAK files.");
  m.Item("     KEY      ", 5, 6, 5, "An entry whose hot letter is an ending key.");
  m.EndSubmenu();
  QueueKeys(f.keyboard, "Down", "k");
  // KEY has K as its hot letter, yet the result is the second item, where Down had put the bar,
  // and the key itself in the case it was typed.
  EXPECT_EQ(m.Choose(), (MenuChoice{2, 'k'}));
  QueueKeys(f.keyboard, "p");
  EXPECT_EQ(m.Choose(), (MenuChoice{4, ending::kEnter}));
  QueueKeys(f.keyboard, "l");
  EXPECT_EQ(m.Choose(), (MenuChoice{3, ending::kEnter}));
  // An item is drawn at the frame's corner plus its row and character position: PAK is on row 5 +
  // 4 = 9, its hot letter in column 31 + 6 = 37.
  EXPECT_EQ(AttrAt(f.screen, 9, 37), 0x0E);  // P of PAK, not highlighted
  EXPECT_EQ(AttrAt(f.screen, 8, 37), 0x4F);  // L of the highlighted LZH keeps the bar colour
}

// A colour editor's menu: F and B end the wait on the highlighted item, whatever its hot letter.
struct ColourEditorMenu : Fixture {
  // The Fixture base is constructed before this member, so the objects passed here already exist.
  Menu menu{screen, keyboard, ui, {'F', 'f', 'B', 'b'}};
  ColourEditorMenu() {
    // The cleared screen is the background that Erase has to bring back.
    screen.SetTextAttr(0x07);
    screen.ClrScr();
    menu.Submenu(28, 11, 1, MenuOrientation::Vertical, kSingleFrame, kColours, " Window Colors ");
    menu.Item("Frame Color", 1, 1, 0, "");
    menu.Item("tItle Color", 2, 2, 1, "");
    menu.Item("bOdy Color", 3, 2, 2, "");
    menu.Item("Prompt Color", 4, 1, 3, "");
    menu.Item("Entry Color    ", 5, 1, 4, "");
    menu.Item("Quit & SAVE Colors", 6, 1, 5, "");
    menu.Item("DISCARD Changes & Quit", 7, 1, 6, "");
    menu.EndSubmenu();
    menu.Reset();
  }
};

TEST(ColourEditorMenu, ColourKeysEndOnTheHighlightedItem) {
  // One menu serves all the calls, and each Choose goes on from the item the last one ended on: b
  // reports 2 without any movement, and the closing Esc reports 2 because o had moved the bar
  // there.
  ColourEditorMenu t;
  QueueKeys(t.keyboard, "Down", "Down", "F");
  EXPECT_EQ(t.menu.Choose(), (MenuChoice{2, 'F'}));
  QueueKeys(t.keyboard, "b");
  EXPECT_EQ(t.menu.Choose(), (MenuChoice{2, 'b'}));
  QueueKeys(t.keyboard, "Home", "f");  // "Frame Color" has F as its hot letter: still only an ending key
  EXPECT_EQ(t.menu.Choose(), (MenuChoice{0, 'f'}));
  QueueKeys(t.keyboard, "Enter");
  EXPECT_EQ(t.menu.Choose(), (MenuChoice{0, ending::kEnter}));
  QueueKeys(t.keyboard, "q");
  EXPECT_EQ(t.menu.Choose(), (MenuChoice{5, ending::kEnter}));
  QueueKeys(t.keyboard, "o");
  EXPECT_EQ(t.menu.Choose(), (MenuChoice{2, ending::kEnter}));
  // No ending key of this menu: Tab and Alt-X do nothing.
  QueueKeys(t.keyboard, "Tab", "Alt-X", "Esc");
  EXPECT_EQ(t.menu.Choose(), (MenuChoice{2, ending::kEsc}));
}

TEST(ColourEditorMenu, NewColoursAreDrawnAtOnceAndEraseStillRestores) {
  ColourEditorMenu t;
  std::string before = ScreenDump(t.screen, true);
  QueueKeys(t.keyboard, "f");
  EXPECT_EQ(t.menu.Choose(), (MenuChoice{0, 'f'}));
  EXPECT_EQ(AttrAt(t.screen, 11, 28), 0x0E);
  EXPECT_EQ(TextAt(t.screen, 11, 28, 1), "┌");
  MenuColourSet c = t.menu.Colours();
  c[menu_colour::kFrame] = 0x1A;
  c[menu_colour::kCursor] = 0x2F;
  c[menu_colour::kBody] = 0x30;
  t.menu.SetColours(c);
  // No Choose runs between SetColours and these checks, so SetColours itself has to repaint. Seven
  // items below row 11 put the bottom frame on row 19; column 40 of row 13 lies behind the item's
  // text, so the padding must change colour too.
  EXPECT_EQ(AttrAt(t.screen, 11, 28), 0x1A);
  EXPECT_EQ(AttrAt(t.screen, 19, 40), 0x1A);
  EXPECT_EQ(AttrAt(t.screen, 12, 29), 0x2F);
  EXPECT_EQ(AttrAt(t.screen, 13, 40), 0x30);
  EXPECT_EQ(t.menu.Colours(), c);
  t.menu.Erase();
  // The cells given back must be those from before the menu was first drawn, not those found at
  // the repaint.
  EXPECT_EQ(ScreenDump(t.screen, true), before);
}

TEST(OptionMenu, SingleFrameHelpOnRowOneAndItemsWithoutHotLetters) {
  // The OTHER Options menu has no hot letters: typing the letters of its texts does nothing.
  Fixture f;
  bool freshenMove = false;
  // The callback gets an item's code and text and returns the text to draw. It captures
  // freshenMove by reference, so a later change of the variable reaches it; other codes must hand
  // their text back unchanged.
  Menu m(f.screen, f.keyboard, f.ui, {ending::kPgDn, ending::kAltX}, [&](int code, const std::string& text) {
    if (code == 9)
      return std::string(freshenMove ? " -mf Freshen Move     =  ON " : " -mf Freshen Move     = OFF ");
    return text;
  });
  m.Submenu(25, 4, 1, MenuOrientation::Vertical, kSingleFrame, kMono, " OTHER Options ");
  m.Item("-ex Implode", 1, 0, 1, "Implode all files.  Setting is now -ex");
  m.Item("-es Shrink", 2, 0, 2, "Shrink all files.  Setting is now -ex");
  m.Item("-mf Freshen Move     = OFF", 3, 0, 9, "Freshen files during Move operation.");
  m.EndSubmenu();
  m.Reset();
  // A hot letter position of 0 means none. Had e, s or m been taken as one, Choose would have
  // ended before the two Downs reached code 9.
  QueueKeys(f.keyboard, "e", "s", "m", "Down", "Down", "Enter");
  EXPECT_EQ(m.Choose(), (MenuChoice{9, ending::kEnter}));
  EXPECT_EQ(TextAt(f.screen, 4, 25, 1), "┌");
  EXPECT_EQ(TextAt(f.screen, 8, 25, 1), "└");
  // These are the callback's 28 characters, with a blank at each end, in place of the 26 given to
  // Item.
  EXPECT_EQ(TextAt(f.screen, 7, 26, 28), " -mf Freshen Move     = OFF ");
  EXPECT_EQ(AttrAt(f.screen, 7, 26), 0x70);
  EXPECT_EQ(AttrAt(f.screen, 5, 26), 0x07);  // no hot letter drawn in the select colour
  EXPECT_EQ(TextAt(f.screen, 1, 23, 36), "Freshen files during Move operation.");
  freshenMove = true;
  QueueKeys(f.keyboard, "PgDn");
  EXPECT_EQ(m.Choose(), (MenuChoice{9, ending::kPgDn}));
  // The bar has not moved since the last call, so the new text shows that Choose asks the callback
  // again.
  EXPECT_EQ(TextAt(f.screen, 7, 26, 28), " -mf Freshen Move     =  ON ");
}

TEST(OptionMenu, PkzipToggleShowsItsHotLetterInTheCallbackText) {
  Fixture f;
  Menu m(f.screen, f.keyboard, f.ui, {ending::kPgDn, ending::kAltX}, [](int code, const std::string& text) {
    return code == 7 ? std::string(" -r  Recursive ZIP = OFF   ") : text;
  });
  m.Submenu(26, 7, 1, MenuOrientation::Vertical, kSingleFrame, kColours, " PKZIP Options ");
  m.Item("-a  Add files to ZIP file", 1, 2, 1, "Adds tagged files to a ZIP archive.");
  m.Item("-r  Recursive ZIP = OFF", 2, 2, 7,
         "Recursively ZIPs all files in current directory and all subdirectories.");
  m.EndSubmenu();
  m.Reset();
  EXPECT_THROW(m.Choose(), KeysExhausted);
  EXPECT_EQ(AttrAt(f.screen, 9, 27), 0x03);  // the blank in front
  EXPECT_EQ(AttrAt(f.screen, 9, 28), 0x03);  // "-"
  // The hot letter is character 2 of the text given to Item, but the callback's text has a blank
  // in front, which moves the r to column 26 + 3 = 29. Colouring character 2 would hit the dash.
  EXPECT_EQ(AttrAt(f.screen, 9, 29), 0x0E);  // "r"
  QueueKeys(f.keyboard, "R");
  EXPECT_EQ(m.Choose(), (MenuChoice{7, ending::kEnter}));
}

TEST(Menu, EndingKeyOfKeys) {
  // Extended keys become their PC scan code plus 0x80: F1 is 0x3B and gives 0xBB. Keys with a
  // character code keep it.
  EXPECT_EQ(EndingKeyOf(key::kAltX), 0xAD);
  EXPECT_EQ(EndingKeyOf(key::kPgDn), 0xD1);
  EXPECT_EQ(EndingKeyOf(key::kTab), 0x09);
  EXPECT_EQ(EndingKeyOf(key::kBackspace), 0x08);
  EXPECT_EQ(EndingKeyOf(KeyForChar('k')), 'k');
  EXPECT_EQ(EndingKeyOf(key::F(1)), 0xBB);
  EXPECT_GT(EndingKeyOf(key::kMouseLeft), 0xFF);  // never taken for a character
}

TEST(Menu, BuildingMistakesAreRefused) {
  Fixture f;
  Menu m(f.screen, f.keyboard, f.ui);
  EXPECT_THROW(m.Choose(), std::logic_error);
  EXPECT_THROW(m.Item("x", 1, 1, 1, ""), std::logic_error);
  m.Submenu(1, 1, 0, MenuOrientation::Vertical, kSingleFrame, kColours, "");
  // The first level is still open here, so a second one is refused. The refusal leaves the first
  // level usable, as the Choose below shows.
  EXPECT_THROW(m.Submenu(1, 1, 0, MenuOrientation::Vertical, kSingleFrame, kColours, ""), std::logic_error);
  // A level without entries still waits and reports code 0.
  QueueKeys(f.keyboard, "Enter", "Down", "Home", "a", "Esc");
  EXPECT_EQ(m.Choose(), (MenuChoice{0, ending::kEsc}));
  Menu h(f.screen, f.keyboard, f.ui);
  h.Submenu(1, 1, 0, MenuOrientation::Horizontal, kSingleFrame, kColours, "");
  // With no entries the bar has nowhere to go, so the arrows must neither fail nor end the wait.
  QueueKeys(f.keyboard, "Left", "Right", "Down", "Esc");
  EXPECT_EQ(h.Choose(), (MenuChoice{0, ending::kEsc}));
}

}  // namespace
}  // namespace pl
