// The command table of the main screen: one row per command code, saying in which window the code is
// taken and what it does there. A code that the current window does not take, or that no row takes,
// ends in the closing redraw. The rows call the subsystems' operations and read their results; the
// window work they share lives in windows/.
#include "shell/command_table.h"

#include "batch/conversion.h"
#include "batch/newer_files.h"
#include "batch/virus_scan.h"
#include "catalogue/archive_window.h"
#include "catalogue/listing_printer.h"
#include "config/information_box.h"
#include "config/masks_dialog.h"
#include "config/standalone_menus.h"
#include "core/messages.h"
#include "core/notices.h"
#include "drivers/archive_command.h"
#include "drivers/archive_request.h"
#include "drivers/hot_archive.h"
#include "drivers/pkzip.h"
#include "drivers/unarchive_command.h"
#include "filetools/copy_move_delete.h"
#include "filetools/directory_tree.h"
#include "filetools/file_search.h"
#include "filetools/info_screens.h"
#include "formats/self_extraction.h"
#include "platform/dos/dos.h"
#include "shell/command_code.h"
#include "shell/command_menu.h"
#include "shell/cursor_keys.h"
#include "shell/directory_changes.h"
#include "shell/launching.h"
#include "shell/startup.h"
#include "shell/window_switching.h"
#include "windows/decorations.h"
#include "windows/display.h"
#include "windows/entry_dialog.h"
#include "windows/status.h"
#include "windows/tagged_only_view.h"
#include "windows/tagging.h"
#include "windows/window_helpers.h"

namespace pl {
namespace {

bool LeftCurrent(const Session& s) {
  return s.win.active == Side::Left;
}

// Enter and Ctrl-E on an archive, F7 on a self-extracting file: the archive window, and after an
// extraction from it the windows read again.
void OpenArchive(Session& s, bool selfExtracting) {
  OpResult r = OpenArchiveEntry(s, s.win.cursor, selfExtracting);
  // The frame of the current window is made active again before RelistAfter acts on the result of
  // the archive window.
  ActivateCurrentFrame(s);
  RelistAfter(s, r);
}

void CopyOrMove(Session& s, bool move) {
  if (SameDirectory(s) || SameDirectoryOnHost(s)) {
    ShowMessage(s, msg::kSameDirectory);
    return;
  }
  TagCursorIfNoneTagged(s, false);
  OpResult r = CopyMoveDelete(s, s.left.Path(), s.right.Path(), s.left.Count(), move ? FileOperation::Move : FileOperation::Copy);
  ShowWindow(s, Side::Right, true);
  ShowWindow(s, Side::Left, move || SameDirectory(s) || r.rereadLeft);
  if (move) UntagAll(s);
  MarkInactiveRow(s);
  s.win.cursor = s.left.rememberedCursor;
}

// F9, Ctrl-F9 and Alt-S: the request is made here, from the LEFT tags (the cursor entry tagged for
// the command when nothing is, except for the whole directory).
void Archive(Session& s, ArchiveMode mode) {
  if (mode != ArchiveMode::WholeDirectory) TagCursorIfNoneTagged(s, true);
  OpResult r = ArchiveCommand(s, FilesRequest(s, mode));
  // The name the newer-files tagging offered served this archive command only.
  s.archiveWindow.newerArchiveFlag = false;
  RemoveTemporaryTag(s);
  RelistAfter(s, r);
}

// F10 on a self-extracting program: F8 is the command that unpacks it, and the user is told so.
constexpr std::string_view kSelfExtractingLine = " is a self-extracting program:";
constexpr std::string_view kF8UnpacksIt = "F8 unpacks it into the RIGHT directory.";

void TellSelfExtracting(Session& s) {
  const FileEntry* e = CursorEntry(s);
  if (!e || !CursorExtensionIs(s, {"EXE", "COM"})) return;
  std::string name = EntryName(*e);
  if (ArchiveInProgram(s.platform.dos, JoinDos(s.left.Directory(), name)) == ProgramArchive::None) return;
  ShowNotice(s, {name + std::string(kSelfExtractingLine), std::string(kF8UnpacksIt)});
}

void Unarchive(Session& s) {
  if (s.win.taggedCount == 0 && !CursorIsArchive(s)) {
    TellSelfExtracting(s);
    return;
  }
  TagCursorIfNoneTagged(s, true);
  OpResult r = UnarchiveCommand(s, UnarchiveRequest(s));
  RemoveTemporaryTag(s);
  RelistAfter(s, r);
}

// --- the rows ---

Next SelfExtract(Session& s, uint16_t) {
  if (CursorExtensionIs(s, {"EXE", "COM"})) {
    RelistAfter(s, RunSelfExtractors(s, TaggedOrCursorRequest(s, s.win.cursor)));
  }
  return Next::Redraw;
}

Next OpenSelfExtracting(Session& s, uint16_t) {
  if (CursorExtensionIs(s, {"EXE", "COM"})) OpenArchive(s, true);
  return Next::Redraw;
}

// Ctrl-A, taken in RIGHT with the cursor on an archive. TagNewerFiles returns an index into the
// LEFT list, or 0 for none. With 5, LEFT becomes current and its remembered cursor is set to entry
// 5 before the window is drawn.
Next TagNewer(Session& s, uint16_t) {
  if (!CursorIsArchive(s)) return Next::Redraw;
  int found = TagNewerFiles(s, s.win.cursor);
  if (found == 0) {
    InformationBox(s, kNewerFilesInformation);
    return Next::Redraw;
  }
  SwitchTo(s, Side::Left);
  s.left.rememberedCursor = found;
  ShowWindow(s, Side::Left, false, true);
  MarkInactiveRow(s);
  // Outer rather than Redraw, because LEFT has just been drawn and the titles and the current text
  // colour must follow the change of window.
  return Next::Outer;
}

Next RescanTree(Session& s, uint16_t) {
  char letter = DriveLetter(s.Current());
  // The drive number counts from 1 here: 'C' - 'A' + 1 gives 3. The DOS calls in
  // directory_changes.cpp count from 0, so the two must not be mixed.
  RescanDriveTree(s, letter - 'A' + 1, letter);
  return DirectoryTree(s);
}

// One function for two keys: the code tells a move (Alt-M) from a copy.
Next CopyMoveRow(Session& s, uint16_t code) {
  CopyOrMove(s, code == cmd::kAltM);
  return Next::Redraw;
}

// With RIGHT current both windows are read again, LEFT first, and the row of the inactive window
// is marked last, over the finished drawing.
Next AllMasks(Session& s, uint16_t) {
  ResetMasks(s.Current());
  if (LeftCurrent(s)) {
    ShowWindow(s, Side::Left, true);
  } else {
    s.loop.speedSearch.clear();
    ShowWindow(s, Side::Left, true);
    ShowWindow(s, Side::Right, true);
    MarkInactiveRow(s);
  }
  return Next::Redraw;
}

Next Print(Session& s, uint16_t) {
  // Path() carries the window's mask after the directory, as SetDirectory builds it.
  PrintListing(s, s.Current().Path(), s.CurrentCount(), true);
  return Next::Redraw;
}

Next DefaultSystem(Session& s, uint16_t) {
  // True from the dialog means that the program is to end.
  if (ChooseDefaultSystem(s)) ExitProgram(s);
  // InnerPass draws the RIGHT status only while RIGHT is current. Without this call a system
  // chosen from LEFT would not show there.
  ShowStatus(s, Side::Right);
  return Next::Redraw;
}

Next SeparateArchives(Session& s, uint16_t) {
  Archive(s, ArchiveMode::PerFile);
  return Next::Redraw;
}

Next ArchiveDates(Session& s, uint16_t) {
  UpdateArchiveDates(s, s.left.Count(), s.win.cursor);
  ShowWindow(s, Side::Left, false);
  return Next::Redraw;
}

Next EnterOrEdit(Session& s, uint16_t code) {
  if (s.CurrentCount() == 0) return Next::Redraw;
  if (code == cmd::kCtrlE && s.config.Get(cfg::kEditorName).empty()) return Next::Redraw;
  if (EntryIsArchive(s, s.win.cursor)) {
    OpenArchive(s, false);
  } else if (code == cmd::kEnter) {
    ShowCursorFile(s);
  } else {
    EditCursorFile(s);
  }
  return Next::Redraw;
}

Next FixZip(Session& s, uint16_t) {
  if (CursorExtensionIs(s, {"ZIP"})) {
    const OpResult r = PkzipFix(s, s.win.cursor);
    ActivateCurrentFrame(s);
    RelistAfter(s, r);
  }
  return Next::Redraw;
}

Next HotArchiveToggle(Session& s, uint16_t) {
  if (CursorIsArchive(s)) ToggleHotArchive(s, s.win.cursor);
  return Next::Redraw;
}

Next DeleteRow(Session& s, uint16_t) {
  if (!LeftCurrent(s)) {
    if (s.config.Get(cfg::kHotArchiveOn)) ClearHotArchive(s);
    return Next::Redraw;
  }
  TagCursorIfNoneTagged(s, false);
  CopyMoveDelete(s, s.left.Path(), s.right.Path(), s.left.Count(), FileOperation::Delete);
  UntagAll(s);
  RelistBoth(s, SameDirectory(s), true);
  s.win.taggedCount = 0;
  s.win.taggedBytes = 0;
  return Next::Redraw;
}

Next PathInfo(Session& s, uint16_t) {
  PathInformation(s);
  return Next::Redraw;
}

Next VirusScan(Session& s, uint16_t) {
  const FileEntry* e = CursorEntry(s);
  // CursorEntry can return null, and the scan then gets an empty name.
  ScanArchives(s, s.win.taggedCount, s.left.Count(), e ? EntryName(*e) : std::string());
  // The tags outlive the scan when kKeepTags is set.
  if (!s.config.Get(cfg::kKeepTags)) UntagAll(s);
  ShowWindow(s, Side::Left, false);
  return Next::Redraw;
}

Next UpdateRow(Session& s, uint16_t) {
  TagCursorIfNoneTagged(s, false);
  RelistAfter(s, UpdateArchives(s, FilesRequest(s), s.right.Count()));
  return Next::Redraw;
}

Next Masks(Session& s, uint16_t) {
  DirWindow& w = s.Current();
  // The dialog edits a copy. The copy is stored either way, but the directory is read again only
  // when the dialog reports a change.
  std::string mask = w.Mask();
  bool changed = MasksDialog(s, mask);
  w.SetMask(mask);
  if (changed) ShowWindow(s, w.side(), true);
  return Next::Redraw;
}

Next ConversionTarget(Session& s, uint16_t) {
  if (ChooseConversionTarget(s)) ExitProgram(s);
  // Drawn here for the same reason as in DefaultSystem: a pass with LEFT current leaves the RIGHT
  // status alone.
  ShowStatus(s, Side::Right);
  return Next::Inner;
}

Next Convert(Session& s, uint16_t) {
  // Kept before the conversion starts, so that the relisting has LEFT's present cursor to go by.
  s.left.rememberedCursor = s.win.cursor;
  ConversionCommand(s);
  RemoveTemporaryTag(s);
  // LEFT changes only if the converted archives were erased or the results landed in its own
  // directory; RIGHT is relisted in any case.
  RelistBoth(s, true, SameDirectory(s) || s.config.Get(cfg::kEraseConverted));
  return Next::Redraw;
}

Next Swap(Session& s, uint16_t) {
  return SwapWindows(s);
}

Next Search(Session& s, uint16_t) {
  FileSearch(s);
  return Next::Outer;
}

// Ctrl-X clears the current file window itself, then lists it with "*.*" alone.
Next ClearWindow(Session& s, uint16_t) {
  DirWindow& w = s.Current();
  // Comes before ClrScr, so that the clearing is confined to this window's frame.
  ActivateCurrentFrame(s);
  s.platform.screen.ClrScr();
  ResetMasks(w);
  w.SetMask("*.*");
  ShowWindow(s, w.side(), true);
  return Next::Redraw;
}

Next ArchiveRow(Session& s, uint16_t code) {
  Archive(s, code == cmd::kCtrlF9 ? ArchiveMode::WholeDirectory : ArchiveMode::Tagged);
  return Next::Redraw;
}

Next UnarchiveRow(Session& s, uint16_t) {
  Unarchive(s);
  return Next::Redraw;
}

Next CommandMenu(Session& s, uint16_t) {
  RunCommandMenu(s);
  return Next::Outer;
}

Next Switch(Session& s, uint16_t) {
  // The tagged-only view is switched on from LEFT, and the current window stays put while it is
  // on.
  if (s.loop.taggedOnly.on) return Next::Redraw;
  return SwitchWindows(s);
}

Next Drive(Session& s, uint16_t) {
  return ChangeDrive(s);
}

Next Tree(Session& s, uint16_t) {
  return DirectoryTree(s);
}

Next Previous(Session& s, uint16_t) {
  return PreviousDirectory(s);
}

Next TypedPath(Session& s, uint16_t) {
  return PathEntry(s);
}

Next TagArchiveBits(Session& s, uint16_t) {
  // The new tags replace the old ones rather than adding to them.
  UntagAll(s);
  // Entries are numbered from 1 and the list from 0, so entry 1 is list[0]. TagEntry takes the
  // entry number.
  for (int i = 1; i <= s.left.Count(); ++i)
    if (s.left.list[static_cast<size_t>(i - 1)].attr & attr::kArchive) TagEntry(s, i);
  ShowWindow(s, Side::Left, false, true);
  return Next::Redraw;
}

// Ctrl-F7: the archive bit off for every entry that has it, on disk and in the list.
Next ClearArchiveBits(Session& s, uint16_t) {
  // By reference, so that the list entry itself can be updated. Entries without the bit cause no
  // disk access. The cast is needed because ~ works on int.
  for (FileEntry& e : s.left.list)
    if (e.attr & attr::kArchive) SetEntryAttributes(s, s.left, e, static_cast<uint8_t>(e.attr & ~attr::kArchive));
  return Next::Redraw;
}

Next Rename(Session& s, uint16_t) {
  if (s.CurrentCount() > 0) RenameFile(s, s.win.cursor, s.Current().Directory());
  return Next::Inner;
}

Next TagAllRow(Session& s, uint16_t) {
  TagAll(s);
  ShowTagTotals(s);
  return Next::Inner;
}

Next TaggedOnly(Session& s, uint16_t) {
  ToggleTaggedOnlyView(s);
  return Next::Redraw;
}

Next UntagAllRow(Session& s, uint16_t) {
  // The tagged-only list is replaced by a fresh reading before the tags go and the view is
  // dropped.
  if (s.loop.taggedOnly.on) ShowWindow(s, Side::Left, true);
  UntagAll(s);
  DropTaggedOnlyView(s);
  ShowTagTotals(s);
  return Next::Inner;
}

Next PageMove(Session& s, uint16_t code) {
  // A page move ends the speed search; otherwise the next letter typed would be added to the old
  // prefix.
  s.loop.speedSearch.clear();
  return Move(s, code);
}

// Which window takes a command.
enum class Taken { Both, Left, Right };

// The function is given the code too, so that one function can serve several keys, as PageMove
// does for four.
struct CommandRow {
  uint16_t code;
  Taken where;
  Next (*run)(Session& s, uint16_t code);
};

constexpr CommandRow kCommandRows[] = {
    {cmd::kF8, Taken::Left, SelfExtract},
    {cmd::kF7, Taken::Left, OpenSelfExtracting},
    {cmd::kCtrlA, Taken::Right, TagNewer},
    {cmd::kCtrlR, Taken::Both, RescanTree},
    {cmd::kAltC, Taken::Left, CopyMoveRow},
    {cmd::kAltM, Taken::Left, CopyMoveRow},
    {cmd::kStar, Taken::Both, AllMasks},
    {cmd::kCtrlP, Taken::Both, Print},
    {cmd::kF2, Taken::Both, DefaultSystem},
    {cmd::kAltS, Taken::Left, SeparateArchives},
    {cmd::kCtrlD, Taken::Left, ArchiveDates},
    {cmd::kEnter, Taken::Both, EnterOrEdit},
    {cmd::kCtrlE, Taken::Both, EnterOrEdit},
    {cmd::kCtrlZ, Taken::Left, FixZip},
    {cmd::kIns, Taken::Right, HotArchiveToggle},
    {cmd::kDel, Taken::Both, DeleteRow},
    {cmd::kCtrlF2, Taken::Both, PathInfo},
    {cmd::kCtrlF4, Taken::Left, VirusScan},
    {cmd::kCtrlF1, Taken::Left, UpdateRow},
    {cmd::kCtrlM, Taken::Both, Masks},
    {cmd::kAltK, Taken::Both, Masks},
    {cmd::kAltF9, Taken::Both, ConversionTarget},
    {cmd::kAltF10, Taken::Left, Convert},
    {cmd::kF4, Taken::Both, Swap},
    {cmd::kCtrlS, Taken::Left, Search},
    {cmd::kCtrlX, Taken::Both, ClearWindow},
    {cmd::kF9, Taken::Left, ArchiveRow},
    {cmd::kCtrlF9, Taken::Left, ArchiveRow},
    {cmd::kF10, Taken::Left, UnarchiveRow},
    {cmd::kMenu, Taken::Both, CommandMenu},
    {cmd::kMenuBackslash, Taken::Both, CommandMenu},
    {cmd::kTab, Taken::Both, Switch},
    {cmd::kLeft, Taken::Both, Switch},
    {cmd::kRight, Taken::Both, Switch},
    {cmd::kF3, Taken::Both, Drive},
    {cmd::kF5, Taken::Both, Tree},
    {cmd::kCtrlF3, Taken::Both, Previous},
    {cmd::kCtrlF6, Taken::Left, TagArchiveBits},
    {cmd::kCtrlF7, Taken::Left, ClearArchiveBits},
    {cmd::kCtrlF5, Taken::Both, TypedPath},
    {cmd::kF6, Taken::Both, Rename},
    {cmd::kCtrlT, Taken::Left, TagAllRow},
    {cmd::kAltT, Taken::Left, TaggedOnly},
    {cmd::kCtrlU, Taken::Left, UntagAllRow},
    {cmd::kHome, Taken::Both, PageMove},
    {cmd::kEnd, Taken::Both, PageMove},
    {cmd::kPgUp, Taken::Both, PageMove},
    {cmd::kPgDn, Taken::Both, PageMove},
};

}  // namespace

void ArchiveFromMenu(Session& s) {
  Archive(s, ArchiveMode::Tagged);
}

void UnarchiveFromMenu(Session& s) {
  Unarchive(s);
}

Next Dispatch(Session& s, uint16_t code) {
  for (const CommandRow& row : kCommandRows) {
    if (row.code != code) continue;
    bool left = LeftCurrent(s);
    // Ctrl-A is a Right row: with LEFT current the loop breaks off and the result is Redraw, just
    // as for an unknown code.
    if ((row.where == Taken::Left && !left) || (row.where == Taken::Right && left)) break;
    return row.run(s, code);
  }
  return Next::Redraw;
}

}  // namespace pl
