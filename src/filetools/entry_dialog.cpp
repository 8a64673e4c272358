// Not built yet: the dialog is cancelled, nothing is renamed.
#include "filetools/entry_dialog.h"

namespace pl {

EntryResult EntryDialog(Session&, EntryKind) {
  return {};
}
void RenameFile(Session&, int, const std::string&) {}

}  // namespace pl
