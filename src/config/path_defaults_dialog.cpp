/*
 * Lets the user type the two start directories, shows them as a summary and stores them together
 * after a Yes. Run takes the sides in the order of kSides and keeps the typed values in a local
 * array, so leaving at any point before the Yes changes no setting. Each text goes through
 * StartPathOf, which turns it into the form to be stored by entering the directory for a moment
 * and asking DOS where it is.
 */
#include "config/path_defaults_dialog.h"

#include "core/colours.h"
#include "core/dialog_frame.h"
#include "core/messages.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_path.h"
#include "platform/ui/frames.h"
#include "platform/ui/line_editor.h"
#include "platform/ui/questions.h"

namespace pl {
namespace {

constexpr int kHelpTopic = 31;
constexpr int kFieldLength = 60;
constexpr int kCol = 5;
constexpr std::string_view kCurrentDir = "CURRENT DIR AT RUNTIME";

struct PathSide {
  StringField field;
  std::string_view prompt;  // of the edit
  std::string_view shown;   // of the summary
  int editRow, summaryRow;
};

// The index into this table is also the index into the texts array in Run, so both loops there
// handle the same side at the same position.
constexpr PathSide kSides[] = {
    {cfg::kStartPathLeft, "Left:  ", "Left  = ", 10, 14},
    {cfg::kStartPathRight, "Right: ", "Right = ", 12, 15},
};

// The size tests come first so that text[1] and text[2] exist when they are read. "C:" and "C:\"
// match, "C:\A" does not; the letter itself is left to the caller to check.
bool IsDriveRoot(std::string_view text) {
  return (text.size() == 2 || (text.size() == 3 && text[2] == '\\')) && text[1] == ':';
}

class PathDefaultsWindow {
 public:
  explicit PathDefaultsWindow(Session& s)
      : s_(s), window_(s.platform.screen, DialogFrame(s, {3, 4, 77, 18}, " Path Defaults ")) {}

  void Run();

 private:
  uint8_t Text() const { return s_.Colour(colour::kDialogText); }
  void WriteHeadings();
  // Edits one path until it is accepted; false on Esc.
  bool EditPath(const PathSide& side, std::string& text);

  Session& s_;
  FramedWindow window_;
};

void PathDefaultsWindow::WriteHeadings() {
  Screen& screen = s_.platform.screen;
  screen.FastWriteWindow("Enter default start up path names.", 1, 2, Text());
  screen.FastWriteWindow("[Blank entry defaults to current directory at runtime]", 2, 2, Text());
  screen.FastWriteWindow("Left = SOURCE directory, Right = DESTINATION directory.", 4, 2, Text());
}

// On success text holds the path as StartPathOf gives it, not as typed. After Esc it may have been
// cleared, so the caller must drop it.
bool PathDefaultsWindow::EditPath(const PathSide& side, std::string& text) {
  Screen& screen = s_.platform.screen;
  // A stored path the field cannot hold whole is not offered cut.
  if (static_cast<int>(text.size()) > kFieldLength) text.clear();
  for (;;) {
    LineEditLayout layout;
    layout.row = side.editRow;
    layout.col = kCol;
    layout.prompt = std::string(side.prompt);
    layout.promptAttr = s_.Colour(colour::kPrompt);
    layout.fieldAttr = s_.Colour(colour::kEntryField);
    layout.maxLength = kFieldLength;
    layout.helpTopic = kHelpTopic;
    LineEditResult edit = EditLine(screen, s_.platform.keyboard, s_.ui, layout, text);
    screen.SetCursor(CursorShape::Hidden);
    if (edit.escaped) return false;
    // This tests whether there is a result, not whether it has characters: a blank entry gives an
    // empty string and is accepted as the current directory at runtime.
    if (auto path = StartPathOf(s_, edit.text)) {
      text = *path;
      return true;
    }
    Alarm(s_);
    text.clear();
  }
}

void PathDefaultsWindow::Run() {
  if (!window_.Open()) return;
  Screen& screen = s_.platform.screen;
  for (;;) {
    WriteHeadings();
    std::string texts[2];
    for (int i = 0; i < 2; ++i) {
      // Read from the settings on each pass, so after a No the fields start from the stored paths
      // and not from the rejected ones.
      texts[i] = s_.config.Get(kSides[i].field);
      if (!EditPath(kSides[i], texts[i])) {
        window_.Close();
        return;
      }
    }
    for (int i = 0; i < 2; ++i)
      screen.FastWrite(std::string(kSides[i].shown) + (texts[i].empty() ? std::string(kCurrentDir) : texts[i]),
                       kSides[i].summaryRow, kCol, Text());
    YesNoLayout question;
    question.row = 17;
    question.col = kCol;
    question.prompt = "Are these OK (Y/N)? ";
    question.attr = Text();
    question.preset = true;
    question.helpTopic = kHelpTopic;
    YesNoAnswer answer = AskYesNo(screen, s_.platform.keyboard, s_.ui, question);
    screen.SetCursor(CursorShape::Hidden);
    if (answer.escaped) break;
    if (answer.yes) {
      // The one place that writes the settings, reached when both paths have been accepted and
      // confirmed.
      for (int i = 0; i < 2; ++i) s_.config.Set(kSides[i].field, texts[i]);
      break;
    }
    window_.Clear();
  }
  window_.Close();
}

}  // namespace

void PathDefaultsDialog(Session& s) {
  PathDefaultsWindow(s).Run();
}

bool PathExists(Session& s, std::string_view path) {
  SearchRec rec;
  return s.platform.dos.FindFirst(path, attr::kAnyFile, rec) == 0;
}

std::optional<std::string> StartPathOf(Session& s, std::string text) {
  if (text.empty()) return text;
  Dos& dos = s.platform.dos;
  // Roots are settled before the search below, because a directory search finds no entry for a
  // bare root and would refuse it.
  if (IsDriveRoot(text)) {
    int drive = DriveNumberOf(text);
    if (drive < 0 || !dos.DriveExists(drive)) return std::nullopt;
    return text;
  }
  // "C:\WORK\" becomes "C:\WORK", the form a directory search can match. Texts of three characters
  // or fewer keep their backslash.
  if (text.size() > 3 && text.back() == '\\') text.pop_back();
  // Must come before PathExists: the search would take "C:\W*" as a pattern and report success for
  // whatever matched.
  if (text.find_first_of("*?") != std::string::npos) return std::nullopt;
  auto parts = SplitDosPath(text, dos.CurrentDrive());
  if (!parts || !dos.DriveExists(parts->drive) || !PathExists(s, text)) return std::nullopt;
  // Only a directory can be entered; its full path comes back from the drive's current directory.
  std::string before, full;
  // The drive's directory is noted before the move; if it can't be read, nothing is changed, since
  // there would be no way back.
  if (dos.GetCurrentDir(parts->drive, before) != 0) return std::nullopt;
  if (dos.ChangeDir(text) != 0) return std::nullopt;
  int rc = dos.GetCurrentDir(parts->drive, full);
  // Go back before looking at rc, so that a failed query doesn't leave the drive in the tried
  // directory.
  dos.ChangeDir(before);
  if (rc != 0) return std::nullopt;
  return full;
}

}  // namespace pl
