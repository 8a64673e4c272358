#include "drivers/program_runner.h"

#include "core/dir_window.h"

namespace pl {

std::string ResponseFilePath(std::string_view startDir) {
  return WithBackslash(startDir) + "PL44RESP.$!$";
}

}  // namespace pl
