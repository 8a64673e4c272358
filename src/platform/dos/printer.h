// The first parallel port. On Linux: PL44_PRINTER names a file to append to or, with a leading '|',
// a command to pipe to; unset, the printer is not ready.
#pragma once

#include <string_view>

namespace pl {

class Printer {
 public:
  virtual ~Printer() = default;
  // False when no printer is configured or it cannot be reached (the program's "printer error").
  virtual bool Ready() = 0;
  // Sends bytes as they are (CP437, "\r\n" line ends, form feeds). False when they could not be sent.
  virtual bool Print(std::string_view bytes) = 0;
};

}  // namespace pl
