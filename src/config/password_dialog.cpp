/*
 * Asks for the archiver password, keeps it scrambled in the settings and hands it out in plain
 * form for a command line. The window returns nothing: a confirmed password goes into the
 * settings, and CommandPassword reads it again from there after the dialog closes. PasswordAllowed
 * guards both ends, before storing and before handing out. Scrambling and unscrambling are the
 * same call with the same key, so the key must not change while a password is stored.
 */
#include "config/password_dialog.h"

#include <vector>

#include "config/settings_file.h"
#include "core/colours.h"
#include "core/dialog_frame.h"
#include "core/messages.h"
#include "platform/term/keys.h"
#include "platform/text.h"
#include "platform/ui/frames.h"
#include "platform/ui/line_editor.h"

namespace pl {
namespace {

constexpr std::string_view kAskText = "Enter your PASSWORD, 30 characters maximum.";
constexpr std::string_view kRefusedText = "Blanks and < > | \" are not allowed in a password.";
constexpr int kMaxTyped = 30;

// An empty vector means the key is not loaded yet. ScrambleKey returns at least nine bytes, so the
// environment is consulted once per session and later calls reuse the table.
const std::vector<uint8_t>& Key(Session& s) {
  if (s.settings.scrambleKey.empty()) s.settings.scrambleKey = ScrambleKey(s);
  return s.settings.scrambleKey;
}

std::string StoredPassword(Session& s) {
  return ScrambleText(Key(s), s.config.Get(cfg::kPassword));
}

class PasswordWindow {
 public:
  explicit PasswordWindow(Session& s)
      : s_(s), window_(s.platform.screen, DialogFrame(s, {8, 8, 72, 17}, " Define Password ")) {}

  void Run();

 private:
  void Write(int row, std::string_view text) {
    s_.platform.screen.FastWriteWindow(text, row, 2, s_.Colour(colour::kDialogText));
  }
  // FillChar takes screen coordinates while rows here count from 1 inside the window, hence the -
  // 1: row 6 is Inside().y1 + 5.
  void ClearRow(int row) {
    s_.platform.screen.FillChar(window_.Inside().y1 + row - 1, window_.Inside().x1, window_.Inside().Width(), ' ',
                                s_.Colour(colour::kDialogText));
  }
  // Y, N or Esc, upper-cased.
  char Answer();

  Session& s_;
  FramedWindow window_;
};

char PasswordWindow::Answer() {
  for (;;) {
    KeyCode k = s_.platform.keyboard.ReadKey();
    if (k == key::kEsc) return 0x1B;
    char c = UpperChar(static_cast<char>(CharOf(k)));
    if (c == 'Y' || c == 'N') return c;
  }
}

void PasswordWindow::Run() {
  window_.Open();
  Screen& screen = s_.platform.screen;
  // The stored password is never shown, not even as asterisks: a new one is typed whole.
  std::string text;
  for (;;) {
    Write(2, kAskText);
    LineEditLayout layout;
    layout.row = 12;
    layout.col = 10;
    layout.prompt = "Password? ";
    layout.promptAttr = s_.Colour(colour::kPrompt);
    layout.fieldAttr = s_.Colour(colour::kEntryField);
    layout.maxLength = kMaxTyped;
    layout.password = true;  // asterisks, and letters keep their case
    layout.helpTopic = 64;
    LineEditResult edit = EditLine(screen, s_.platform.keyboard, s_.ui, layout, text);
    screen.SetCursor(CursorShape::Hidden);
    // An emptied field ends the dialog just as Esc does, so a stored password can be replaced here
    // but not removed.
    if (edit.escaped || edit.text.empty()) break;
    text = edit.text;
    // Wipes what the last pass left on the row: the 49-character refusal would otherwise show
    // behind a question of 20 characters for a five-character password.
    ClearRow(6);
    if (!PasswordAllowed(text)) {
      Write(6, kRefusedText);
      Alarm(s_);
      continue;
    }
    Write(6, "Is " + std::string(text.size(), '*') + " okay (Y/N)?");
    char answer = Answer();
    if (answer == 'N') {
      window_.Clear();
      continue;
    }
    // Esc at the question leaves the stored password as it was.
    if (answer == 'Y') s_.config.Set(cfg::kPassword, ScrambleText(Key(s_), text));
    break;
  }
  window_.Close();
}

}  // namespace

bool PasswordAllowed(std::string_view plain) {
  // The cast matters where char is signed: a character such as 0x84 would be negative there and be
  // refused as a blank. An empty text passes, so callers test for that themselves.
  for (char c : plain)
    if (static_cast<unsigned char>(c) <= ' ' || c == '<' || c == '>' || c == '|' || c == '"') return false;
  return true;
}

void DefinePassword(Session& s) {
  PasswordWindow(s).Run();
}

std::string CommandPassword(Session& s) {
  if (!s.config.Get(cfg::kUsePassword)) return {};
  std::string plain = StoredPassword(s);
  if (plain.empty() || !PasswordAllowed(plain)) {
    DefinePassword(s);
    plain = StoredPassword(s);
  }
  // Checked again because Esc in the dialog leaves a stored password that is not allowed in place;
  // the caller then gets an empty string.
  return PasswordAllowed(plain) ? plain : std::string();
}

}  // namespace pl
