// LHARC (HotSystem 5, one program both ways): option menus and command lines, and the two runs of
// the archive window: the tagged members on LHARC's command line, and the rebuild of a
// self-extracting LZH program without them. LHARC takes names on its command line, never a response
// file. ArchiveCommand and UnarchiveCommand call the builders for the family in use; the LEFT
// directory is the current one while they build, and the one that was current before comes back.
#pragma once

#include <string>
#include <string_view>

#include "core/op_result.h"
#include "core/session.h"

namespace pl {

// The compress menu over the LEFT list of `entryCount` entries: the tagged names after the command,
// "/t /a " (1.13 Update on) or "/a " and the archive, in batches.
OpResult LharcArchive(Session& s, int entryCount);
// The extract menu: one run per tagged LEFT archive (in the RIGHT directory, where LHARC writes),
// or, while the archive window is open (`entryCount` members), RunLharcMembers or, for Delete Files
// on a self-extracting program, RebuildLzhSfx.
OpResult LharcUnarchive(Session& s, int entryCount);

// LHARC over the tagged members (of `count`) of the archive shown: `command`, the archive's path and
// the members' stored names, in lines of up to 100 characters (a name longer than that alone makes
// a line of its own), run in the RIGHT directory. Leaves the archive window.
OpResult RunLharcMembers(Session& s, std::string_view command, int count);

// Delete Files in the archive window of a self-extracting LZH program: every member but the tagged
// ones (of `count`) is copied into "!!!!!!!!.LZH" beside the program, LHARC makes a new program of
// it, and that takes the old one's place only when it exists and reads back with exactly the members
// kept. Otherwise the old program stays as it was and the user is told why. Leaves the archive
// window.
OpResult RebuildLzhSfx(Session& s, int count);

// The archive the archive window shows, as LHARC is given it: its path, or, when UnArchive has put
// the bare name of the cursor entry in its place, that name in the LEFT directory.
std::string LharcShownArchive(Session& s);

}  // namespace pl
