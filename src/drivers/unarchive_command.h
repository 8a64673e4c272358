// The UnArchive command (F10, the menu's " UnArchive ", leaving the archive window with members
// tagged) and the self-extracting files (F8).
#pragma once

#include "core/op_result.h"
#include "core/session.h"

namespace pl {

// Runs in the LEFT directory over the tagged LEFT archives, or over the archive window's tagged
// members while its member-extraction count is not 0, with the family that unpacks them: outside the
// window the first tagged file's family under Auto UnArchive (else HotSystem), tagged files of other
// kinds untagged first; in the window the family that reads the archive shown. A self-extracting
// program is unpacked by the family whose archive it holds. HotSystem is what it was before when
// this returns. RIGHT to be read again when something was extracted, LEFT too when the builder says.
OpResult UnarchiveCommand(Session& s);

// Untags every tagged LEFT file whose extension the system in use does not unpack: PKZIP keeps only
// ZIP, PAK everything but ZIP, LHARC only LZH, the ARC families only ARC; 6 to 8 untag nothing.
void UntagForeignArchives(Session& s);

// F8: every tagged .EXE or .COM LEFT file (the cursor entry `cursor` when nothing is tagged) run
// directly in the RIGHT directory, the extraction target, with " -s" and the password when "Use
// Password" is on and one is stored; Esc between programs ends the list.
OpResult RunSelfExtractors(Session& s, int cursor);

}  // namespace pl
