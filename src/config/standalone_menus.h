// The two stand-alone menus outside the menu tree: the default archive system and the conversion
// target.
#pragma once

#include "core/session.h"

namespace pl {

// F2: the " Default ARChive System " menu.
void ChooseDefaultSystem(Session& s);
// Alt-F9: the " Convert TO " menu.
void ChooseConversionTarget(Session& s);

}  // namespace pl
