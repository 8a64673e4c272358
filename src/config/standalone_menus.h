// The two stand-alone menus outside the menu tree: the default archive system and the conversion
// target.
#pragma once

#include "core/session.h"
#include "platform/ui/menu.h"

namespace pl {

// The eight colours every menu is built with: the menu colours of the settings, with the monochrome
// set copied over them first on a monochrome display (so that a later save keeps those).
MenuColourSet MenuColoursInForce(Session& s);

// F2 (and the archive-system entry of the menu tree): the " Default ARChive System " menu. A choice
// whose program is on the PATH becomes the HotSystem; on closing, a hot archive takes the extension
// of the system now in use. Returns true when the menu was ended with Alt-X: the caller ends the
// program.
[[nodiscard]] bool ChooseDefaultSystem(Session& s);
// Alt-F9: the " Convert TO " menu, which sets the conversion target. Returns true for Alt-X, as
// above.
[[nodiscard]] bool ChooseConversionTarget(Session& s);

}  // namespace pl
