/*
 * Fills in a display description from colour support and line count alone.
 */
#include "platform/term/display_type.h"

namespace pl {

DisplayInfo DisplayInfoFor(bool colours, int lines) {
  DisplayInfo d;
  d.terminalLines = lines;
  d.inColorCard = false;
  if (!colours) {
    d.type = 0;
    d.videoMode = 7;
  } else {
    // Both bounds are inclusive: 49 lines give 3, 50 give 4.
    d.type = lines >= 43 && lines <= 49 ? 3 : 4;
    d.videoMode = 3;
  }
  return d;
}

}  // namespace pl
