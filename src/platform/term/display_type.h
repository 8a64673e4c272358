// The display type the program believes it runs on, from what the terminal can do.
#pragma once

namespace pl {

// What the video BIOS would report about the display.
struct DisplayInfo {
  // 0 monochrome or Hercules, 1 CGA, 2 MCGA, 3 EGA, 4 VGA, 5 PGC.
  int type = 4;
  // The video mode at start: 7 for a monochrome text screen, 3 for colour text.
  int videoMode = 3;
  // Lines the terminal has (the screen may use fewer).
  int terminalLines = 25;
  bool inColorCard = false;  // a Hercules InColor card: never on a terminal
};

// Without colours (or with NO_COLOR set) the display is monochrome: type 0, video mode 7. A colour
// terminal of 43 to 49 lines is an EGA (3), any other colour terminal a VGA (4); mode 3.
DisplayInfo DisplayInfoFor(bool colours, int terminalLines);

}  // namespace pl
