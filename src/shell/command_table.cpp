// The command table of the main screen: what each command code does, and in which window. A code
// that a window does not take, or that no row takes, ends in the closing redraw.
#include <cctype>

#include "batch/batch_ops.h"
#include "catalogue/archive_window_ops.h"
#include "config/dialog_ops.h"
#include "core/messages.h"
#include "drivers/archive_ops.h"
#include "filetools/file_ops.h"
#include "platform/dos/dos.h"
#include "shell/command_code.h"
#include "shell/command_menu.h"
#include "shell/hot_archive.h"
#include "shell/launching.h"
#include "shell/loop_steps.h"
#include "windows/decorations.h"
#include "windows/display.h"
#include "windows/status.h"
#include "windows/tagged_only_view.h"
#include "windows/tagging.h"

namespace pl {
namespace {

inline constexpr int kNewerFilesInformation = 3;

// Enter and Ctrl-E on an archive, F7 on a self-extracting file: the archive window, and after an
// extraction from it the windows read again.
void OpenArchive(Session& s, bool selfExtracting) {
  s.loop.memberExtractionCount = OpenArchiveEntry(s, s.win.cursor, selfExtracting);
  ActivateCurrentFrame(s);
  if (s.loop.decompressDone) RelistBoth(s, true, SameDirectory(s));
}

// Masks back to "*.*" alone, the path's mask part with them.
void ResetMasks(DirWindow& w) {
  w.SetMaskAt(1, {"*.*", true});
  for (int i = 2; i <= 6; ++i) {
    MaskEntry m = w.MaskAt(i);
    m.active = false;
    w.SetMaskAt(i, m);
  }
  w.SetPath(w.Directory() + "*.*");
}

void CopyOrMove(Session& s, bool move) {
  if (SameDirectory(s)) {
    ShowMessage(s, msg::kSameDirectory);
    return;
  }
  TagCursorIfNoneTagged(s, false);
  s.loop.moveDone = false;
  CopyMoveDelete(s, s.left.Path(), s.right.Path(), s.left.Count(), move, false);
  ShowWindow(s, Side::Right, true);
  ShowWindow(s, Side::Left, move || SameDirectory(s));
  if (move) UntagAll(s);
  MarkInactiveRow(s);
  s.win.cursor = s.left.rememberedCursor;
}

void Archive(Session& s) {
  if (!s.loop.wholeDirectory) TagCursorIfNoneTagged(s, true);
  s.loop.moveDone = false;
  ArchiveCommand(s);
  s.loop.perFile = false;
  // The name the newer-files tagging offered served this archive command only.
  s.loop.newerArchiveFlag = false;
  RemoveTemporaryTag(s);
  if (s.loop.compressDone || s.loop.moveDone) RelistBoth(s, true, s.loop.moveDone || SameDirectory(s));
}

void Unarchive(Session& s) {
  if (s.win.taggedCount == 0 && !CursorIsArchive(s)) return;
  TagCursorIfNoneTagged(s, true);
  s.loop.rereadLeft = false;
  UnarchiveCommand(s);
  RemoveTemporaryTag(s);
  if (s.loop.decompressDone) RelistBoth(s, true, SameDirectory(s) || s.loop.rereadLeft);
  s.loop.rereadLeft = false;
}

// Ctrl-F7: the archive bit off on disk for every entry that has it, and in the list with it.
void ClearArchiveBits(Session& s) {
  std::string dir = s.left.Directory();
  for (FileEntry& e : s.left.list) {
    if (!(e.attr & attr::kArchive)) continue;
    auto bits = static_cast<uint8_t>(e.attr & ~attr::kArchive);
    if (s.platform.dos.SetAttr(dir + EntryName(e), bits) == 0) e.attr = bits;
  }
}

void TagNewer(Session& s) {
  int found = TagNewerFiles(s, s.win.cursor);
  if (found == 0) {
    InformationBox(s, kNewerFilesInformation);
    return;
  }
  SwitchTo(s, Side::Left);
  s.left.rememberedCursor = found;
  ShowWindow(s, Side::Left, false, true);
  MarkInactiveRow(s);
}

}  // namespace

Next Dispatch(Session& s, uint16_t code) {
  bool left = s.win.active == Side::Left;
  DirWindow& w = s.Current();
  int count = w.Count();
  int cursor = s.win.cursor;
  switch (code) {
    case cmd::kF8:
      if (left && CursorExtensionIs(s, {"EXE", "COM"})) {
        RunSelfExtractors(s, cursor);
        RelistBoth(s, true, SameDirectory(s));
      }
      break;
    case cmd::kF7:
      if (left && CursorExtensionIs(s, {"EXE", "COM"})) OpenArchive(s, true);
      break;
    case cmd::kCtrlA:
      if (!left && CursorIsArchive(s)) {
        TagNewer(s);
        if (s.win.active == Side::Left) return Next::Outer;
      }
      break;
    case cmd::kCtrlR: {
      std::string path = w.Path();
      char letter = path.empty() ? 'C' : static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
      RescanDriveTree(s, letter - 'A' + 1, letter);
      return DirectoryTree(s);
    }
    case cmd::kAltC:
    case cmd::kAltM:
      if (left) CopyOrMove(s, code == cmd::kAltM);
      break;
    case cmd::kStar:
      ResetMasks(w);
      if (left) {
        ShowWindow(s, Side::Left, true);
      } else {
        s.loop.speedSearch.clear();
        ShowWindow(s, Side::Left, true);
        ShowWindow(s, Side::Right, true);
        MarkInactiveRow(s);
      }
      break;
    case cmd::kCtrlP:
      PrintListing(s, w.Path(), count, true);
      break;
    case cmd::kF2:
      ChooseDefaultSystem(s);
      ShowStatus(s, Side::Right);
      break;
    case cmd::kAltS:
      if (left) {
        s.loop.perFile = true;
        Archive(s);
      }
      break;
    case cmd::kCtrlD:
      if (left) {
        UpdateArchiveDates(s, count, cursor);
        ShowWindow(s, Side::Left, false);
      }
      break;
    case cmd::kEnter:
    case cmd::kCtrlE:
      if (count == 0) break;
      if (code == cmd::kCtrlE && s.config.Get(cfg::kEditorName).empty()) break;
      if (CursorIsArchive(s)) {
        OpenArchive(s, false);
      } else if (code == cmd::kEnter) {
        ShowCursorFile(s);
      } else {
        EditCursorFile(s);
      }
      break;
    case cmd::kCtrlZ:
      if (left && CursorExtensionIs(s, {"ZIP"})) {
        PkzipFix(s, cursor);
        ActivateCurrentFrame(s);
        RelistBoth(s, SameDirectory(s), true);
      }
      break;
    case cmd::kIns:
      if (!left && CursorIsArchive(s)) ToggleHotArchive(s, cursor);
      break;
    case cmd::kDel:
      if (!left) {
        if (s.config.Get(cfg::kHotArchiveOn)) ClearHotArchive(s);
        break;
      }
      TagCursorIfNoneTagged(s, false);
      CopyMoveDelete(s, s.left.Path(), s.right.Path(), count, false, true);
      UntagAll(s);
      RelistBoth(s, SameDirectory(s), true);
      s.win.taggedCount = 0;
      s.win.taggedBytes = 0;
      break;
    case cmd::kCtrlF2:
      PathInformation(s);
      break;
    case cmd::kCtrlF4:
      if (left) {
        const FileEntry* e = CursorEntry(s);
        ScanArchives(s, s.win.taggedCount, count, e ? EntryName(*e) : std::string());
        if (!s.config.Get(cfg::kKeepTags)) UntagAll(s);
        ShowWindow(s, Side::Left, false);
      }
      break;
    case cmd::kCtrlF1:
      if (left) {
        TagCursorIfNoneTagged(s, false);
        UpdateArchives(s, count, s.right.Count());
        RelistBoth(s, true, SameDirectory(s));
      }
      break;
    case cmd::kCtrlM: {
      std::string mask = w.Mask();
      bool changed = MasksDialog(s, mask);
      w.SetMask(mask);
      if (changed) ShowWindow(s, w.side(), true);
      break;
    }
    case cmd::kAltF9:
      ChooseConversionTarget(s);
      ShowStatus(s, Side::Right);
      return Next::Inner;
    case cmd::kAltF10:
      if (left) {
        s.left.rememberedCursor = cursor;
        ConversionCommand(s);
        RemoveTemporaryTag(s);
        RelistBoth(s, true, SameDirectory(s) || s.config.Get(cfg::kEraseConverted));
      }
      break;
    case cmd::kF4:
      return SwapWindows(s);
    case cmd::kCtrlS:
      if (left) FileSearch(s);
      break;
    case cmd::kCtrlX:
      ActivateCurrentFrame(s);
      s.platform.screen.ClrScr();
      ResetMasks(w);
      w.SetMask("*.*");
      ShowWindow(s, w.side(), true);
      break;
    case cmd::kF9:
    case cmd::kCtrlF9:
      if (left) Archive(s);
      break;
    case cmd::kF10:
      if (left) Unarchive(s);
      break;
    case cmd::kMenu:
    case cmd::kMenuBackslash:
      RunCommandMenu(s);
      return Next::Outer;
    case cmd::kTab:
    case cmd::kLeft:
    case cmd::kRight:
      if (s.loop.taggedOnly.on) break;
      return SwitchWindows(s);
    case cmd::kF3:
      return ChangeDrive(s);
    case cmd::kF5:
      return DirectoryTree(s);
    case cmd::kCtrlF3:
      return PreviousDirectory(s);
    case cmd::kCtrlF6:
      if (left) {
        UntagAll(s);
        for (int i = 1; i <= count; ++i)
          if (s.left.list[static_cast<size_t>(i - 1)].attr & attr::kArchive) TagEntry(s, i);
        ShowWindow(s, Side::Left, false, true);
      }
      break;
    case cmd::kCtrlF7:
      if (left) ClearArchiveBits(s);
      break;
    case cmd::kCtrlF5:
      return PathEntry(s);
    case cmd::kF6:
      if (count > 0) RenameFile(s, cursor, w.Directory());
      return Next::Inner;
    case cmd::kCtrlT:
      if (!left) break;
      TagAll(s);
      ShowTagTotals(s);
      return Next::Inner;
    case cmd::kAltT:
      if (left) ToggleTaggedOnlyView(s);
      break;
    case cmd::kCtrlU:
      if (!left) break;
      if (s.loop.taggedOnly.on) ShowWindow(s, Side::Left, true);
      UntagAll(s);
      DropTaggedOnlyView(s);
      ShowTagTotals(s);
      return Next::Inner;
    case cmd::kHome:
    case cmd::kEnd:
    case cmd::kPgUp:
    case cmd::kPgDn:
      s.loop.speedSearch.clear();
      return Move(s, code);
    default:
      break;
  }
  return Next::Redraw;
}

}  // namespace pl
