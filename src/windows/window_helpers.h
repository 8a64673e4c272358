// Helpers over the file windows that the command loop and every operation use: the cursor entry,
// the temporary tag, listing both windows again after an operation, the masks, and attribute
// changes of a listed entry.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "core/op_result.h"
#include "core/session.h"

namespace pl {

// The text window and attribute back on the current file window.
void ActivateCurrentFrame(Session& s);
// The cursor entry of the current window, or nullptr when it is empty.
const FileEntry* CursorEntry(Session& s);
bool CursorExtensionIs(Session& s, std::initializer_list<std::string_view> extensions);
bool CursorIsArchive(Session& s);

// After an operation that wrote into the RIGHT directory: both windows listed again, RIGHT first,
// each read again when asked; the LEFT window is current afterwards, the RIGHT one marked.
void RelistBoth(Session& s, bool rereadRight, bool rereadLeft);
// Both windows listed again as an operation's result asks: nothing when it asks for nothing; the
// LEFT window is read again with the RIGHT one when both show the same directory.
void RelistAfter(Session& s, const OpResult& result);

// With nothing tagged, tags the LEFT cursor entry (marked temporary when asked).
void TagCursorIfNoneTagged(Session& s, bool temporary);
// Untags the cursor entry again when it was tagged only for the operation.
void RemoveTemporaryTag(Session& s);

// The drive strings of both windows from their paths.
void RefreshDriveStrings(Session& s);
// The drive letter of the window's path ('C' when it names none).
char DriveLetter(const DirWindow& w);
// Masks back to "*.*" alone, the path's mask part with them.
void ResetMasks(DirWindow& w);

// Sets the attribute byte of entry `e` of window `w` on disk, and in the list when that worked.
// Returns the DOS error (0 when set).
int SetEntryAttributes(Session& s, DirWindow& w, FileEntry& e, uint8_t attr);

}  // namespace pl
