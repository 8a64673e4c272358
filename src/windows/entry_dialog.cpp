#include "windows/entry_dialog.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "core/archive_system.h"
#include "core/colours.h"
#include "core/dialog_frame.h"
#include "core/messages.h"
#include "core/setting_checks.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/dos_path.h"
#include "platform/text.h"
#include "platform/ui/frames.h"
#include "platform/ui/line_editor.h"

namespace pl {
namespace {

struct TextLine {
  int row = 0, col = 0;  // inside the frame; row 0: no line
  std::string_view text;
};

// How a kind uses its setting: not at all, as the text given back on cancel, or also as the
// initial text.
enum class Setting { None, Cancel, Both };

struct KindRow {
  std::string_view title;
  std::array<TextLine, 2> lines;
  int length;
  int shown;  // visible width of the field; 0: its length
  std::optional<StringField> setting;
  Setting use;
  int helpTopic;
};

// Kind 0 and 6 write their lines from the state of the moment (below).
// clang-format off
const std::array<KindRow, 13> kKinds = {{
    {" Name Archive File ", {}, 8, 0, std::nullopt, Setting::None, 65},
    {" Define EDITOR File ", {{{2, 2, "EDITOR file name "}, {3, 2, "EXE or COM file, no path name please."}}},
     12, 0, cfg::kEditorName, Setting::Both, 33},
    {" Edit Drive List ", {}, 26, 0, cfg::kDriveList, Setting::Both, 19},
    {" Temporary Directory ", {{{1, 2, "CAUTION!! READ THE DOCUMENTATION BEFORE USING THIS FEATURE!"}}},
     48, 0, cfg::kTempDirectory, Setting::Both, 32},
    {" Program File Name ", {{{2, 2, "Program name, NO extension "}, {4, 18, ".EXE"}}},
     8, 0, cfg::kProgramName, Setting::Both, 35},
    {" LIST File Name ", {{{2, 2, "LIST name "}, {3, 2, "EXE or COM file, no path name please."}}},
     12, 0, cfg::kListerName, Setting::Both, 34},
    {" Rename File ", {}, 12, 0, std::nullopt, Setting::None, 26},
    {" New Directory ", {}, 79, 50, std::nullopt, Setting::None, 116},
    {" Virus SCAN Name ", {{{2, 2, "Virus scanner name "}}}, 79, 50, cfg::kScannerName, Setting::Both, 125},
    {" New Directory ", {{{1, 2, "Preceed name with \"\\\" to add to ROOT directory."},
                          {2, 2, "Do NOT use \"\\\" to add to highlighted subdirectory."}}},
     13, 13, std::nullopt, Setting::None, 116},
    {" Rename Directory ", {{{2, 2, "New name directory only, no PATH info please."}}},
     13, 13, std::nullopt, Setting::None, 44},
    {" ZIP 1.10 Date Entry ", {{{2, 2, "Enter date using MMDDYY format."}}},
     6, 0, cfg::kZipDate, Setting::Cancel, 131},
    {" Tag Files by Date ", {{{2, 2, "Enter date using MM-DD-YY format."}}},
     8, 0, cfg::kTagDate, Setting::Cancel, 134},
}};
// clang-format on

// Kind 0 by HotSystem: the system named, the extension shown, the extension looked for.
struct ArchiveNameRow {
  std::string_view system;
  std::string_view shownExtension;
  std::string_view checkedExtension;
};
constexpr ArchiveNameRow kArchiveNameRows[] = {
    {"PKPAK", ".ARC", ".ARC"}, {"ZIP", ".ZIP", ".ZIP"}, {"PAK", ".PAK (or .EXE)", ".PAK"},
    {"ARC", ".ARC", ".ARC"},   {"ARC", ".ARC", ".ARC"}, {"LHARC", ".LZH", ".LZH"},
};

constexpr std::string_view kExistsQuestion = "ESC aborts, <R>e-enter name, <O>k to update/refresh";

const ArchiveNameRow& ArchiveNameRowFor(const Session& s) {
  uint8_t system = s.config.Get(cfg::kHotSystem);
  return kArchiveNameRows[system <= kLharc ? system : static_cast<uint8_t>(kPkzip)];
}

// The RIGHT window's directory as a path names it: "C:\OUT", a root as "C:\".
std::string RightDirectory(const Session& s) {
  std::string dir = s.right.Directory();
  if (dir.size() > 3 && dir.back() == '\\') dir.pop_back();
  return dir;
}

void RefusalBeep(Session& s) {
  if (s.config.Get(cfg::kBeeps)) Beep(s);
}

class Dialog {
 public:
  Dialog(Session& s, EntryKind kind)
      : s_(s),
        kind_(kind),
        row_(kKinds[kind]),
        top_(kind == kEntryEditorName || kind == kEntryDriveList || kind == kEntryTempDirectory ? 8 : 5),
        window_(s.platform.screen, DialogFrame(s, {8, top_, 72, top_ + 9}, std::string(row_.title))) {}

  EntryResult Run();

 private:
  void WriteLines();
  void WriteLine(int row, int col, std::string_view text) {
    s_.platform.screen.FastWriteWindow(text, row, col, s_.Colour(colour::kDialogText));
  }
  void ClearRow(int row) {
    WriteLine(row, 1, std::string(static_cast<size_t>(window_.Inside().Width()), ' '));
  }
  LineEditResult Edit(std::string text);
  EntryResult Cancel(bool escaped, const std::string& field) const;
  // The checks of a confirmed, non-empty field: accepted (with `text` as the result), edited again
  // (with `text` in the field), or the dialog cancelled. A refused name beeps.
  enum class Check { Accept, EditAgain, Cancelled };
  Check Confirmed(std::string& text);
  Check DosName(std::string_view name);
  // A beep and the field again when `refused`.
  Check Refused(bool refused);
  Check ArchiveName(std::string& text);
  Check WindowDirectory(std::string& text);
  // Why a typed directory is refused: from the sixth row inside the frame, on up to three rows.
  static constexpr int kReasonRow = 6;
  static constexpr int kReasonRows = 3;
  void Refused(std::string_view why);
  void ClearReasonRows();

  Session& s_;
  EntryKind kind_;
  const KindRow& row_;
  int top_;
  FramedWindow window_;
};

void Dialog::WriteLines() {
  for (const TextLine& line : row_.lines)
    if (line.row > 0) WriteLine(line.row, line.col, line.text);
  if (kind_ == kEntryArchiveName) {
    const ArchiveNameRow& r = ArchiveNameRowFor(s_);
    WriteLine(2, 2, "Using " + std::string(r.system) + " to compress.");
    WriteLine(4, 18, r.shownExtension);
  } else if (kind_ == kEntryRename) {
    const std::vector<FileEntry>& list = s_.CurrentList();
    int cursor = s_.win.cursor;
    std::string name;
    if (cursor >= 1 && cursor <= static_cast<int>(list.size()))
      name = EntryName(list[static_cast<size_t>(cursor - 1)]);
    WriteLine(2, 2, "New file name for " + name);
  } else if (kind_ == kEntryTempDirectory && s_.config.Get(cfg::kBeeps)) {
    s_.platform.screen.Write("\a");
  }
}

LineEditResult Dialog::Edit(std::string text) {
  Rect inside = window_.Inside();
  LineEditLayout layout;
  layout.row = inside.y1 + 3;
  layout.col = inside.x1 + 1;
  layout.prompt = "Entry? ";
  layout.promptAttr = s_.Colour(colour::kPrompt);
  layout.fieldAttr = s_.Colour(colour::kEntryField);
  layout.controlAttr = 0x05;
  layout.maxLength = row_.length;
  layout.visibleWidth = row_.shown;
  layout.helpTopic = row_.helpTopic;
  layout.keepCase = kind_ == kEntryWindowDirectory;  // Linux paths keep their case
  return EditLine(s_.platform.screen, s_.platform.keyboard, s_.ui, layout, std::move(text));
}

EntryResult Dialog::Cancel(bool escaped, const std::string& field) const {
  EntryResult r;
  bool fallBack = row_.setting && row_.use != Setting::None;
  // Enter on an emptied temporary directory clears that setting; Esc keeps it.
  if (kind_ == kEntryTempDirectory && !escaped && field.empty()) fallBack = false;
  if (fallBack) r.text = s_.config.Get(*row_.setting);
  return r;
}

Dialog::Check Dialog::Refused(bool refused) {
  if (!refused) return Check::Accept;
  RefusalBeep(s_);
  return Check::EditAgain;
}

Dialog::Check Dialog::DosName(std::string_view name) {
  if (IsValidDosName(name)) return Check::Accept;
  RefusalBeep(s_);
  return Check::EditAgain;
}

Dialog::Check Dialog::ArchiveName(std::string& text) {
  // The archiver adds its own extension: one DOS name without extension.
  if (text.find('.') != std::string::npos) {
    RefusalBeep(s_);
    return Check::EditAgain;
  }
  if (DosName(text) == Check::EditAgain) return Check::EditAgain;
  ArchiveWindowState& aw = s_.archiveWindow;
  const ArchiveNameRow& r = ArchiveNameRowFor(s_);
  // Updating the archive the newer-files tagging named: the same name, kind and directory.
  if (aw.newerArchiveFlag && UpperCase(text) == UpperCase(aw.newerArchiveName) &&
      r.checkedExtension == "." + aw.newerArchiveExtension && s_.right.Directory() == aw.newerArchiveDirectory)
    return Check::Accept;
  aw.newerArchiveFlag = false;
  s_.entryDialog.lastArchiveName = text;

  std::string dir = RightDirectory(s_);
  SearchRec rec;
  if (s_.platform.dos.FindFirst(WithBackslash(dir) + text + std::string(r.checkedExtension),
                                attr::kReadOnly | attr::kHidden | attr::kSystem, rec) != 0)
    return Check::Accept;
  WriteLine(6, 2, text + std::string(r.checkedExtension) + " exists in " + dir);
  WriteLine(7, 2, kExistsQuestion);
  s_.platform.screen.SetCursor(CursorShape::Hidden);
  char answer = 0;
  while (answer != 'O' && answer != 'R' && answer != 0x1B) {
    KeyCode k = s_.platform.keyboard.ReadKey();
    answer = k == key::kEsc ? 0x1B : UpperChar(static_cast<char>(CharOf(k)));
  }
  ClearRow(6);
  ClearRow(7);
  if (answer == 'O') return Check::Accept;  // the archiver updates the archive
  if (answer == 'R') {
    WriteLines();
    return Check::EditAgain;
  }
  return Check::Cancelled;
}

// Why a typed directory is refused, one line under the field.
constexpr std::string_view kNoSuchDirectory = ": no such directory.";
constexpr std::string_view kIsAFile = " is a file, not a directory.";
constexpr std::string_view kCannotEnter = " cannot be entered (no permission, or its DOS path passes 79 characters).";
constexpr std::string_view kNoDrive = " is no drive (the drives are set by PL44_DRIVES).";
constexpr std::string_view kNotReady = " is not ready.";
constexpr std::string_view kOnNoDrive = " lies on no drive.";
constexpr std::string_view kWildcards = "A directory is named without * and ?.";

// Whether a Linux path, or a directory above it, lies under a drive.
bool OnSomeDrive(Dos& dos, std::string path) {
  while (!path.empty()) {
    if (dos.DosPathOfHost(path)) return true;
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return false;
    path = slash == 0 && path.size() > 1 ? "/" : path.substr(0, slash);
  }
  return false;
}

// The reason goes on under the field when one line cannot hold it (a long path and why it is
// refused), broken after a blank or a backslash; a text too long even for the rows left loses the
// start of its path, so that the reason at its end is always read.
void Dialog::Refused(std::string_view why) {
  const size_t width = static_cast<size_t>(std::max(window_.Inside().Width() - 2, 1));
  const size_t room = kReasonRows * width - std::min<size_t>(width / 3, 20);  // what is lost at the breaks
  std::string text(why);
  if (text.size() > room) text = ".." + text.substr(text.size() - (room - 2));
  ClearReasonRows();
  for (int row = kReasonRow; row < kReasonRow + kReasonRows && !text.empty(); ++row) {
    size_t take = std::min(width, text.size());
    if (take < text.size()) {
      const size_t cut = text.find_last_of(" \\", take - 1);
      if (cut != std::string::npos && cut > 0) take = cut + 1;
    }
    WriteLine(row, 2, std::string_view(text).substr(0, take));
    text.erase(0, take);
  }
}

void Dialog::ClearReasonRows() {
  for (int row = kReasonRow; row < kReasonRow + kReasonRows; ++row) ClearRow(row);
}

// A directory for the current window. "\X" is on the window's drive, a root such as "E:\" is taken
// as it is; every other path must lead to a directory, and is given back in full as its DOS path
// ("C:\WORK", long names as their aliases). A name may be typed as the DOS name, the alias or the
// Linux name, in any case; an absolute Linux path ("/home/ann/Pictures") that lies under a drive is
// that drive's DOS path. A path that leads nowhere empties the field; one of names that are no DOS
// names and lead nowhere beeps and stays. Either way a line under the field says why.
Dialog::Check Dialog::WindowDirectory(std::string& text) {
  Dos& dos = s_.platform.dos;
  std::string path = text;
  ClearReasonRows();
  if (path.find_first_of("*?") != std::string::npos) {
    RefusalBeep(s_);
    Refused(kWildcards);
    return Check::EditAgain;
  }
  bool linuxPath = false;
  if (path[0] == '/') {
    if (auto onDrive = dos.DosPathOfHost(path)) {
      path = *onDrive;
      linuxPath = true;
    }
  }
  if (!linuxPath && path[0] == '\\') path = s_.Current().Path().substr(0, 2) + path;
  if (!linuxPath && path[0] == '/') path = s_.Current().Path().substr(0, 2) + path;
  auto parts = SplitDosPath(path, dos.CurrentDrive());
  if (!parts.has_value()) {
    RefusalBeep(s_);
    Refused(text + std::string(kNoSuchDirectory));
    return Check::EditAgain;
  }
  if (path.size() == 3 && path[1] == ':' && path[2] == '\\') {
    text = UpperCase(path);
    return Check::Accept;
  }
  std::string shown = linuxPath ? text : UpperCase(path);
  std::string drive = std::string(1, static_cast<char>('A' + parts->drive)) + ":";
  std::string before, full;
  int rc = dos.GetCurrentDir(parts->drive, before);
  if (rc == 0) {
    rc = dos.ChangeDir(path);
    if (rc == 0) {
      rc = dos.GetCurrentDir(parts->drive, full);
      dos.ChangeDir(before);
    }
  }
  if (rc == 0) {
    text = full;
    return Check::Accept;
  }
  if (!dos.DriveExists(parts->drive)) {
    Refused(drive + std::string(kNoDrive));
  } else if (rc >= doserr::kCriticalFirst) {
    Refused("Drive " + drive + std::string(kNotReady));
  } else if (text[0] == '/' && !linuxPath && !OnSomeDrive(dos, text)) {
    Refused(text + std::string(kOnNoDrive));
  } else {
    SearchRec rec;
    bool listed = dos.FindFirst(path, attr::kDirectory | attr::kHidden | attr::kSystem | attr::kReadOnly, rec) == 0;
    if (listed && !(rec.attr & attr::kDirectory))
      Refused(shown + std::string(kIsAFile));
    else if (listed)
      Refused(shown + std::string(kCannotEnter));
    else
      Refused(shown + std::string(kNoSuchDirectory));
  }
  // A Linux path stays in the field to be mended; so do names that are no DOS names (with a beep).
  if (text[0] == '/') return Check::EditAgain;
  bool names = true;
  for (const std::string& p : parts->parts)
    if (p != "." && p != ".." && !IsValidDosName(p)) names = false;
  if (!names) {
    RefusalBeep(s_);
    return Check::EditAgain;
  }
  text.clear();
  return Check::EditAgain;
}

// Names that reach a command line or a rename are DOS names, and the settings the other kinds edit
// hold only what their use allows; the temporary directory and the dates are the caller's to test.
Dialog::Check Dialog::Confirmed(std::string& text) {
  switch (kind_) {
    case kEntryArchiveName:
      return ArchiveName(text);
    case kEntryWindowDirectory:
      return WindowDirectory(text);
    case kEntryRename:
    case kEntryRenameDirectory:
      return DosName(text);
    case kEntryNewDirectory:  // "\NAME" is made in the root
      return DosName(text[0] == '\\' ? std::string_view(text).substr(1) : std::string_view(text));
    // The program names reach a command line: nothing in them may change what it does.
    case kEntryEditorName:
    case kEntryListerName:
      return Refused(!IsProgramFileName(text));
    case kEntryProgramName:
      return Refused(!IsProgramStem(text));
    case kEntryScannerName:
      return Refused(!IsProgramPath(text));
    case kEntryDriveList:
      return Refused(!IsDriveList(text));
    default:
      return Check::Accept;
  }
}

EntryResult Dialog::Run() {
  window_.Open();
  std::string text;
  if (kind_ == kEntryArchiveName) text = s_.entryDialog.lastArchiveName;
  if (row_.setting && row_.use == Setting::Both) text = s_.config.Get(*row_.setting);
  WriteLines();

  EntryResult result;
  for (;;) {
    LineEditResult edit = Edit(text);
    text = edit.text;
    if (edit.escaped || text.empty()) {
      result = Cancel(edit.escaped, text);
      break;
    }
    Check check = Confirmed(text);
    if (check == Check::Cancelled) break;
    if (check == Check::Accept) {
      result.confirmed = true;
      result.text = kind_ == kEntryArchiveName ? WithBackslash(RightDirectory(s_)) + text : text;
      break;
    }
  }
  // The name the newer-files tagging offered serves one dialog only.
  s_.archiveWindow.newerArchiveFlag = false;
  s_.platform.screen.SetCursor(CursorShape::Hidden);
  window_.Close();
  return result;
}

}  // namespace

EntryResult EntryDialog(Session& s, EntryKind kind) {
  if (kind > kEntryTagDate) return {};
  Dialog dialog(s, kind);
  return dialog.Run();
}

void RenameFile(Session& s, int index, const std::string& directory) {
  std::vector<FileEntry>& list = s.CurrentList();
  if (index < 1 || index > static_cast<int>(list.size())) return;
  EntryResult answer = EntryDialog(s, kEntryRename);
  if (!answer.confirmed) return;
  FileEntry& e = list[static_cast<size_t>(index - 1)];
  std::string dir = WithBackslash(directory);
  // Refused: a name in use (under any of its names), a read-only file and an invalid name. Linux
  // renames a file without its write permission, so the read-only attribute is asked first.
  uint8_t attributes = 0;
  if (s.platform.dos.GetAttr(dir + EntryName(e), attributes) == 0 && (attributes & attr::kReadOnly)) {
    RefusalBeep(s);
    return;
  }
  if (s.platform.dos.Rename(dir + EntryName(e), dir + answer.text) != 0) {
    RefusalBeep(s);
    return;
  }
  e.name.fill('\0');
  e.ext.fill('\0');
  SetEntryName(e, answer.text);
}

int EntryHelpTopic(EntryKind kind) {
  return kKinds[kind].helpTopic;
}

}  // namespace pl
