#include "config/drive_dialog.h"

#include <string>

#include "core/colours.h"
#include "core/dialog_frame.h"
#include "core/messages.h"
#include "platform/dos/dos.h"
#include "platform/term/keys.h"
#include "platform/text.h"
#include "platform/ui/frames.h"

namespace pl {
namespace {

constexpr std::string_view kActiveDrive = "Active drive is ";
constexpr std::string_view kNewDrive = "New Drive? ";
constexpr int kHelpTopic = 12;
constexpr int kPromptRow = 11;
constexpr uint16_t kReadError = 0x0B00;

// The window of the current side: LEFT from column 8, RIGHT from column 48.
Rect DriveFrame(const Session& s) {
  int x1 = s.win.active == Side::Left ? 8 : 48;
  return {x1, 7, x1 + 24, 13};
}

// Backspace asks for help and the question again; Esc gives 0, a letter its capital.
char ReadDriveLetter(Session& s, int promptCol) {
  Screen& screen = s.platform.screen;
  uint8_t attr = s.Colour(colour::kDialogText);
  screen.FastWrite(kNewDrive, kPromptRow, promptCol, attr);
  int answerCol = promptCol + static_cast<int>(kNewDrive.size());
  for (;;) {
    screen.FullWindow();
    screen.GotoXY(answerCol, kPromptRow);
    screen.SetCursor(CursorShape::Normal);
    KeyCode k = s.platform.keyboard.ReadKey();
    if (k == key::kEsc) return 0;
    if (k == key::kBackspace) {
      screen.SetCursor(CursorShape::Hidden);
      if (s.shell.showHelp) s.shell.showHelp(s, kHelpTopic);
      continue;
    }
    char c = UpperChar(static_cast<char>(CharOf(k)));
    if (c >= 'A' && c <= 'Z') {
      screen.FastWrite(std::string(1, c), kPromptRow, answerCol, attr);
      return c;
    }
  }
}

}  // namespace

bool ChangeDriveDialog(Session& s, char& letter) {
  Screen& screen = s.platform.screen;
  Rect frame = DriveFrame(s);
  FramedWindow window(screen, DialogFrame(s, frame, " Change Drive "));
  if (!window.Open()) return false;
  screen.FastWriteWindow(std::string(kActiveDrive) + letter + ":", 2, 2, s.Colour(colour::kDialogText));
  char chosen = ReadDriveLetter(s, frame.x1 + 2);
  screen.SetCursor(CursorShape::Hidden);
  bool changed = false;
  if (chosen != 0) {
    int drive = chosen - 'A';
    if (!DriveExists(s, drive)) {
      ShowMessage(s, msg::kInvalidDrive);
    } else {
      // A drive that is there but cannot be read (not ready, its directory missing) keeps the old
      // letter: the window must not be pointed at a drive it cannot list.
      CriticalErrorResult(s);
      SearchRec rec;
      int found = s.platform.dos.FindFirst(std::string(1, chosen) + ":\\*.*", attr::kAnyFile, rec);
      uint16_t error = CriticalErrorResult(s);
      // A root the user may not read lists nothing: said as the read error it is.
      if (error == 0 && found == doserr::kAccessDenied) error = kReadError;
      if (error != 0) {
        ShowMessage(s, error);
      } else {
        letter = chosen;
        changed = true;
      }
    }
  }
  window.Close();
  return changed;
}

}  // namespace pl
