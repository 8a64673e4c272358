// Not built yet: each editor closes at once.
#include "config/colour_editors.h"

namespace pl {

void EditWindowColours(Session&) {}
void EditArchiveColours(Session&) {}
void EditMenuColours(Session&) {}
void EditDialogColours(Session&) {}

}  // namespace pl
