// Not built yet: there is no help file, so help is not offered.
#include "shell/help.h"

namespace pl {

void OpenHelp(Session&) {}
bool ShowHelpTopic(Session&, int) {
  return false;
}

}  // namespace pl
