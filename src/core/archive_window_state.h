// The archive window's state that outlives one command: what UnArchive of tagged members reads when
// the window is left, and what the file finder hands to the window.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/archive_entry.h"

namespace pl {

struct ArchiveWindowState {
  // Members tagged in the archive window for extraction. While it is not 0 the other commands treat
  // the archive window as open; closing it clears the count.
  int memberExtractionCount = 0;
  bool Open() const { return memberExtractionCount != 0; }
  // The newer-files tagging named an archive for the archive-name dialog (switched off by that
  // dialog and by the command loop after an Archive command).
  bool newerArchiveFlag = false;
  // The base name (no directory, no extension) of the archive it named, its extension and the
  // RIGHT directory it lies in: the name is accepted at once only for an archive of that extension
  // in that directory.
  std::string newerArchiveName;
  std::string newerArchiveExtension;
  std::string newerArchiveDirectory;

  // The archive shown: its DOS path and the kind of the reader that returned its members. The kind
  // decides the member records, the names and the family that views and extracts them.
  std::string archivePath;
  ArchiveKind kind = ZipKind;
  // Set while an archive is opened as a program (F7) or an LZH file turned out to hold another
  // kind: which reader found the members inside it. Cleared when the window has been left.
  bool lzhInProgram = false;
  bool zipInProgram = false;
  bool pakInProgram = false;
  // The system the opening chose for this archive (Auto UnArchive, an ARC or PAK file, the file
  // finder); none: the system in use. It serves this window and its extraction only: the system in
  // use (HotSystem) is never changed for it. Cleared when the window has been left.
  std::optional<uint8_t> family;

  // The members listed, 1..memberCount of the session's archive tables; the tags are the tables' tag
  // array (Tags()), the tagged bytes the sum of the tagged members' unpacked sizes. The tagged-only
  // view lists only the tagged members, moved to the front of the tables.
  int memberCount = 0;
  int64_t taggedBytes = 0;
  bool taggingAllowed = false;

  // The file finder opens the window in found mode, in stored order with the cursor on the member
  // found; Esc there ends the search (the window's result says so).
  bool foundMode = false;
};

}  // namespace pl
