/*
 * Helpers shared by commands on the two file windows: finding the entry under the cursor,
 * relisting after an operation, and keeping drives, masks and attributes in step. A command that
 * needs a tagged file can borrow the cursor's through TagCursorIfNoneTagged and give it back with
 * RemoveTemporaryTag.
 */
#include "windows/window_helpers.h"

#include <algorithm>

#include "platform/dos/dos_path.h"
#include "windows/decorations.h"
#include "windows/display.h"
#include "windows/tagging.h"

namespace pl {

void ActivateCurrentFrame(Session& s) {
  DirWindow& w = s.Current();
  if (w.frame) w.frame->Activate();
}

// The pointer leads into the window's list, so it must not be kept across a reread or sort. Null
// for an empty list, where the cursor is 1 but the count 0.
const FileEntry* CursorEntry(Session& s) {
  DirWindow& w = s.Current();
  int i = s.win.cursor;
  if (i < 1 || i > w.Count()) return nullptr;
  return &w.list[static_cast<size_t>(i - 1)];
}

bool CursorExtensionIs(Session& s, std::initializer_list<std::string_view> extensions) {
  const FileEntry* e = CursorEntry(s);
  if (!e) return false;
  std::string_view x = e->Extension();
  return std::find(extensions.begin(), extensions.end(), x) != extensions.end();
}

bool CursorIsArchive(Session& s) {
  const FileEntry* e = CursorEntry(s);
  return e && IsArchiveExtension(*e);
}

void RelistBoth(Session& s, bool rereadRight, bool rereadLeft) {
  // ShowWindow makes its window current, so LEFT goes last and ends up as the current one.
  ShowWindow(s, Side::Right, rereadRight);
  ShowWindow(s, Side::Left, rereadLeft);
  // The RIGHT rows were drawn again: its cursor mark with them.
  MarkInactiveRow(s);
}

void RelistAfter(Session& s, const OpResult& result) {
  if (!result.rereadRight && !result.rereadLeft) return;
  RelistBoth(s, result.rereadRight, result.rereadLeft || (result.rereadRight && SameDirectory(s)));
}

void TagCursorIfNoneTagged(Session& s, bool temporary) {
  if (s.win.active != Side::Left || s.win.taggedCount != 0) return;
  int i = s.win.cursor;
  if (i < 1 || i > s.left.Count() || IsTagged(s, i)) return;
  TagEntry(s, i);
  // Set only when this call placed the tag, so a tag that was there before is not taken away
  // later.
  if (temporary) s.loop.temporaryTag = true;
}

void RemoveTemporaryTag(Session& s) {
  if (!s.loop.temporaryTag) return;
  s.loop.temporaryTag = false;
  int i = s.left.rememberedCursor;
  if (s.win.active == Side::Left) i = s.win.cursor;
  // UntagEntry lowers the totals without checking, and a relist may already have cleared this tag.
  if (IsTagged(s, i)) UntagEntry(s, i);
}

void RefreshDriveStrings(Session& s) {
  for (DirWindow* w : {&s.left, &s.right}) w->SetDrive(DriveOf(w->Path()));
}

char DriveLetter(const DirWindow& w) {
  int drive = DriveNumberOf(w.Path());
  return drive >= 0 ? static_cast<char>('A' + drive) : 'C';
}

void ResetMasks(DirWindow& w) {
  w.SetMaskAt(1, {"*.*", true});
  for (int i = 2; i <= 6; ++i) {
    MaskEntry m = w.MaskAt(i);
    // The mask text stays in its slot; being inactive is enough for ReadDirectory to skip it.
    m.active = false;
    w.SetMaskAt(i, m);
  }
  w.SetPath(w.Directory() + "*.*");
}

int SetEntryAttributes(Session& s, DirWindow& w, FileEntry& e, uint8_t attr) {
  int rc = s.platform.dos.SetAttr(w.Directory() + EntryName(e), attr);
  // The list entry follows the disk only on success, so a failed call leaves both as they were.
  if (rc == 0) e.attr = attr;
  return rc;
}

}  // namespace pl
