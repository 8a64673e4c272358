// PKPAK and PKUNPAK (HotSystem 0): option menus and command lines. ArchiveCommand and
// UnarchiveCommand call these for the family in use; each builder runs its command in the LEFT
// directory and puts the current directory back. Both menus end only with a choice, Esc or Alt-X.
#pragma once

#include "core/op_result.h"
#include "core/session.h"

namespace pl {

// The archive name, the " PKPAK Options " menu ("-axk Add with comments" writes "-axc"; "g" and the
// password after the switch with "Use Password"), then one run per tagged file in separate-archives
// mode or the response file; the archive dated afterwards when "Time/Date reset to latest" is on.
// Over the LEFT list of `entryCount` entries.
OpResult PkpakArchive(Session& s, int entryCount);
// The " PKUNPAK Options " menu, once per tagged LEFT archive, or over the tagged members of the
// archive window while it is open (`entryCount` entries of that list). Erase in the archive window
// is PKPAK's; outside it asks first, archive by archive, since it empties the archives. View
// Comments is PKPAK's, once per tagged archive (or on the archive shown).
OpResult PkunpakUnarchive(Session& s, int entryCount);

}  // namespace pl
