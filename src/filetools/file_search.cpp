#include "filetools/file_search.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/archive_files.h"
#include "catalogue/archive_kind.h"
#include "catalogue/archive_window.h"
#include "core/archive_system.h"
#include "core/colours.h"
#include "core/dialog_frame.h"
#include "core/messages.h"
#include "drivers/archive_systems.h"
#include "drivers/program_runner.h"
#include "drivers/unarchive_command.h"
#include "filetools/directory_tree.h"
#include "formats/member_alias.h"
#include "platform/text.h"
#include "platform/ui/frames.h"
#include "platform/ui/line_editor.h"
#include "windows/display.h"
#include "windows/file_lists.h"
#include "windows/tagged_only_view.h"
#include "windows/tagging.h"
#include "windows/window_helpers.h"

namespace pl {
namespace {

constexpr int kFileSearchTopic = 6;
constexpr std::string_view kTitle = " File Search ";
constexpr std::string_view kCompressedQuestion = "Search compressed files (Y/N/ESC))? ";
constexpr std::string_view kTargetPrompt = "Target file: ";
constexpr std::string_view kNotFound = "Sorry, file not found.  Any key continues..";
constexpr std::string_view kStopQuestion = "Stop search and view (Y/N)? ";
constexpr int kTargetLength = 12;

// The rows of the dialog's window the searches write on.
constexpr int kQuestionRow = 2;
constexpr int kStatusRow = 4;  // "Searching drive ...", "Found ..."
constexpr int kPathRow = 6;    // the directory searched, the row of a file found
constexpr int kFileRow = 8;    // the archive looked into, the stop question, "Sorry, ..."

// Normal, read-only and hidden files (system files are not found); archives may be system files.
constexpr uint8_t kPlainFiles = attr::kReadOnly | attr::kHidden | attr::kArchive;
constexpr uint8_t kArchiveFiles = kPlainFiles | attr::kSystem;
constexpr size_t kWildLength = 64;

// One line of the dialog: its row blanked from `col` to the frame, then the text, cut at the frame.
// Blanking to the frame leaves no tail of a longer line written there before.
void Line(Session& s, int row, int col, std::string_view text) {
  Screen& screen = s.platform.screen;
  const uint8_t attr = s.Colour(colour::kDialogText);
  const int width = screen.Window().Width();
  static const std::string kBlanks(Screen::kCols, ' ');
  screen.FastWriteWindow(text, row, col, attr);
  const int blankFrom = col + static_cast<int>(text.size());
  if (blankFrom <= width) screen.FastWriteWindow(std::string_view(kBlanks).substr(0, static_cast<size_t>(width - blankFrom + 1)), row, blankFrom, attr);
}

// The target without its prefix, and the drives it is searched on, in order.
struct Target {
  std::string name;
  std::vector<char> drives;
  bool wildcard = false;
};

// "D:" names the drive, "*:" every drive of the drive list; without a prefix the drive of the LEFT
// window. Letters of the list that are no drive letters are passed over.
Target ParseTarget(const Session& s, std::string_view text) {
  Target t;
  std::string upper = UpperCase(text);
  const bool prefixed = upper.size() >= 2 && upper[1] == ':' &&
                        (upper[0] == '*' || (upper[0] >= 'A' && upper[0] <= 'Z'));
  if (!prefixed) {
    t.drives.push_back(DriveLetter(s.left));
  } else if (upper[0] == '*') {
    for (char c : UpperCase(s.config.Get(cfg::kDriveList)))
      if (c >= 'A' && c <= 'Z') t.drives.push_back(c);
  } else {
    t.drives.push_back(upper[0]);
  }
  if (prefixed) upper.erase(0, 2);
  t.name = upper;
  t.wildcard = upper.find_first_of("*?") != std::string::npos;
  return t;
}

enum class Walk { Done, Ended, Cut };

// The directories of a drive, each as its path with a backslash ("C:\", "C:\WORK\") and entered in
// the drive's walk: the root, then the drive's table in table order, each directory reached through
// the one above it (a directory the table lists that is gone is entered as such, and holds nothing).
// `visit` returns false to end the walk. Esc between two directories, or during the drive's scan,
// ends it too.
template <class Visit>
Walk WalkDrive(Session& s, char letter, Visit visit) {
  LoadDriveTree(s, letter);
  if (!s.tree.tableComplete) return Walk::Cut;
  const DirectoryTree& tree = s.tree.table;
  std::unique_ptr<TableWalk> walk = s.platform.dos.StartTableWalk(letter - 'A');
  // The walk's number and the path of each node, both named when its parent was entered (a table
  // lists parents before their subdirectories).
  std::vector<uint32_t> ids(static_cast<size_t>(tree.Count()) + 1, 0);
  std::vector<std::string> paths(static_cast<size_t>(tree.Count()) + 1);
  paths[0] = std::string(1, letter) + ":\\";
  for (int i = 0; i <= tree.Count(); ++i) {
    if (EscapePressed(s)) return Walk::Cut;
    walk->Enter(ids[static_cast<size_t>(i)]);
    for (int c = i == 0 ? (tree.Empty() ? 0 : 1) : tree.Node(i).firstChild; c != 0; c = tree.Node(c).nextSibling) {
      ids[static_cast<size_t>(c)] = walk->Subdirectory(tree.Node(c).name);
      paths[static_cast<size_t>(c)] = paths[static_cast<size_t>(i)] + tree.Node(c).name + "\\";
    }
    std::string path = std::move(paths[static_cast<size_t>(i)]);
    if (!visit(path, *walk)) return Walk::Ended;
  }
  return Walk::Done;
}

void WriteSearching(Session& s, char letter, const std::string& target) {
  Line(s, kStatusRow, 2, "Searching drive " + std::string(1, letter) + " for " + target);
}

// Whether the drive is searched at all: silently not when it is not mapped.
bool Searchable(Session& s, char letter) {
  return s.platform.dos.DriveExists(letter - 'A');
}

// --- the plain search ---

bool SameName(const FileEntry& a, const FileEntry& b) {
  return a.name == b.name && a.ext == b.ext;
}

// Y or Esc stops the search at this file; N or Space goes on.
bool AskStop(Session& s) {
  for (;;) {
    const KeyCode k = s.platform.keyboard.ReadKey();
    if (k == key::kEsc) return true;
    const char c = UpperChar(static_cast<char>(CharOf(k)));
    if (c == 'Y') return true;
    if (c == 'N' || c == ' ') return false;
  }
}

// The LEFT window is read from the directory where the user stopped: mask "*.*" for a plain target,
// the target itself for a wildcard one, and the cursor on the file found (a wildcard target: on the
// first entry). The tags of the old list go with it.
void ShowFoundDirectory(Session& s, const std::string& dir, const FileEntry& found, const Target& target) {
  DirWindow& left = s.left;
  const std::string mask = target.wildcard ? target.name : "*.*";
  DropTaggedOnlyView(s);
  UntagAll(s);
  left.SetMask(mask);
  left.SetPath(dir + mask);
  ReadDirectoryPath(s, left.Path(), left.list, true);
  left.rememberedCursor = 1;
  if (!target.wildcard)
    for (int i = 1; i <= left.Count(); ++i)
      if (SameName(left.list[static_cast<size_t>(i - 1)], found)) {
        left.rememberedCursor = i;
        break;
      }
  RefreshDriveStrings(s);
}

// The first file of the directory entered that matches; false when none does (a directory that
// cannot be read has none).
bool FirstPlainMatch(Dos& dos, TableWalk& walk, const std::string& name, SearchRec& rec) {
  int rc = walk.FindFirst(name, kPlainFiles, rec);
  while (rc == 0 && (rec.attr & attr::kDirectory)) rc = dos.FindNext(rec);
  return rc == 0;
}

// Offers the file found in `dir`; true when the user stops there.
bool OfferPlainFile(Session& s, const std::string& dir, const SearchRec& rec) {
  Beep(s);
  Line(s, kStatusRow, 2, "Found " + rec.name + " in " + dir);
  Line(s, kPathRow, 1, FormatEntryRow(s, {EntryOfSearch(rec)}, 1));
  Line(s, kFileRow, 2, kStopQuestion);
  const bool stop = AskStop(s);
  Line(s, kStatusRow, 2, "");
  Line(s, kPathRow, 1, "");
  Line(s, kFileRow, 2, "");
  return stop;
}

// --- the search inside archives ---

// The members of an archive as the reader of its system found them, and the family that reads
// them (for a self-extracting file, the family of the kind found inside).
struct Members {
  int count = 0;
  uint8_t system = kNoSystem;
  bool zipInProgram = false, pakInProgram = false, lzhInProgram = false;
};

// `com`: the archive's path names a .COM (its self-extracting LZH offsets differ).
Members ReadMembers(Session& s, ByteSource& file, bool com, uint8_t system) {
  Members m;
  switch (system) {
    case kPkpak:
    case kPak:
    case kArca:
    case kArc:
      m.count = ReadArcDirectory(s, file);
      m.system = system;
      break;
    case kPkzip:
      m.count = ReadZipDirectory(s, file);
      m.system = kPkzip;
      break;
    case kLharc:
    case kSfxCom:
      m.count = ReadLzhDirectory(s, file, com);
      m.system = kLharc;
      m.lzhInProgram = system == kSfxCom;
      break;
    case kSfxExe:
      if ((m.count = ReadZipDirectory(s, file)) > 0) {
        m.system = kPkzip;
        m.zipInProgram = true;
      } else if ((m.count = ReadArcDirectory(s, file)) > 0) {
        m.system = kPak;
        m.pakInProgram = true;
      } else if ((m.count = ReadLzhDirectory(s, file, com)) > 0) {
        m.system = kLharc;
        m.lzhInProgram = true;
      }
      break;
    default:
      break;
  }
  return m;
}

// A file of the directory entered, opened through the walk once for everything read of it: its first
// bytes, and the whole archive when it is one.
class Candidate {
 public:
  Candidate(Dos& dos, TableWalk& walk, const std::string& name) : dos_(dos), walk_(walk), name_(name) {}
  const std::string& Name() const { return name_; }
  // Whether it may hold an archive that its content shows (it is not too short for one).
  bool LongEnoughForContent() {
    uint64_t size = 0;
    return walk_.FileSize(name_, size) == doserr::kOk && size >= kSmallestArchiveByContent;
  }
  // Nothing when it cannot be opened.
  ByteSource* Bytes() {
    if (!Open()) return nullptr;
    // A file that its first block holds whole is read from there.
    if (head_ && raw_->Size() <= static_cast<int64_t>(kHeadBlock)) return &*head_;
    if (!buffered_) buffered_.emplace(*raw_);
    return &*buffered_;
  }
  // The same read in a small block: what a look at its kind needs.
  ByteSource* Head() {
    if (Open() && !head_) head_.emplace(*raw_, kHeadBlock);
    return head_ ? &*head_ : nullptr;
  }

 private:
  static constexpr size_t kHeadBlock = 4096;

  bool Open() {
    if (!tried_) {
      tried_ = true;
      FileHandle handle = -1;
      int64_t size = 0;
      if (walk_.OpenForReading(name_, handle, size) == doserr::kOk) raw_ = DosFileSource::Adopt(dos_, handle, size);
    }
    return raw_ != nullptr;
  }

  Dos& dos_;
  TableWalk& walk_;
  const std::string& name_;
  bool tried_ = false;
  std::unique_ptr<DosFileSource> raw_;
  std::optional<BufferedSource> buffered_;
  std::optional<BufferedSource> head_;
};

// The system that reads a candidate: by its name, else, for a file whose extension is no archive's
// and no program's, by its first bytes (a JAR or a wheel is a ZIP); a file too short to hold an
// archive found that way is not opened for it.
uint8_t ArchiveSystemOf(Session& s, Candidate& candidate) {
  const uint8_t system = SystemForArchiveName(s, candidate.Name());
  if (system != kNoSystem) return system;
  const std::string upper = UpperCase(candidate.Name());
  if (upper.ends_with(".EXE") || upper.ends_with(".COM")) return kNoSystem;
  if (!candidate.LongEnoughForContent()) return kNoSystem;
  ByteSource* head = candidate.Head();
  const std::optional<ArchiveKind> kind = head ? ArchiveKindByContent(*head) : std::nullopt;
  if (!kind) return kNoSystem;
  return FamilyOfContentKind(*kind);
}

// The first member whose name is the target or matches it, 0 when none does: the name it answers
// to (its alias for a long name) or the file part of its stored name. Names are compared without
// regard to case, as DOS compares file names: archives made on Linux hold lower-case names.
int FirstMatchingMember(const Session& s, int count, const Target& target) {
  auto matches = [&target](const std::string& name) {
    return name == target.name || (target.wildcard && WildMatch(target.name, name));
  };
  for (int j = 1; j <= count; ++j) {
    if (matches(UpperCase(s.archive.Name(j))) ||
        matches(UpperCase(MemberFilePart(s.archive.StoredName(j)))))
      return j;
  }
  return 0;
}

// Shows the archive in found mode with the cursor on member j; true when the search is to end there
// (Esc, or members tagged for extraction).
bool ShowFoundArchive(Session& s, const std::string& path, const Members& m, int j) {
  ArchiveWindowState& st = s.archiveWindow;
  Beep(s);
  st.family = m.system;
  st.zipInProgram = m.zipInProgram;
  st.pakInProgram = m.pakInProgram;
  st.lzhInProgram = m.lzhInProgram;
  st.foundMode = true;
  const MemberWindowResult shown = ArchiveWindow(s, path, j, m.count, true);
  st.foundMode = false;
  return shown.endSearch;
}

void ClearProgramMarks(ArchiveWindowState& st) {
  st.zipInProgram = st.pakInProgram = st.lzhInProgram = false;
}

}  // namespace

bool WildMatch(std::string_view patternText, std::string_view nameText) {
  std::string pattern(patternText.substr(0, kWildLength));
  std::string name(nameText.substr(0, kWildLength));
  size_t length = name.size();
  if (size_t dotStar = pattern.find(".*"); dotStar != std::string::npos) {
    pattern.erase(dotStar, 2);
    if (size_t dot = name.find('.'); dot != std::string::npos) {
      length = dot;
      name.resize(dot);
    }
  }
  if (size_t star = pattern.find('*'); star != std::string::npos) {
    pattern[star] = '?';
    while (pattern.size() < length) pattern.insert(star, 1, '?');
  }
  for (size_t i = 0; i < length && i < pattern.size(); ++i)
    if (pattern[i] == '?') pattern[i] = name[i];
  return pattern == name;
}

SearchOutcome FindPlainFile(Session& s, std::string_view targetText) {
  SearchOutcome out;
  const Target target = ParseTarget(s, targetText);
  if (target.name.empty()) return out;
  Dos& dos = s.platform.dos;
  for (char letter : target.drives) {
    if (!Searchable(s, letter)) continue;
    WriteSearching(s, letter, target.name);
    const Walk walk = WalkDrive(s, letter, [&](const std::string& dir, TableWalk& in) {
      Line(s, kPathRow, 2, dir + target.name);
      SearchRec rec;
      if (!FirstPlainMatch(dos, in, target.name, rec)) return true;
      out.found = true;
      if (!OfferPlainFile(s, dir, rec)) return true;
      out.stopped = true;
      ShowFoundDirectory(s, dir, EntryOfSearch(rec), target);
      return false;
    });
    out.cut = walk == Walk::Cut;
    if (walk != Walk::Done) break;
  }
  // A drive that failed has left its critical error behind; it is no concern of the next call.
  dos.TakeCriticalError();
  return out;
}

SearchOutcome FindInArchives(Session& s, std::string_view targetText) {
  SearchOutcome out;
  const Target target = ParseTarget(s, targetText);
  if (target.name.empty()) return out;
  Dos& dos = s.platform.dos;
  ArchiveWindowState& st = s.archiveWindow;
  st.memberExtractionCount = 0;
  // The archive window may run the viewer; the current directory is put back afterwards.
  DirectoryKeeper directory(dos);

  for (char letter : target.drives) {
    if (!Searchable(s, letter)) continue;
    WriteSearching(s, letter, target.name);
    std::vector<std::string> files;
    std::string file;
    const Walk walk = WalkDrive(s, letter, [&](const std::string& dir, TableWalk& in) {
      Line(s, kPathRow, 2, dir + "*.*");
      in.Files(files);
      for (const std::string& name : files) {
        file.assign(dir).append(name);
        Members m;
        {
          Candidate candidate(dos, in, name);
          const uint8_t system = ArchiveSystemOf(s, candidate);
          Line(s, kFileRow, 2, file);
          if (system == kNoSystem) continue;
          if (EscapePressed(s)) {
            out.cut = true;
            return false;
          }
          // A file that cannot be opened reads as no archive.
          if (ByteSource* bytes = candidate.Bytes()) m = ReadMembers(s, *bytes, IsComPath(file), system);
        }
        const int j = FirstMatchingMember(s, m.count, target);
        if (j == 0) continue;
        out.found = true;
        if (ShowFoundArchive(s, file, m, j)) {
          out.stopped = true;
          return false;
        }
        ClearProgramMarks(st);
      }
      return true;
    });
    if (walk == Walk::Cut) out.cut = true;
    if (walk != Walk::Done) break;
  }
  dos.TakeCriticalError();
  return out;
}

void FileSearch(Session& s) {
  if (s.win.active != Side::Left) return;
  ArchiveWindowState& st = s.archiveWindow;
  Screen& screen = s.platform.screen;
  const std::string leftPath = s.left.Path();
  ClearProgramMarks(st);

  FramedWindow window(screen, DialogFrame(s, {10, 6, 70, s.rowsPerWindow + 1}, std::string(kTitle)));
  window.Open();
  Line(s, kQuestionRow, 2, kCompressedQuestion);
  char answer = 0;
  while (answer != 'Y' && answer != 'N' && answer != 0x1B) {
    const KeyCode k = s.platform.keyboard.ReadKey();
    if (IsHelpKey(k) && s.shell.showHelp) s.shell.showHelp(s, kFileSearchTopic);
    answer = k == key::kEsc ? 0x1B : UpperChar(static_cast<char>(CharOf(k)));
  }
  Line(s, kQuestionRow, 2, "");
  if (answer == 0x1B) return;

  const Rect inside = window.Inside();
  LineEditLayout layout;
  layout.row = inside.y1 + kQuestionRow - 1;
  layout.col = inside.x1 + 1;
  layout.prompt = std::string(kTargetPrompt);
  layout.promptAttr = s.Colour(colour::kPrompt);
  layout.fieldAttr = s.Colour(colour::kEntryField);
  layout.maxLength = kTargetLength;
  layout.helpTopic = kFileSearchTopic;
  const LineEditResult edit = EditLine(screen, s.platform.keyboard, s.ui, layout, s.config.Get(cfg::kSearchTarget));
  screen.SetCursor(CursorShape::Hidden);
  if (edit.escaped || edit.text.empty()) return;
  s.config.Set(cfg::kSearchTarget, edit.text);

  st.memberExtractionCount = 0;
  const bool compressed = answer == 'Y';
  SearchOutcome out;
  bool extracted = false;
  OpResult extraction;
  {
    // The found archive's system serves its window and its extraction only (ArchiveWindowState::family).
    out = compressed ? FindInArchives(s, edit.text) : FindPlainFile(s, edit.text);
    // Nothing found: said, unless the user ended the search with Esc before it was done.
    if (!out.found && !out.cut) {
      Line(s, kFileRow, 2, kNotFound);
      WaitKey(s, false);
    }
    window.Close();
    // Members tagged in a found archive are extracted from it into the RIGHT directory.
    if (st.Open()) {
      extraction = UnarchiveCommand(s, UnarchiveRequest(s));
      extracted = true;
    }
    st.memberExtractionCount = 0;
    st.taggedBytes = 0;
    st.family.reset();
    ClearProgramMarks(st);
  }
  const bool moved = out.stopped && !compressed;
  if (moved) ClearWindowRows(s, Side::Left);
  if (extracted) RelistBoth(s, true, SameDirectory(s) || extraction.rereadLeft);

  if (out.stopped) {
    // The key that stopped the search may have company: it is not taken as a command.
    if (s.platform.keyboard.KeyPressed()) s.platform.keyboard.ReadKey();
  }
  if (!moved) s.left.SetPath(leftPath);
  ShowWindow(s, Side::Left, false);
}

}  // namespace pl
