// Not built yet: each of these does nothing and reports that nothing was done (a dialog as
// cancelled).
#include "filetools/file_ops.h"

namespace pl {

void CopyMoveDelete(Session&, const std::string&, const std::string&, int, bool, bool) {}
void RescanDriveTree(Session&, int, char) {}
std::string ChooseDirectory(Session&, const std::string&) {
  return {};
}
EntryResult EntryDialog(Session&, int) {
  return {};
}
void RenameFile(Session&, int, const std::string&) {}
void PathInformation(Session&) {}

}  // namespace pl
