// The colour editors of the file windows, the archive window, the menus and the dialogs.
#pragma once

#include "core/session.h"

namespace pl {

// Alt-F1 (the current file window), Alt-F2, Alt-F3, Alt-F4. The loop redraws the file windows
// afterwards.
void EditWindowColours(Session& s);
void EditArchiveColours(Session& s);
void EditMenuColours(Session& s);
void EditDialogColours(Session& s);

}  // namespace pl
