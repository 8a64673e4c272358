#include "drivers/option_menu.h"

#include "config/standalone_menus.h"
#include "core/program_exit.h"
#include "platform/ui/menu.h"

namespace pl {
namespace {

// Alt-X on an option menu ends the program as it does on the main screen.
[[noreturn]] void EndProgram(Session& s) {
  if (s.shell.exitProgram) s.shell.exitProgram(s);
  throw ProgramExit{0};
}

}  // namespace

int RunOptionMenu(Session& s, const OptionMenuSpec& spec) {
  std::vector<int> endingKeys{ending::kAltX};
  if (spec.endings.pgDn) endingKeys.push_back(ending::kPgDn);
  if (spec.endings.backspace) endingKeys.push_back(ending::kBackspace);
  MenuItemTextFn text = [&spec](int key, const std::string& own) {
    if (spec.text)
      if (std::optional<std::string> live = spec.text(key)) return *live;
    return own;
  };
  Menu menu(s.platform.screen, s.platform.keyboard, s.ui, endingKeys, text);
  menu.Submenu(spec.col, spec.row, kOptionHelpRow, MenuOrientation::Vertical, kSingleFrame, MenuColoursInForce(s),
               spec.header);
  int row = 1;
  for (const OptionItem& item : spec.items) menu.Item(item.text, row++, item.hot, item.key, item.help);
  menu.EndSubmenu();
  menu.Reset();

  for (;;) {
    MenuChoice choice = menu.Choose();
    switch (choice.endingKey) {
      case ending::kEsc:
      case ending::kBackspace:
        return kNoChoice;
      case ending::kPgDn:
        if (!spec.endings.pgDnChooses) return kNoChoice;
        break;
      case ending::kAltX:
        if (spec.subMenu) return kNoChoice;
        menu.Erase();
        EndProgram(s);
      default:
        break;
    }
    if (choice.code == kNoChoice) return kNoChoice;
    if (!spec.stay || !spec.stay(choice.code)) return choice.code;
  }
}

}  // namespace pl
