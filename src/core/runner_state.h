// The program runner's state: the response file, fixed once at start-up in the start directory (it
// does not follow later directory changes).
#pragma once

#include <string>

namespace pl {

struct RunnerState {
  std::string responseFile;
};

}  // namespace pl
