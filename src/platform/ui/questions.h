// The line editor's two questions: a yes/no question with a preset answer, and a whole number
// between bounds.
#pragma once

#include <cstdint>
#include <string>

#include "platform/term/keyboard.h"
#include "platform/term/screen.h"
#include "platform/ui/ui_context.h"

namespace pl {

struct YesNoLayout {
  int row = 1, col = 1;  // screen position of the prompt
  std::string prompt;
  uint8_t attr = 0x07;
  bool preset = true;  // the answer Enter takes
  int helpTopic = 0;
};

struct YesNoAnswer {
  bool yes = false;
  bool escaped = false;  // Esc (or the right mouse button): the answer is no
};

// Writes the prompt and after it the preset answer's letter, with the cursor on it. "Y" and "N" (either
// case) answer, Enter and the left mouse button take the preset, Esc and the right button answer no.
// The answer's letter stays behind the prompt; the caller clears the question when it wants it gone.
YesNoAnswer AskYesNo(Screen& screen, Keyboard& keyboard, const UiContext& ui, const YesNoLayout& layout);

struct NumberLayout {
  int row = 1, col = 1;  // screen position of the prompt; the field follows it
  std::string prompt;
  uint8_t promptAttr = 0x07;
  uint8_t fieldAttr = 0x07;
  int width = 5;  // digits the field takes
  long low = 0, high = 99999;
  int helpTopic = 0;
};

struct NumberResult {
  long value = 0;  // on Esc the initial value
  bool escaped = false;
};

// The message a number outside the bounds (or no number at all) gets.
inline constexpr const char* kInvalidNumberText = "Invalid number. Press any key...";

// Edits a whole number (digits only, and a minus sign when the lower bound is negative). Enter on a
// number outside [low, high], or on an empty field, writes "Invalid number. Press any key..." at the
// prompt's row and column in the prompt attribute and waits for a key; then the cells under the
// message come back and editing starts again with the refused text in the field.
NumberResult ReadNumber(Screen& screen, Keyboard& keyboard, const UiContext& ui, const NumberLayout& layout,
                        long initial);

}  // namespace pl
