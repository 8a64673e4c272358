// Not built yet: the dialog is cancelled.
#include "config/masks_dialog.h"

namespace pl {

bool MasksDialog(Session&, std::string&) {
  return false;
}

}  // namespace pl
