/*
 * Puts two questions on the screen and loops on input until there is an answer to return. The
 * yes/no question reads keys itself and borrows the whole screen and the cursor, which it puts
 * back at the end. The number question leaves the typing to LineEditor, then judges the finished
 * text with ParseWhole and the bounds.
 */
#include "platform/ui/questions.h"

#include <charconv>
#include <cstring>

#include "platform/ui/line_editor.h"

namespace pl {
namespace {

// Strict: an optional minus sign and digits, nothing else, no overflow.
bool ParseWhole(const std::string& text, long& value) {
  // Outer spaces are dropped, so " 42 " gives 42; an empty or all-space text is refused here.
  size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return false;
  size_t last = text.find_last_not_of(' ');
  const char* begin = text.data() + first;
  const char* end = text.data() + last + 1;
  auto [ptr, ec] = std::from_chars(begin, end, value);
  // "4-2" parses as 4 and stops short of end, so it is refused; value has changed by then and
  // counts only on true.
  return ec == std::errc() && ptr == end;
}

}  // namespace

YesNoAnswer AskYesNo(Screen& screen, Keyboard& keyboard, const UiContext& ui, const YesNoLayout& layout) {
  Rect window = screen.Window();
  int oldX = screen.CursorCol(), oldY = screen.CursorRow();
  CursorShape oldShape = screen.Cursor();
  screen.FullWindow();
  screen.SetCursor(CursorShape::Normal);

  int answerCol = layout.col + static_cast<int>(layout.prompt.size());
  auto show = [&](bool yes) {
    screen.FastWrite(layout.prompt, layout.row, layout.col, layout.attr);
    screen.Put(layout.row, answerCol, {static_cast<uint8_t>(yes ? 'Y' : 'N'), layout.attr});
    screen.GotoXY(answerCol, layout.row);
  };

  // yes starts false, so N and Esc need not set it.
  YesNoAnswer answer;
  for (bool done = false; !done;) {
    show(layout.preset);
    KeyCode key = keyboard.ReadKey();
    uint8_t ch = CharOf(key);
    if (ch == 'Y' || ch == 'y') {
      answer.yes = true;
      done = true;
    } else if (ch == 'N' || ch == 'n') {
      done = true;
    } else if (ch == 0x0D || key == key::kMouseLeft) {
      answer.yes = layout.preset;
      done = true;
    } else if (key == key::kEsc || key == key::kMouseRight) {
      answer.escaped = true;
      done = true;
    } else if (IsHelpKey(key) || key == key::kMouseMiddle) {
      if (ui.HelpOn()) ui.AskHelp({HelpCaller::LineEdit, {}, {}, 0, layout.helpTopic});
    }
  }
  // Replaces the preset's letter: Esc on a preset of yes leaves N.
  show(answer.yes);

  // GotoXY is relative to the window, so the window comes back first: screen column 15 in a window
  // starting at 10 becomes 6.
  screen.SetWindow(window);
  screen.GotoXY(oldX - window.x1 + 1, oldY - window.y1 + 1);
  screen.SetCursor(oldShape);
  return answer;
}

NumberResult ReadNumber(Screen& screen, Keyboard& keyboard, const UiContext& ui, const NumberLayout& layout,
                        long initial) {
  LineEditLayout edit;
  edit.row = layout.row;
  edit.col = layout.col;
  edit.prompt = layout.prompt;
  edit.promptAttr = layout.promptAttr;
  edit.fieldAttr = layout.fieldAttr;
  edit.maxLength = layout.width;
  edit.helpTopic = layout.helpTopic;
  edit.allowed = layout.low < 0 ? "-0123456789" : "0123456789";

  LineEditor editor(screen, keyboard, ui);
  std::string text = std::to_string(initial);
  for (;;) {
    LineEditResult r = editor.Edit(edit, text);
    // The initial value goes back without a check against the bounds.
    if (r.escaped) return {initial, true};
    long value = 0;
    if (ParseWhole(r.text, value) && value >= layout.low && value <= layout.high) return {value, false};
    int len = static_cast<int>(std::strlen(kInvalidNumberText));
    // Both ends are inclusive: 32 characters from column 10 cover columns 10 to 41.
    SavedRect under = screen.SaveRect({layout.col, layout.row, layout.col + len - 1, layout.row});
    screen.FastWrite(kInvalidNumberText, layout.row, layout.col, layout.promptAttr);
    keyboard.ReadKey();
    screen.RestoreRect(under);
    text = r.text;
  }
}

}  // namespace pl
