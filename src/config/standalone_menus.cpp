#include "config/standalone_menus.h"

#include <string_view>

#include "drivers/archive_systems.h"
#include "drivers/hot_archive.h"

namespace pl {
namespace {

struct MenuRow {
  std::string_view text;
  std::string_view help;
};

// In menu order; the codes are 1..6 and each hot letter is the text's first character. The authors
// as the programs themselves named them: ARCE by Vernon D. Buerg (ARCA with Wayne Chin), PKZIP by
// Phil Katz of PKWARE, LHarc by Haruyasu Yoshizaki ("Yoshi").
constexpr MenuRow kSystemRows[] = {
    {"A - ARC from SEA", "ARC (v. 6.02) from System Enhancement Associates (SEA)."},
    {"P - PKPAK/UNPAK                ", "PKPAK/PKUNPAK (v. 3.61) originally from PKWare."},
    {"B - ARCA/E from Buerg", "ARCA/ARCE (v. 1.28/3.1) from Vernon D. Buerg."},
    {"Z - ZIP/UNZIP from PKWare", "PKZIP/PKUNZIP (v 1.0x) from PKWare (Phil Katz)."},
    {"K - PAK from NoGate", "PAK (V 2.0) from NoGate Consulting."},
    {"L - LHARC from Yoshi", "LHARC 1.13C from Haruyasu Yoshizaki."},
};

// Codes 1..4, hot letter the sixth character; the conversion target each sets.
struct TargetRow {
  std::string_view text;
  std::string_view help;
  uint8_t target;
};
constexpr TargetRow kTargetRows[] = {
    {"     ZIP      ", "Convert to .ZIP files.", 1},
    {"     ARC      ", "Convert to .ARC files.", 0},
    {"     LZH      ", "Convert to .LZH files.", 3},
    {"     PAK      ", "Convert to .PAK files.", 2},
};

constexpr int kNoChoice = 0;     // Esc
constexpr int kStayOpen = 100;   // Backspace
constexpr int kEndProgram = -1;  // Alt-X

// The ending key of a stand-alone menu as a choice: 0 for Esc (and PgDn), kStayOpen for Backspace,
// kEndProgram for Alt-X, else the entry's code.
int ChoiceOf(const MenuChoice& c) {
  switch (c.endingKey) {
    case ending::kEsc:
    case ending::kPgDn:
      return kNoChoice;
    case ending::kBackspace:
      return kStayOpen;
    case ending::kAltX:
      return kEndProgram;
    default:
      return c.code;
  }
}

}  // namespace

MenuColourSet MenuColoursInForce(Session& s) {
  if (!s.colourFlag)
    for (int i = 0; i < 8; ++i) s.config.SetMenuColour(i, kMonoMenuColours[static_cast<size_t>(i)]);
  return s.config.MenuColours();
}

bool ChooseDefaultSystem(Session& s) {
  HelpContextScope help(s.help.context, help_state::kDefaultSystemMenu);
  Menu menu(s.platform.screen, s.platform.keyboard, s.ui, {ending::kBackspace, ending::kAltX, ending::kPgDn});
  menu.Submenu(23, 9, 2, MenuOrientation::Vertical, kDoubleFrame, MenuColoursInForce(s),
               " Default ARChive System ");
  int code = 1;
  for (const MenuRow& row : kSystemRows) {
    menu.Item(std::string(row.text), code, 1, code, std::string(row.help));
    ++code;
  }
  menu.EndSubmenu();
  menu.Reset();
  int choice = kStayOpen;
  while (choice > 6) {
    choice = ChoiceOf(menu.Choose());
    if (choice == kEndProgram) {
      menu.Erase();
      return true;
    }
    if (choice >= 1 && choice <= 6) SelectHotSystem(s, choice);
  }
  // Also after Esc: the hot archive follows the system in use.
  if (s.config.Get(cfg::kHotArchiveOn)) RebuildHotArchivePath(s);
  menu.Erase();
  return false;
}

bool ChooseConversionTarget(Session& s) {
  HelpContextScope help(s.help.context, help_state::kConvertToMenu);
  Menu menu(s.platform.screen, s.platform.keyboard, s.ui,
            {ending::kBackspace, 'K', 'k', ending::kAltX, ending::kPgDn});
  menu.Submenu(31, 5, 2, MenuOrientation::Vertical, kDoubleFrame, MenuColoursInForce(s), " Convert TO ");
  int code = 1;
  for (const TargetRow& row : kTargetRows) {
    menu.Item(std::string(row.text), code, 6, code, std::string(row.help));
    ++code;
  }
  menu.EndSubmenu();
  menu.Reset();
  // Backspace keeps the menu open here too, as in the default-system menu: it chooses nothing.
  int choice = kStayOpen;
  while (choice > 4) {
    MenuChoice c = menu.Choose();
    // K chooses PAK as well as its hot letter P does.
    choice = c.endingKey == 'K' || c.endingKey == 'k' ? 4 : ChoiceOf(c);
    if (choice == kEndProgram) {
      menu.Erase();
      return true;
    }
    if (choice >= 1 && choice <= 4) s.config.Set(cfg::kConversionTarget, kTargetRows[choice - 1].target);
  }
  menu.Erase();
  return false;
}

}  // namespace pl
