// The archive commands the main screen reaches: Archive, UnArchive, update, self-extract, PKZIPFIX,
// and the check for the archivers on the DOS PATH.
#pragma once

#include "core/session.h"

namespace pl {

// F9, Ctrl-F9, Alt-S: reads the LEFT tags, HotSystem and the loop's whole-directory and per-file
// flags; sets the loop's compressDone, and moveDone after a move.
void ArchiveCommand(Session& s);
// F10: reads the LEFT tags or the archive window's member tags; sets decompressDone, and rereadLeft
// when the LEFT window must be read again.
void UnarchiveCommand(Session& s);
// Ctrl-F1: adds the tagged LEFT files to the matching archives of the RIGHT directory.
void UpdateArchives(Session& s, int leftCount, int rightCount);
// F8: runs the self-extracting files (tagged, or the cursor entry) into the RIGHT directory.
void RunSelfExtractors(Session& s, int cursor);
// Ctrl-Z: PKZIPFIX on the LEFT cursor entry.
void PkzipFix(Session& s, int cursor);
// Once per run, the first time the loop waits for a key: which archivers are on the PATH.
void CheckArchivers(Session& s);

}  // namespace pl
