// The pieces of the command loop, shared by its files: what a key leads to, and the loop's own
// operations on the windows.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "core/session.h"
#include "platform/term/keys.h"

namespace pl {

// Where the loop goes after a key.
enum class Next {
  Outer,    // a pass that redraws the titles too
  Inner,    // a pass: cursor bar, status, decorations, key
  KeyOnly,  // the next key, nothing redrawn
  Redraw,   // the closing redraw of the current window, then an outer pass
};

// --- small helpers over the current window ---
// The text window and attribute back on the current file window.
void ActivateCurrentFrame(Session& s);
// The cursor entry of the current window, or nullptr when it is empty.
const FileEntry* CursorEntry(Session& s);
bool CursorExtensionIs(Session& s, std::initializer_list<std::string_view> extensions);
bool CursorIsArchive(Session& s);
// After an operation that wrote into the RIGHT directory: both windows listed again, RIGHT first,
// each read again when asked; the LEFT window is current afterwards, the RIGHT one marked.
void RelistBoth(Session& s, bool rereadRight, bool rereadLeft);
// With nothing tagged, tags the LEFT cursor entry (marked temporary when asked).
void TagCursorIfNoneTagged(Session& s, bool temporary);
// Untags the cursor entry again when it was tagged only for the operation.
void RemoveTemporaryTag(Session& s);
// The drive strings of both windows from their paths.
void RefreshDriveStrings(Session& s);

// --- the loop's own commands ---
Next CursorBranch(Session& s, KeyCode k);
Next SpeedSearch(Session& s, uint8_t ch);
Next Move(Session& s, uint16_t code);
void ClosingRedraw(Session& s);
Next SwitchWindows(Session& s);
Next SwapWindows(Session& s);
// Makes `side` current with its remembered cursor, row and list; the rows on screen stay.
void SwitchTo(Session& s, Side side);
// F3, F5 and Ctrl-F5 ask their dialog, then go on with what it gave: a drive letter, a chosen
// directory ("@" in front: for both windows), a typed directory.
Next ChangeDrive(Session& s);
Next ApplyNewDrive(Session& s, char letter);
Next DirectoryTree(Session& s);
Next ApplyChosenDirectory(Session& s, std::string chosen);
Next PreviousDirectory(Session& s);
Next PathEntry(Session& s);
Next ApplyTypedDirectory(Session& s, const std::string& typed);
Next BackToStartPaths(Session& s, bool both);
// The command table: what a translated code does.
Next Dispatch(Session& s, uint16_t code);

}  // namespace pl
