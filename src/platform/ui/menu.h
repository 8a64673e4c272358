// Pull-down menus: the command menu tree, the stand-alone menus, every option menu and the colour
// editors are built with this, level by level, exactly as their tables are written:
//
//   Menu m(screen, keyboard, ui, {ending::kTab, ending::kCtrlZ, ending::kAltX}, OptionText);
//   m.Submenu(2, 21, 24, MenuOrientation::Horizontal, kMixedFrame, colours, " Pelicrate Commands ");
//   m.Item(" Archive ", 1, 2, 1, "Compress tagged files ...");
//   m.Item(" Options ", 24, 2, 3, "Set various program options.");
//   m.Submenu(22, 4, 2, MenuOrientation::Vertical, kMixedFrame, colours, " Option Settings ");
//   m.Item("I", 1, 1, 23, "When ON, hidden files ...");   // shown as OptionText(23, "I")
//   m.EndSubmenu();
//   ...
//   m.EndSubmenu();
//   m.Reset();
//   MenuChoice c = m.Choose();   // c.code, c.endingKey
//
// Geometry: a level's column and row are its frame's upper left corner. An entry's display position
// is its row inside the frame (vertical) or its column offset inside the frame (horizontal), so
// position 1 is the first cell inside the frame. A level is as wide as its longest shown text (or
// its header), measured again every time it is drawn: an entry whose callback text grows widens it.
//
// Colours, indices into the eight given to Submenu: 0 frame, 1 header, 2 body, 3 highlighted entry,
// 4 hot letters (select), 5 the help line. 6 and 7 are carried along and draw nothing.
// The help line of the highlighted entry of each open level is written centred on that level's
// help row (0: no help line), over the whole row in colour 5.
//
// Keys while Choose waits (first match wins):
//  - an extra ending key ends the wait on the highlighted entry without choosing it (the
//    highlighted entry's code is reported with that key); extra ending keys come before hot letters.
//    They are compared as whole keys: one of 80h and above (a scan code plus 80h) is never matched
//    by a typed character of that value;
//  - Enter opens the highlighted entry's submenu or chooses the entry (ending key 0Dh);
//  - a hot letter (either case) highlights its entry of the innermost open level and acts as Enter
//    (ending key 0Dh); a hot position of 0 gives the entry no hot letter;
//  - Esc (and the right mouse button EE00h) closes the innermost level; on the first level it ends
//    the wait with ending key 1Bh and the highlighted entry's code;
//  - Up/Down in a vertical level, Left/Right in a horizontal one move with wrap-around, Home and End
//    go to the first and last entry; Down on a horizontal level opens the entry's submenu; Left and
//    Right in a submenu of a horizontal level move to the neighbouring entry of that level and open
//    its submenu when it has one (and go on opening them when moved on past entries without one);
//  - a left click (EF00h) on an entry of any open level acts as Enter on it; elsewhere it is ignored;
//  - F1 and the mouse help button (ED00h) call the help hook with the innermost level's header and
//    the highlighted code, when help is available.
//
// The menu stays on the screen when Choose returns, with the same levels open and the same entry
// highlighted; calling Choose again continues from there, redrawn, so that entries whose callback
// text changed show their new text. Erase puts back exactly what was under every level. What the
// caller draws over a shown menu (a file window read again between two choices) counts as under
// the menu from then on: the next Choose draws the menu over it and Erase leaves it on the screen.
#pragma once

#include <exception>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/term/keyboard.h"
#include "platform/term/screen.h"
#include "platform/ui/frames.h"
#include "platform/ui/ui_context.h"

namespace pl {

enum class MenuOrientation { Vertical, Horizontal };

using MenuColourSet = std::array<uint8_t, 8>;
namespace menu_colour {
inline constexpr int kFrame = 0;
inline constexpr int kHeader = 1;
inline constexpr int kBody = 2;
inline constexpr int kCursor = 3;
inline constexpr int kSelect = 4;
inline constexpr int kHelp = 5;
}  // namespace menu_colour

// The ending key of a key: its character, or for a key without character its scan code plus 80h
// (Alt-X 2D00h gives ADh, PgDn 5100h gives D1h). Mouse codes give 16Fh and the like, above any byte.
constexpr int EndingKeyOf(KeyCode key) {
  return CharOf(key) != 0 ? CharOf(key) : ScanOf(key) + 0x80;
}

namespace ending {
inline constexpr int kBackspace = 0x08;
inline constexpr int kTab = 0x09;
inline constexpr int kEnter = 0x0D;
inline constexpr int kCtrlZ = 0x1A;
inline constexpr int kEsc = 0x1B;
inline constexpr int kSpace = 0x20;
inline constexpr int kAltX = 0xAD;
inline constexpr int kPgDn = 0xD1;
}  // namespace ending

struct MenuChoice {
  int code = 0;       // the highlighted (or chosen) entry's code; 0 in a menu without entries
  int endingKey = 0;  // see EndingKeyOf
  bool operator==(const MenuChoice&) const = default;
};

// Asked for the text of every entry each time it is drawn: (code, registered text) -> shown text.
using MenuItemTextFn = std::function<std::string(int code, const std::string& text)>;

class Menu {
 public:
  Menu(Screen& screen, Keyboard& keyboard, const UiContext& ui, std::vector<int> extraEndingKeys = {},
       MenuItemTextFn itemText = nullptr);
  ~Menu();  // erases the menu (dispose)
  Menu(const Menu&) = delete;
  Menu& operator=(const Menu&) = delete;

  // --- building ---
  // The first call makes the first level; every later one opens a level under the entry added last
  // to the level being built. Items go to the level being built until EndSubmenu.
  void Submenu(int col, int row, int helpRow, MenuOrientation orientation, const FrameChars& frame,
               const MenuColourSet& colours, std::string header);
  // hotPos counts from 1 in `text` (0: no hot letter).
  void Item(std::string text, int displayPos, int hotPos, int code, std::string helpLine);
  void EndSubmenu();
  // Only the first level open, the first entry of every level highlighted.
  void Reset();

  // --- use ---
  MenuChoice Choose();
  // Puts back the screen under every level; the state (open levels, highlights) is kept.
  void Erase();
  // Draws the open levels (again).
  void Draw();
  bool Shown() const { return shown_; }

  // Highlights the entry with this code, opening the levels above it (its own submenu stays
  // closed); redraws when shown. False when no entry has the code.
  bool Highlight(int code);
  int HighlightedCode() const;
  // The header of the innermost open level.
  std::string ActiveHeader() const;
  int OpenLevels() const { return static_cast<int>(open_.size()); }

  // Colours of every level (the menu colour editor's sample); redraws when shown.
  void SetColours(const MenuColourSet& colours);
  MenuColourSet Colours() const;

 private:
  struct Level;
  struct Entry {
    std::string text;
    int pos = 1;
    int hot = 0;
    int code = 0;
    std::string help;
    std::unique_ptr<Level> sub;
  };
  struct Level {
    int col = 1, row = 1, helpRow = 0;
    MenuOrientation orientation = MenuOrientation::Vertical;
    FrameChars frame = kSingleFrame;
    MenuColourSet colours{};
    std::string header;
    std::vector<Entry> entries;
    int highlighted = 0;
  };

  std::string TextOf(const Entry& e) const;
  Rect FrameOf(const Level& level) const;
  // Row and first column of an entry on the screen, and its width there.
  void EntryCells(const Level& level, const Entry& e, int& row, int& col, int& width) const;
  void DrawLevel(const Level& level);
  void Redraw();
  // Enter on entry `index` of the innermost level: true (and `choice` set) when it was chosen.
  bool Activate(int index, MenuChoice& choice);
  void Move(Level& level, int delta);
  bool Click(MousePosition at, MenuChoice& choice);
  bool HotLetter(uint8_t ch, MenuChoice& choice);
  bool IsExtraEndingKey(KeyCode key) const;
  static bool FindPath(Level& level, int code, std::vector<Level*>& path);

  Screen& screen_;
  Keyboard& keyboard_;
  const UiContext& ui_;
  std::vector<int> extraEndingKeys_;
  MenuItemTextFn itemText_;

  std::unique_ptr<Level> root_;
  std::vector<Level*> building_;  // the levels being built, innermost last
  std::vector<Level*> open_;      // the open levels, first level first
  std::vector<SavedRect> saved_;  // what is under the drawn levels, in drawing order
  std::vector<SavedRect> drawn_;  // what the menu left in those rectangles
  bool shown_ = false;
  bool pulledDown_ = false;  // Left/Right on the first level open the submenus they reach
  int exceptionsAtBirth_ = std::uncaught_exceptions();
};

}  // namespace pl
