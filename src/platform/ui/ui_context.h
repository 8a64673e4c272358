// What the widgets share: the help hook with whether help is offered at all, and the modes of the
// line editor. One UiContext lives for the run; the widgets take it by reference and never keep
// anything of their own between calls.
#pragma once

#include <functional>
#include <string>

namespace pl {

// Who asks for help: the context help picks its topic from the menu or list on screen, or takes the
// line edit's own topic.
enum class HelpCaller { Menu, PickList, LineEdit };

struct HelpRequest {
  HelpCaller caller = HelpCaller::Menu;
  // Menus: the header of the level the highlighted entry belongs to (how a menu is recognised)
  // and the header of the menu's first level; for a one-level menu the two are the same.
  std::string header;
  std::string rootHeader;
  int item = 0;   // the highlighted entry's code (menus and lists)
  int topic = 0;  // the field's help topic (line edits)
};

struct UiContext {
  // Called on F1 and on the mouse help button (ED00h) while a widget waits for a key. Only while
  // `helpAvailable` is true: without a help file those two keys are not keys of any widget.
  std::function<void(const HelpRequest&)> help;
  bool helpAvailable = false;

  // Letters typed into a line edit become capitals (never in a password field).
  bool upperCase = true;
  // The cursor of a line edit starts behind the initial text; off, it starts on the first character.
  bool cursorAtEnd = true;

  bool HelpOn() const { return helpAvailable && static_cast<bool>(help); }
  void AskHelp(const HelpRequest& request) const {
    if (HelpOn()) help(request);
  }
};

}  // namespace pl
