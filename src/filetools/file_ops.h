// The file tools the main screen calls: copy, move and delete, the directory tree, the one-line
// entry dialog, rename, and the path information screen.
#pragma once

#include <cstdint>
#include <string>

#include "core/session.h"

namespace pl {

// Alt-C, Alt-M, Del: the tagged LEFT files copied or moved to the destination, or deleted. Sets the
// loop's moveDone after a move.
void CopyMoveDelete(Session& s, const std::string& sourcePath, const std::string& destPath, int count,
                    bool move, bool erase);

// Ctrl-R: scans the drive (1 = A) again and rewrites its directory log.
void RescanDriveTree(Session& s, int driveNumber, char driveLetter);
// F5: the directory chooser. Returns "X:\DIR", "X:\" for a root, the same with "@" in front when the
// directory was chosen for both windows, or "" when cancelled.
std::string ChooseDirectory(Session& s, const std::string& windowPath);

// What the one-line entry dialog is asked for.
enum EntryKind : uint8_t {
  kEntryArchiveName = 0,
  kEntryEditorName = 1,
  kEntryDriveList = 2,
  kEntryTempDirectory = 3,
  kEntryProgramName = 4,
  kEntryListerName = 5,
  kEntryRename = 6,
  kEntryWindowDirectory = 7,
  kEntryScannerName = 8,
  kEntryNewDirectory = 9,
  kEntryRenameDirectory = 10,
  kEntryZipDate = 11,
  kEntryTagDate = 12,
};

struct EntryResult {
  bool confirmed = false;
  std::string text;
};

EntryResult EntryDialog(Session& s, int kind);
// F6: renames the file of entry `index` of the current list, which lives in `directory`.
void RenameFile(Session& s, int index, const std::string& directory);
// Ctrl-F2: where the programs the system knows were found.
void PathInformation(Session& s);

}  // namespace pl
