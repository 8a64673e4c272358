// The program runner's state: the response file, fixed once at start-up in the start directory (it
// does not follow later directory changes), and the DOS-screen bracket.
#pragma once

#include <cstdint>
#include <string>

#include "platform/term/screen.h"

namespace pl {

struct RunnerState {
  std::string responseFile;

  // The DOS-screen bracket: how deep it is open, and what its outermost Enter saved.
  int dosScreenDepth = 0;
  ScreenSnapshot savedScreen;
  uint8_t savedAttr = 0x07;
};

}  // namespace pl
