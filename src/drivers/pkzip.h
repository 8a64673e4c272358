// PKZIP and PKUNZIP (HotSystem 1): their option menus and command lines, ZIP2EXE and PKZIPFIX.
// ArchiveCommand and UnarchiveCommand call the commands for the family of the request; each shows
// its menus, then hands the user's choice to its pure builder and the plan to the runner. The
// builders choose the form of the run from the menu item, never from the text of the line (which
// holds names and the password).
#pragma once

#include <string>

#include "core/config_record.h"
#include "core/op_result.h"
#include "core/session.h"
#include "drivers/arc.h"
#include "drivers/archive_request.h"
#include "drivers/run_plan.h"

namespace pl {

enum class PkzipItem { Add = 1, Freshen, Update, Move, AddChanged, Backup, Recursive, Paths, Other };
enum class PkunzipItem {
  Extract = 1,
  Overwrite,
  Newer,
  PrintAscii,
  PrintBinary,
  Erase,
  Comments,
  Test,
  ViewComments,
  UnzipPaths,
  TechView,
  FullSfx,
  MiniSfx,
  MaskAttributes,
  FreshenExtract,
  ExtractionOrder,
};

// The compress choice carries Recursive ZIP as the menu left it: Ctrl-F9 shows it on for its one
// command without changing the setting.
struct PkzipChoice : FamilyChoice<PkzipItem> {
  bool recursive = false;
};
// The extract choice: Mask Attributes as the menu left it (off each time it opens), and for Tech
// View the listing switch and the base name of the ZIP file under the cursor.
struct PkunzipChoice : FamilyChoice<PkunzipItem> {
  bool maskAttributes = false;
  std::string listing;
  std::string listingBase;
};

// PKZIP: the operation, then -t -es/-ea/-eb -jhsr -whs -o/-k -c -z -ei -$ -! -s in that order; one run
// per file in separate-archives mode, Backup Mode and Add changed run once without a list,
// Recursive ZIP and ZIP PATHs take the whole directory, else the response file.
RunPlan PkzipArchivePlan(const ConfigRecord& config, const PkzipChoice& choice, const ArchiveRequest& request);
// PKUNZIP over each tagged archive or the archive window's members; Erase, Change comments and View
// ZIP comments are PKZIP's, the self-extracting items ZIP2EXE's, Tech View a listing into a file.
RunPlan PkunzipUnarchivePlan(const ConfigRecord& config, const PkunzipChoice& choice, const ArchiveRequest& request);

// The commands: the archive name, the " PKZIP Options " menu (with " OTHER Options "), the plan; the
// " PKUNZIP Options " menu, the plan. Erase outside the archive window empties each tagged archive,
// after a question for each.
OpResult PkzipArchive(Session& s, const ArchiveRequest& request);
OpResult PkunzipUnarchive(Session& s, const ArchiveRequest& request);
// Ctrl-Z: PKZIPFIX on the LEFT entry `cursor` (a .ZIP file), run in the LEFT directory; the LEFT
// window is read again (and the RIGHT one when it shows the same directory).
OpResult PkzipFix(Session& s, int cursor);

}  // namespace pl
