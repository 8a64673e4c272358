// The option menus of every archiver family. One column of items in a single-line frame under a
// header, in the menu colours (the monochrome set copied over them first on a monochrome display),
// the help line of the highlighted item on screen row 1. An item is picked by its hot character or
// with the cursor and Enter; F1 hands the menu's header and the highlighted key to the help hook.
//
//   OptionMenuLayout layout{" PKZIP Options ", 26, 7, kItems};
//   layout.text = [&](int key) -> std::optional<std::string> { ... the toggle's text now ... };
//   layout.stay = [&](int key) { ... flip the toggle; true for the items that keep the menu open ... };
//   int key = RunOptionMenu(s, layout);   // kNoChoice after Esc or PgDn
//
// Items that leave the menu open (toggles, a date entry, a sub-menu) are acted on by the menu's
// `stay` function while the menu stays on the screen; the menu then waits again, drawn anew so that
// a toggle shows its new text. Any other choice ends the menu, which is erased before RunOptionMenu
// returns. Alt-X in a main option menu erases it and ends the program as Alt-X on the main screen
// does; in a sub-menu it only closes the sub-menu, as Esc does.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/session.h"

namespace pl {

// What RunOptionMenu gives when no item was chosen.
inline constexpr int kNoChoice = 0;

struct OptionItem {
  int key = 0;  // what RunOptionMenu returns for it; never kNoChoice
  std::string text;
  int hot = 0;  // position of the hot character in `text`, from 1; 0: Enter only
  std::string help;
};

// The text a live item (a toggle) shows, read from its setting now; nothing for an item that shows
// its own text.
using OptionTextFn = std::function<std::optional<std::string>(int key)>;
// Acts on an item that leaves the menu open and returns true; false for an item that ends it.
using OptionStayFn = std::function<bool(int key)>;

// The keys besides the items' that end a menu's wait. Alt-X always does.
struct OptionEndings {
  bool pgDn = true;          // PgDn counts as Esc ...
  bool pgDnChooses = false;  // ... or carries out the highlighted item, as End would
  bool backspace = false;    // Backspace ends the menu with no choice
};

struct OptionMenuLayout {
  std::string header;
  int col = 1, row = 1;  // the frame's upper left corner
  std::vector<OptionItem> items;
  OptionTextFn text;
  OptionStayFn stay;
  // Opened from another option menu: Alt-X closes it as Esc does.
  bool subMenu = false;
  OptionEndings endings;
  // Which menu this is for the context help (two menus share a header).
  HelpMenu help = HelpMenu::None;
};

// The screen row of every option menu's help line.
inline constexpr int kOptionHelpRow = 1;

// Shows the menu and waits until an item that ends it is chosen: its key, or kNoChoice after Esc
// (and PgDn, Backspace, or Alt-X in a sub-menu, as the menu takes them). Does not return after
// Alt-X in a main menu.
int RunOptionMenu(Session& s, const OptionMenuLayout& layout);

// A toggle's text: `on` or `off` as the setting stands.
inline std::string ToggleText(bool setting, const char* on, const char* off) {
  return setting ? on : off;
}

}  // namespace pl
