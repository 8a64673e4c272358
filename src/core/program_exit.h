// The end of the program. Operations that "never return" (the orderly exit, the run-time error
// report) throw this; main() catches it after the terminal has been given back.
#pragma once

namespace pl {

struct ProgramExit {
  int code = 0;
};

}  // namespace pl
