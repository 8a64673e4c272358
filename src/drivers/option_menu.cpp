/*
 * Shows a column of items and turns the way the menu ended into an item key or kNoChoice. Keys
 * that end the wait are sorted out first; a chosen item then goes to the layout's `stay`, which
 * either acts on it and keeps the loop going or lets its key be returned. Texts are asked for
 * through a callback, so toggles can change while the menu is open.
 */
#include "drivers/option_menu.h"

#include "config/standalone_menus.h"
#include "core/program_exit.h"
#include "platform/ui/menu.h"

namespace pl {
namespace {

// Alt-X on an option menu ends the program as it does on the main screen.
[[noreturn]] void EndProgram(Session& s) {
  // The throw ends the program when no hook is set, and also when the hook returns.
  if (s.shell.exitProgram) s.shell.exitProgram(s);
  throw ProgramExit{0};
}

}  // namespace

int RunOptionMenu(Session& s, const OptionMenuLayout& layout) {
  HelpContextScope help(s.help.context, layout.help);
  std::vector<int> endingKeys{ending::kAltX};
  if (layout.endings.pgDn) endingKeys.push_back(ending::kPgDn);
  if (layout.endings.backspace) endingKeys.push_back(ending::kBackspace);
  MenuItemTextFn text = [&layout](int key, const std::string& own) {
    if (layout.text)
      if (std::optional<std::string> live = layout.text(key)) return *live;
    return own;
  };
  Menu menu(s.platform.screen, s.platform.keyboard, s.ui, endingKeys, text);
  menu.Submenu(layout.col, layout.row, kOptionHelpRow, MenuOrientation::Vertical, kSingleFrame, MenuColoursInForce(s),
               layout.header);
  int row = 1;
  for (const OptionItem& item : layout.items) menu.Item(item.text, row++, item.hot, item.key, item.help);
  menu.EndSubmenu();
  menu.Reset();

  for (;;) {
    MenuChoice choice = menu.Choose();
    switch (choice.endingKey) {
      case ending::kEsc:
      case ending::kBackspace:
        return kNoChoice;
      case ending::kPgDn:
        if (!layout.endings.pgDnChooses) return kNoChoice;
        break;
      case ending::kAltX:
        if (layout.subMenu) return kNoChoice;
        menu.Erase();
        EndProgram(s);
      default:
        break;
    }
    // Tested before `stay`, so that function is not called with kNoChoice.
    if (choice.code == kNoChoice) return kNoChoice;
    if (!layout.stay || !layout.stay(choice.code)) return choice.code;
  }
}

}  // namespace pl
