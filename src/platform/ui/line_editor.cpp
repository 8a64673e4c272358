/*
 * Edits one line of text in a screen field and gives back the result together with the screen
 * state it found. Edit sets up the text, cursor and modes, then loops: Draw shows the field, a key
 * is read, and the key changes text_ and cursor_. Draw alone decides how far the field is
 * scrolled, so the key handling need not care what is visible. Typed characters enter through
 * Insert, which keeps the length limit.
 */
#include "platform/ui/line_editor.h"
#include "platform/text.h"

#include <algorithm>

namespace pl {
namespace {

constexpr uint8_t kCtrlP = 0x10;
constexpr uint8_t kCtrlY = 0x19;

// Only a blank separates words; punctuation belongs to them. In "one two" Ctrl-Left goes from 7 to
// 4 and then to 0, and Ctrl-Right goes from 0 over the word and its blank to 4.
bool IsWordChar(char c) {
  return c != ' ';
}

}  // namespace

void LineEditor::Draw() {
  int width = Width();
  if (layout_.maxLength <= width) {
    offset_ = 0;
  } else {
    // Scrolls no further than needed: left until the cursor is the first cell, or right until it
    // is the last. With width 10, cursor 25 and offset 0, the offset becomes 16 and the cursor
    // sits in cell 9.
    offset_ = std::min(offset_, cursor_);
    if (cursor_ - offset_ > width - 1) offset_ = cursor_ - (width - 1);
  }
  screen_.FastWrite(layout_.prompt, layout_.row, layout_.col, layout_.promptAttr);
  int col = FieldCol();
  for (int i = 0; i < width; ++i) {
    size_t idx = static_cast<size_t>(offset_ + i);
    Cell cell{' ', layout_.fieldAttr};
    if (idx < text_.size()) {
      auto ch = static_cast<uint8_t>(text_[idx]);
      // Tested before control characters, so those are masked as well.
      if (layout_.password) {
        cell.ch = '*';
      } else if (ch < 0x20) {
        cell = {static_cast<uint8_t>(ch + 0x40), layout_.controlAttr};
      } else {
        cell.ch = ch;
      }
    }
    // Cells behind the text are written as blanks, which wipes characters that were deleted.
    screen_.Put(layout_.row, col + i, cell);
  }
  // A full field that does not scroll has no cell behind its text: the cursor stays on the last one.
  int at = std::min(cursor_ - offset_, std::max(width - 1, 0));
  // GotoXY takes the column first, unlike Put and FastWrite.
  screen_.GotoXY(col + at, layout_.row);
}

void LineEditor::Insert(uint8_t ch) {
  int size = static_cast<int>(text_.size());
  // At the end of the text overwrite mode has nothing to replace and appends, so the limit applies
  // there too. Inside a full field overwriting still works.
  if (insert_ || cursor_ >= size) {
    if (size >= layout_.maxLength) return;  // full: refused
    text_.insert(text_.begin() + cursor_, static_cast<char>(ch));
  } else {
    text_[static_cast<size_t>(cursor_)] = static_cast<char>(ch);
  }
  ++cursor_;
}

LineEditResult LineEditor::Edit(const LineEditLayout& layout, std::string initial) {
  layout_ = layout;
  layout_.maxLength = std::max(layout_.maxLength, 0);
  if (static_cast<int>(initial.size()) > layout_.maxLength)
    initial.resize(static_cast<size_t>(layout_.maxLength));
  // A copy: initial stays unchanged so that Esc can bring it back, already cut to the field
  // length.
  text_ = initial;
  upper_ = ui_.upperCase && !layout_.password && !layout_.keepCase;
  cursor_ = ui_.cursorAtEnd ? static_cast<int>(text_.size()) : 0;
  offset_ = 0;
  insert_ = true;

  // The cursor is placed in screen coordinates; the caller's text window and cursor come back.
  Rect window = screen_.Window();
  int oldX = screen_.CursorCol(), oldY = screen_.CursorRow();
  CursorShape oldShape = screen_.Cursor();
  screen_.FullWindow();
  screen_.SetCursor(CursorShape::Normal);

  LineEditResult result;
  bool literal = false;
  for (bool done = false; !done;) {
    Draw();
    KeyCode key = keyboard_.ReadKey();
    uint8_t ch = CharOf(key);
    int size = static_cast<int>(text_.size());
    // The key after Ctrl-P skips the handling below, so even the characters of Enter or Esc are
    // inserted, without upper-casing. A key without a character is swallowed, and so is any key
    // when the field has a list of allowed characters.
    if (literal) {
      literal = false;
      if (ch != 0 && layout_.allowed.empty()) Insert(ch);
      continue;
    }
    if (ch == 0x0D || key == key::kMouseLeft) {
      done = true;
    } else if (key == key::kEsc || key == key::kMouseRight) {
      result.escaped = true;
      // Put back here so that the last Draw shows the initial text as well.
      text_ = initial;
      done = true;
    } else if (IsHelpKey(key) || key == key::kMouseMiddle) {
      if (ui_.HelpOn()) ui_.AskHelp({HelpCaller::LineEdit, {}, {}, 0, layout_.helpTopic});
    } else if (key == key::kLeft) {
      cursor_ = std::max(cursor_ - 1, 0);
    } else if (key == key::kRight) {
      cursor_ = std::min(cursor_ + 1, size);
    } else if (key == key::kHome) {
      cursor_ = 0;
    } else if (key == key::kEnd) {
      cursor_ = size;
    } else if (key == key::kCtrlLeft) {
      while (cursor_ > 0 && !IsWordChar(text_[static_cast<size_t>(cursor_ - 1)])) --cursor_;
      while (cursor_ > 0 && IsWordChar(text_[static_cast<size_t>(cursor_ - 1)])) --cursor_;
    } else if (key == key::kCtrlRight) {
      while (cursor_ < size && IsWordChar(text_[static_cast<size_t>(cursor_)])) ++cursor_;
      while (cursor_ < size && !IsWordChar(text_[static_cast<size_t>(cursor_)])) ++cursor_;
    } else if (ch == 0x08) {
      if (cursor_ > 0) text_.erase(static_cast<size_t>(--cursor_), 1);
    } else if (key == key::kDel) {
      if (cursor_ < size) text_.erase(static_cast<size_t>(cursor_), 1);
    } else if (key == key::kIns) {
      insert_ = !insert_;
      screen_.SetCursor(insert_ ? CursorShape::Normal : CursorShape::Block);
    } else if (ch == kCtrlY) {
      text_.clear();
      cursor_ = 0;
    } else if (ch == kCtrlP) {
      literal = true;
    } else if (ch >= 0x20) {
      // Upper-casing comes before the test against the allowed list, so in upper-case mode that
      // list has to hold the capital letters.
      if (upper_) ch = static_cast<uint8_t>(UpperChar(static_cast<char>(ch)));
      if (layout_.allowed.empty() || layout_.allowed.find(static_cast<char>(ch)) != std::string::npos) Insert(ch);
    }
  }
  // Shown from its start once the edit is over.
  cursor_ = 0;
  offset_ = 0;
  Draw();
  result.text = text_;

  // The window goes back first, since GotoXY then counts from its corner: with window.x1 = 5, an
  // old column 12 becomes 8.
  screen_.SetWindow(window);
  screen_.GotoXY(oldX - window.x1 + 1, oldY - window.y1 + 1);
  screen_.SetCursor(oldShape);
  return result;
}

LineEditResult EditLine(Screen& screen, Keyboard& keyboard, const UiContext& ui, const LineEditLayout& layout,
                        std::string initial) {
  LineEditor editor(screen, keyboard, ui);
  return editor.Edit(layout, std::move(initial));
}

}  // namespace pl
