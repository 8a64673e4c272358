// Not built yet: the dialog is cancelled and the stored password stays.
#include "config/password_dialog.h"

namespace pl {

void DefinePassword(Session&) {}

}  // namespace pl
