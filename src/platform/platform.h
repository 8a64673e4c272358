// The devices the program runs on. Every operation reaches the machine only through these; the real
// program builds them over the terminal and POSIX, a test over fakes.
#pragma once

#include "platform/dos/dos.h"
#include "platform/dos/exec.h"
#include "platform/dos/printer.h"
#include "platform/term/clock.h"
#include "platform/term/display_type.h"
#include "platform/term/dos_screen.h"
#include "platform/term/keyboard.h"
#include "platform/term/screen.h"
#include "platform/term/sound.h"

namespace pl {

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
