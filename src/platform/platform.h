// The devices the program runs on. Every operation reaches the machine only through these; the real
// program builds them over the terminal and POSIX, a test over fakes.
#pragma once

#include "platform/dos/dos.h"
#include "platform/dos/exec.h"
#include "platform/dos/printer.h"
#include "platform/term/clock.h"
#include "platform/term/dos_screen.h"
#include "platform/term/keyboard.h"
#include "platform/term/screen.h"
#include "platform/term/sound.h"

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

struct Platform {
  Screen& screen;
  Keyboard& keyboard;
  Dos& dos;
  Exec& exec;
  DosScreen& dosScreen;
  Printer& printer;
  Sound& sound;
  Clock& clock;
  DisplayInfo display;
};

}  // namespace pl
