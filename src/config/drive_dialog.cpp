// Not built yet: the dialog is cancelled.
#include "config/drive_dialog.h"

namespace pl {

bool ChangeDriveDialog(Session&, char&) {
  return false;
}

}  // namespace pl
