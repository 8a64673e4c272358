// Not built yet: each of these does nothing.
#include "shell/launching.h"

namespace pl {

void RunCursorProgram(Session&) {}
void ShowCursorFile(Session&) {}
void EditCursorFile(Session&) {}

}  // namespace pl
