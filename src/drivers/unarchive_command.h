// The UnArchive command (F10, the menu's " UnArchive ", leaving the archive window with members
// tagged) and the self-extracting files (F8).
#pragma once

#include "core/op_result.h"
#include "core/session.h"
#include "drivers/archive_request.h"
#include "drivers/run_plan.h"

namespace pl {

// Runs in the LEFT directory over the request: the tagged LEFT archives (FilesRequest), with the
// first tagged file's family under Auto UnArchive (else the request's), tagged files of other kinds
// untagged first; or the archive window's tagged members (MembersRequest, with the family that
// reads the archive shown). A self-extracting program is unpacked by the family whose archive it
// holds. The family chosen here serves this command only: HotSystem is not touched. RIGHT to be
// read again when something was extracted, LEFT too when the builder says.
OpResult UnarchiveCommand(Session& s, ArchiveRequest request);
// The request UnArchive works on now: the archive window's tagged members while it is open (with the
// family that reads the archive shown), else the tagged LEFT files with the family in use.
ArchiveRequest UnarchiveRequest(Session& s);

// Untags every tagged LEFT file whose extension `system` does not unpack: PKZIP keeps only ZIP, PAK
// everything but ZIP, LHARC only LZH, the ARC families only ARC; 6 to 8 untag nothing.
void UntagForeignArchives(Session& s, uint8_t system);

// F8: every .EXE or .COM file of the request (the tagged ones, or the cursor entry when nothing is
// tagged) run directly, not through the interpreter, in the target directory, with " -s" and the
// password when "Use Password" is on and one is stored; Esc between programs ends the list.
RunPlan SelfExtractorPlan(const ConfigRecord& config, const ArchiveRequest& request, const std::string& password);
OpResult RunSelfExtractors(Session& s, ArchiveRequest request);

}  // namespace pl
