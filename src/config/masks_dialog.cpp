/*
 * Edits a copy of the current window's six masks and writes it back when the dialog ends. The
 * constructor fills the copy from the window; Run draws the rows and passes keys to Toggle and
 * Edit, and Edit sends typed text through Store, which refuses what the table may not hold. Esc
 * does not cancel: it ends the loop, and the table, the path and the current mask are then all
 * stored.
 */
#include "config/masks_dialog.h"

#include <array>
#include <string>

#include "core/colours.h"
#include "core/dialog_frame.h"
#include "core/messages.h"
#include "platform/dos/dos_names.h"
#include "platform/term/keys.h"
#include "platform/ui/frames.h"
#include "platform/ui/line_editor.h"

namespace pl {
namespace {

constexpr int kRows = 6;
constexpr int kHelpTopic = 5;
constexpr int kMaskLength = 12;
// One cell more than the longest mask, which is 8 + 1 + 3 = 12 characters.
constexpr int kBarWidth = 13;
constexpr int kTextCol = 3;
constexpr int kEditRow = 7;
constexpr std::string_view kEditThisMask = "Edit this mask";
constexpr uint8_t kActiveMark = 0x04;
constexpr uint8_t kBarColour = 0x4F, kMonoBarColour = 0x70;
constexpr uint8_t kEditColour = 0x5E, kMonoEditColour = 0x70;
constexpr std::string_view kAllFiles = "*.*";

bool IsPatternChar(unsigned char c) {
  return c == '*' || c == '?' || IsDosNameChar(c);
}

bool IsPatternPart(std::string_view part, size_t low, size_t high) {
  if (part.size() < low || part.size() > high) return false;
  for (unsigned char c : part)
    if (!IsPatternChar(c)) return false;
  return true;
}

// Keeps references to the session and its current window, so it must not outlive either;
// MasksDialog uses it for a single call.
class MasksWindow {
 public:
  explicit MasksWindow(Session& s)
      : s_(s),
        w_(s.Current()),
        window_(s.platform.screen, DialogFrame(s, Frame(s), " Select/Change Masks ")),
        bar_(s.colourFlag ? kBarColour : kMonoBarColour),
        edit_(s.colourFlag ? kEditColour : kMonoEditColour) {
    for (int i = 0; i < kRows; ++i) table_[i] = w_.MaskAt(i + 1);
  }

  bool Run(std::string& mask);

 private:
  static Rect Frame(const Session& s) {
    int x1 = s.win.active == Side::Left ? 8 : 47;
    return {x1, 7, x1 + 25, 15};
  }
  uint8_t Text() const { return s_.Colour(colour::kDialogText); }
  void Write(int row, int col, std::string_view text, uint8_t attr) {
    s_.platform.screen.FastWriteWindow(text, row, col, attr);
  }
  // Marker and text of row k (1..6), the cursor bar over the text when it is the cursor row.
  void DrawRow(int k);
  void Toggle();
  void Edit();
  // The typed text stored in row k unless it is refused (with the Alarm).
  void Store(int k, const std::string& text);

  Session& s_;
  DirWindow& w_;
  FramedWindow window_;
  uint8_t bar_, edit_;
  // Index 0..5 here, while the screen rows, cursor_ and the window's MaskAt and SetMaskAt count
  // from 1.
  std::array<MaskEntry, kRows> table_;
  int cursor_ = 1;
  // Never cleared again: an entry switched off and back on still counts as a change.
  bool changed_ = false;
};

void MasksWindow::DrawRow(int k) {
  const MaskEntry& e = table_[k - 1];
  Write(k, 1, std::string(1, e.active ? static_cast<char>(kActiveMark) : ' '), Text());
  // Padding a copy to the bar's width keeps the bar even and wipes what a longer text left behind.
  std::string shown = e.mask;
  shown.resize(kBarWidth, ' ');
  Write(k, kTextCol, shown, k == cursor_ ? bar_ : Text());
}

// Flips the entry, then steps down one row (6 goes to 1), so that repeated presses walk through
// the table.
void MasksWindow::Toggle() {
  table_[cursor_ - 1].active = !table_[cursor_ - 1].active;
  changed_ = true;
  int was = cursor_;
  cursor_ = cursor_ == kRows ? 1 : cursor_ + 1;
  // DrawRow compares with cursor_, so the cursor has to move first; the old row then loses the bar
  // and the new one gets it.
  DrawRow(was);
  DrawRow(cursor_);
}

void MasksWindow::Store(int k, const std::string& text) {
  // All files belong to the first row only; no text stands in two rows.
  bool refused = (k != 1 && text == kAllFiles) || !IsMaskPattern(text);
  // Row k itself is skipped, so confirming its text unchanged is accepted and leaves changed_
  // alone.
  for (int i = 1; i <= kRows; ++i)
    if (i != k && table_[i - 1].mask == text) refused = true;
  if (refused) {
    Alarm(s_);
    return;
  }
  if (table_[k - 1].mask != text) changed_ = true;
  table_[k - 1].mask = text;
}

void MasksWindow::Edit() {
  Screen& screen = s_.platform.screen;
  int k = cursor_;
  Write(kEditRow, kTextCol, kEditThisMask, s_.Colour(colour::kDialogTitle));
  Write(k, kTextCol, std::string(kMaskLength, ' '), edit_);
  Beep(s_);
  Rect inside = window_.Inside();
  LineEditLayout layout;
  // The editor takes screen coordinates, Write takes window ones from 1: row 1 is inside.y1
  // itself, hence the - 1.
  layout.row = inside.y1 + k - 1;
  layout.col = inside.x1 + kTextCol - 1;
  layout.promptAttr = edit_;
  layout.fieldAttr = edit_;
  layout.maxLength = kMaskLength;
  layout.helpTopic = kHelpTopic;
  LineEditResult result = EditLine(screen, s_.platform.keyboard, s_.ui, layout, table_[k - 1].mask);
  screen.SetCursor(CursorShape::Hidden);
  // An emptied field is treated like Esc: the old mask stays, without the Alarm.
  if (!result.escaped && !result.text.empty()) Store(k, result.text);
  Write(kEditRow, kTextCol, std::string(kEditThisMask.size(), ' '), Text());
  // Store draws nothing, so this shows the new mask, or brings back the old one after a refusal.
  DrawRow(k);
}

bool MasksWindow::Run(std::string& mask) {
  if (!window_.Open()) return false;
  s_.platform.screen.SetCursor(CursorShape::Hidden);
  for (int k = 1; k <= kRows; ++k) DrawRow(k);
  for (;;) {
    KeyCode k = s_.platform.keyboard.ReadKey();
    uint8_t scan = ScanOf(k);
    // Scan codes of Space, the "=+" key and grey +, so the "=+" key works with or without Shift.
    if (scan == 0x39 || scan == 0x0D || scan == 0x4E) {
      Toggle();
    } else if (scan == 0x50 || scan == 0x48) {
      int was = cursor_;
      if (scan == 0x50) cursor_ = cursor_ == kRows ? 1 : cursor_ + 1;
      else cursor_ = cursor_ == 1 ? kRows : cursor_ - 1;
      DrawRow(was);
      DrawRow(cursor_);
    } else if (k == key::kEnter || k == key::kGreyEnter || k == key::kMouseLeft) {
      Edit();
    } else if (IsHelpKey(k) || k == key::kMouseMiddle) {
      if (s_.shell.showHelp) s_.shell.showHelp(s_, kHelpTopic);
    } else if (k == key::kAltX) {
      if (s_.shell.exitProgram) s_.shell.exitProgram(s_);
    } else if (k == key::kEsc || k == key::kMouseRight) {
      break;
    }
  }
  // The path takes the first mask, the window's mask the one under the cursor.
  w_.SetPath(WithBackslash(DirectoryPart(w_.Path())) + table_[0].mask);
  for (int i = 0; i < kRows; ++i) w_.SetMaskAt(i + 1, table_[i]);
  // The entry under the cursor is taken even when it is switched off. Moving the cursor alone can
  // therefore change `mask` while the result is false.
  mask = table_[cursor_ - 1].mask;
  w_.SetMask(mask);
  window_.Close();
  return changed_;
}

}  // namespace

// Splits at the first dot: "*.*" gives "*" and "*". "*." passes because the second part may be
// empty, ".TXT" fails because the first may not, and without a dot nine characters are too many.
bool IsMaskPattern(std::string_view mask) {
  size_t dot = mask.find('.');
  if (dot == std::string_view::npos) return IsPatternPart(mask, 1, 8);
  return IsPatternPart(mask.substr(0, dot), 1, 8) && IsPatternPart(mask.substr(dot + 1), 0, 3);
}

bool MasksDialog(Session& s, std::string& mask) {
  return MasksWindow(s).Run(mask);
}

}  // namespace pl
