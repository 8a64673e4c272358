// The line editor behind every entry field: a prompt at a screen position, the field right after
// it, edited until Enter or Esc.
//
// Keys: printable characters are typed at the cursor (insert mode, or overwrite after Ins);
// Left, Right, Home, End, Ctrl-Left and Ctrl-Right (a word) move; Backspace and Del delete; Ctrl-Y
// clears the field; Ctrl-P takes the next key's character as it is, which is how a control
// character gets into a field. Enter and the left mouse button (EF00h) end the edit, Esc and the
// right button (EE00h) cancel it. F1 and the mouse help button (ED00h) call the help hook with the
// field's topic when help is available. The field never holds more than its length: a character
// that does not fit is refused.
//
// Display: the field is `visibleWidth` cells wide (0: as wide as its length) and scrolls sideways
// to keep the cursor in view; control characters are shown as their letter (01h as "A") in the
// control attribute; a password field shows one asterisk per character. The cursor is shown while
// editing and its shape (normal: insert, block: overwrite) and position are given back at the end.
#pragma once

#include <cstdint>
#include <string>

#include "platform/term/keyboard.h"
#include "platform/term/screen.h"
#include "platform/ui/ui_context.h"

namespace pl {

struct LineEditLayout {
  int row = 1, col = 1;  // screen position of the prompt; the field follows it
  std::string prompt;
  uint8_t promptAttr = 0x07;
  uint8_t fieldAttr = 0x07;
  uint8_t controlAttr = 0x05;
  int maxLength = 79;
  int visibleWidth = 0;   // 0: maxLength
  bool password = false;  // one asterisk per character; letters are never upper-cased
  bool keepCase = false;  // letters stay as typed whatever the upper-case mode (Linux paths)
  int helpTopic = 0;
  std::string allowed;  // the only characters that can be typed (empty: any)
};

struct LineEditResult {
  std::string text;      // the edited text; on Esc the initial text
  bool escaped = false;  // Esc (or the right mouse button) ended the edit
};

class LineEditor {
 public:
  LineEditor(Screen& screen, Keyboard& keyboard, const UiContext& ui)
      : screen_(screen), keyboard_(keyboard), ui_(ui) {}

  // Edits `initial` (cut to the field length). The upper-case mode and the cursor-at-end mode are
  // the context's, read when the edit starts.
  LineEditResult Edit(const LineEditLayout& layout, std::string initial);

 private:
  void Draw();
  int FieldCol() const { return layout_.col + static_cast<int>(layout_.prompt.size()); }
  int Width() const { return layout_.visibleWidth > 0 ? layout_.visibleWidth : layout_.maxLength; }
  void Insert(uint8_t ch);

  Screen& screen_;
  Keyboard& keyboard_;
  const UiContext& ui_;
  LineEditLayout layout_;
  std::string text_;
  int cursor_ = 0;  // index in text_, 0..size
  int offset_ = 0;  // first shown character
  bool insert_ = true;
  bool upper_ = true;
};

// The same as a function, for callers that need nothing else.
LineEditResult EditLine(Screen& screen, Keyboard& keyboard, const UiContext& ui, const LineEditLayout& layout,
                        std::string initial);

}  // namespace pl
