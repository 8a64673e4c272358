// PKZIP and PKUNZIP (HotSystem 1): their option menus and command lines, ZIP2EXE and PKZIPFIX.
// ArchiveCommand and UnarchiveCommand call these for the family in use, with the current directory
// set to the LEFT window's; the builders choose the runner and its flags from the menu item, never
// from the text of the line (which holds names and the password).
#pragma once

#include <string_view>

#include "core/op_result.h"
#include "core/session.h"

namespace pl {

// The PKZIP side of the Archive command, over the LEFT list of `entryCount` entries: the archive
// name, the " PKZIP Options " menu (with " OTHER Options "), then one of the runners.
OpResult PkzipArchive(Session& s, int entryCount);
// The PKUNZIP side of the UnArchive command: the " PKUNZIP Options " menu over the tagged LEFT
// archives, or over the tagged members of the archive window while it is open (`entryCount`
// entries of that list).
OpResult PkunzipUnarchive(Session& s, int entryCount);
// Ctrl-Z: PKZIPFIX on the LEFT entry `cursor` (a .ZIP file), run in the LEFT directory.
void PkzipFix(Session& s, int cursor);

// ZIP2EXE on every tagged .ZIP of the first `entryCount` LEFT entries ("-j" for the small
// self-extracting program), one after the other, Esc between them ending the list.
OpResult Zip2Exe(Session& s, int entryCount, bool junior);
// The technical listing of a ZIP archive into a file beside it: `command` (the listing switch and
// the base name) with its output sent to the base name and `extension`, in the current directory.
OpResult CreateFromData(Session& s, std::string_view command, std::string_view baseName, std::string_view extension);
// A PKZIP line that takes the whole current (LEFT) directory itself: run once, no list.
OpResult RunRecursiveZip(Session& s, std::string_view command);

}  // namespace pl
