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
  bool confirmed = false;
  std::string text;
};

EntryResult EntryDialog(Session& s, int kind);
// F6: renames the file of entry `index` of the current list, which lives in `directory`.
void RenameFile(Session& s, int index, const std::string& directory);

}  // namespace pl
