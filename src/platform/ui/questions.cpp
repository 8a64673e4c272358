#include "platform/ui/questions.h"

#include <charconv>
#include <cstring>

#include "platform/ui/line_editor.h"

namespace pl {
namespace {

// Strict: an optional minus sign and digits, nothing else, no overflow.
bool ParseWhole(const std::string& text, long& value) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return false;
  size_t last = text.find_last_not_of(' ');
  const char* begin = text.data() + first;
  const char* end = text.data() + last + 1;
  auto [ptr, ec] = std::from_chars(begin, end, value);
  return ec == std::errc() && ptr == end;
}

}  // namespace

YesNoAnswer AskYesNo(Screen& screen, Keyboard& keyboard, const UiContext& ui, const YesNoSpec& spec) {
  Rect window = screen.Window();
  int oldX = screen.CursorCol(), oldY = screen.CursorRow();
  CursorShape oldShape = screen.Cursor();
  screen.FullWindow();
  screen.SetCursor(CursorShape::Normal);

  int answerCol = spec.col + static_cast<int>(spec.prompt.size());
  auto show = [&](bool yes) {
    screen.FastWrite(spec.prompt, spec.row, spec.col, spec.attr);
    screen.Put(spec.row, answerCol, {static_cast<uint8_t>(yes ? 'Y' : 'N'), spec.attr});
    screen.GotoXY(answerCol, spec.row);
  };

  YesNoAnswer answer;
  for (bool done = false; !done;) {
    show(spec.preset);
    KeyCode key = keyboard.ReadKey();
    uint8_t ch = CharOf(key);
    if (ch == 'Y' || ch == 'y') {
      answer.yes = true;
      done = true;
    } else if (ch == 'N' || ch == 'n') {
      done = true;
    } else if (ch == 0x0D || key == key::kMouseLeft) {
      answer.yes = spec.preset;
      done = true;
    } else if (key == key::kEsc || key == key::kMouseRight) {
      answer.escaped = true;
      done = true;
    } else if (key == key::F(1) || key == key::kMouseMiddle) {
      if (ui.HelpOn()) ui.AskHelp({HelpCaller::LineEdit, {}, {}, 0, spec.helpTopic});
    }
  }
  show(answer.yes);

  screen.SetWindow(window);
  screen.GotoXY(oldX - window.x1 + 1, oldY - window.y1 + 1);
  screen.SetCursor(oldShape);
  return answer;
}

NumberResult ReadNumber(Screen& screen, Keyboard& keyboard, const UiContext& ui, const NumberSpec& spec,
                        long initial) {
  LineEditSpec edit;
  edit.row = spec.row;
  edit.col = spec.col;
  edit.prompt = spec.prompt;
  edit.promptAttr = spec.promptAttr;
  edit.fieldAttr = spec.fieldAttr;
  edit.maxLength = spec.width;
  edit.helpTopic = spec.helpTopic;
  edit.allowed = spec.low < 0 ? "-0123456789" : "0123456789";

  LineEditor editor(screen, keyboard, ui);
  std::string text = std::to_string(initial);
  for (;;) {
    LineEditResult r = editor.Edit(edit, text);
    if (r.escaped) return {initial, true};
    long value = 0;
    if (ParseWhole(r.text, value) && value >= spec.low && value <= spec.high) return {value, false};
    int len = static_cast<int>(std::strlen(kInvalidNumberText));
    SavedRect under = screen.SaveRect({spec.col, spec.row, spec.col + len - 1, spec.row});
    screen.FastWrite(kInvalidNumberText, spec.row, spec.col, spec.promptAttr);
    keyboard.ReadKey();
    screen.RestoreRect(under);
    text = r.text;
  }
}

}  // namespace pl
