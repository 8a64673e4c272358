// Not built yet: each of these does nothing and reports that nothing was done (a dialog as
// cancelled).
#include "config/dialog_ops.h"

namespace pl {

bool ChangeDriveDialog(Session&, char&) {
  return false;
}
bool MasksDialog(Session&, std::string&) {
  return false;
}
void InformationBox(Session&, int) {}
void ChooseDefaultSystem(Session&) {}
void ChooseConversionTarget(Session&) {}
void EditWindowColours(Session&) {}
void EditArchiveColours(Session&) {}
void EditMenuColours(Session&) {}
void EditDialogColours(Session&) {}

}  // namespace pl
