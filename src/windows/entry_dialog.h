// The one-line entry dialog and the rename of a file, which asks through it.
#pragma once

#include <cstdint>
#include <string>

#include "core/session.h"

namespace pl {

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
  // False when the user pressed Esc or confirmed an empty field; `text` is then the kind's cancel
  // text (for most settings their current value), so a caller that stores it unconditionally keeps
  // the setting as it was.
  bool confirmed = false;
  // At most 79 characters, in capitals. Kind 0 gives the RIGHT directory, a backslash and the name
  // without extension; kind 7 a full directory path.
  std::string text;
};

EntryResult EntryDialog(Session& s, EntryKind kind);
// The help topic F1 shows while a dialog of this kind edits.
int EntryHelpTopic(EntryKind kind);
// F6: renames the file of entry `index` (1-based) of the current list, which lives in `directory`,
// after asking for the new name; the list entry takes the new name (the list is not read again).
// A refused rename beeps and leaves the entry as it was.
void RenameFile(Session& s, int index, const std::string& directory);

}  // namespace pl
