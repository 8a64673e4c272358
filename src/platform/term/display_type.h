// The display type the program believes it runs on, from what the terminal can do.
#pragma once

#include "platform/platform.h"

namespace pl {

// Without colours (or with NO_COLOR set) the display is monochrome: type 0, video mode 7. A colour
// terminal of 43 to 49 lines is an EGA (3), any other colour terminal a VGA (4); mode 3.
DisplayInfo DisplayInfoFor(bool colours, int terminalLines);

}  // namespace pl
