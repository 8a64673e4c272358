// Framed windows, as the text-mode unit pack's window unit gives them: a frame of one of three
// character sets, an optional header centred on the top frame line, the screen under it saved on
// opening and put back on removal, and its inside as the text window while it is active.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/term/screen.h"

namespace pl {

// In the order upper left, lower left, upper right, lower right, horizontal, vertical.
struct FrameChars {
  uint8_t ul, ll, ur, lr, horiz, vert;
};

inline constexpr FrameChars kSingleFrame{0xDA, 0xC0, 0xBF, 0xD9, 0xC4, 0xB3};
inline constexpr FrameChars kDoubleFrame{0xC9, 0xC8, 0xBB, 0xBC, 0xCD, 0xBA};
// Double horizontal lines, single vertical lines.
inline constexpr FrameChars kMixedFrame{0xD5, 0xD4, 0xB8, 0xBE, 0xCD, 0xB3};

// Draws a frame with its header centred on the top line straight onto the screen; nothing is saved.
// Menus and other widgets that keep their own save areas draw with it.
void DrawFrameOn(Screen& screen, const Rect& frame, const FrameChars& chars, uint8_t frameAttr,
                 std::string_view header = {}, uint8_t headerAttr = 0x07);

struct FrameLayout {
  Rect frame;  // the frame's own cells, screen coordinates
  FrameChars chars = kDoubleFrame;
  uint8_t windowAttr = 0x07;
  uint8_t frameAttr = 0x07;
  uint8_t headerAttr = 0x07;
  std::string header;
};

class FramedWindow {
 public:
  FramedWindow(Screen& screen, FrameLayout layout);
  // Removes the window as Close does, except while an exception leaves the scope that opened it:
  // then the screen stays as it is (the program is ending, or a test stops at a key wait and reads
  // the screen where the program stopped).
  ~FramedWindow();
  FramedWindow(const FramedWindow&) = delete;
  FramedWindow& operator=(const FramedWindow&) = delete;

  // Saves what is under the frame, remembers the text window, attribute and cursor in force,
  // draws the frame and header, clears the inside and activates it. False (and nothing drawn)
  // when the rectangle does not fit on the screen.
  bool Open();
  // Puts back what was under it and the text window, attribute and cursor of the moment it opened.
  void Close();
  bool IsOpen() const { return saved_.has_value(); }

  // Text window := the inside; text attribute := the window attribute.
  void Activate();
  // The inside filled with blanks in the window attribute.
  void Clear();

  void SetFrameAttr(uint8_t attr);  // redraws the frame (the header keeps its own attribute)
  void SetHeaderAttr(uint8_t attr);
  void SetTextAttr(uint8_t attr) { layout_.windowAttr = attr; }
  void SetFrameChars(FrameChars chars);
  void SetHeader(std::string header);
  void DrawFrame();

  // Writes on the top (top = true) or bottom frame line, `col` counting from 1 at the frame's left
  // corner; clipped to the frame.
  void WriteOnFrame(bool top, int col, std::string_view text, uint8_t attr);

  const FrameLayout& Layout() const { return layout_; }
  Rect Inside() const {
    return {layout_.frame.x1 + 1, layout_.frame.y1 + 1, layout_.frame.x2 - 1, layout_.frame.y2 - 1};
  }

 private:
  bool Fits() const;

  Screen& screen_;
  FrameLayout layout_;
  std::optional<SavedRect> saved_;
  int exceptionsAtOpen_ = 0;
  Rect prevWindow_;
  uint8_t prevAttr_ = 0x07;
  int prevX_ = 1, prevY_ = 1;
  CursorShape prevCursor_ = CursorShape::Normal;
};

}  // namespace pl
