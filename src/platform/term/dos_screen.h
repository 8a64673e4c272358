// The plain DOS screen: what the user sees while an external program runs, and where the program
// writes its own plain lines (the closing texts of archive operations, the farewell lines at exit).
// On a terminal it is the normal screen outside the full-screen mode.
#pragma once

#include <string_view>

namespace pl {

class DosScreen {
 public:
  virtual ~DosScreen() = default;
  // Leaves the full-screen mode: the terminal shows its normal screen in normal mode. Nesting is
  // not allowed; Enter while already entered does nothing.
  virtual void Enter() = 0;
  // Back to the full-screen mode; the whole cell grid is presented again.
  virtual void Leave() = 0;
  virtual bool Active() const = 0;
  // Plain text in CP437; "\r\n" ends a line, BEL rings the bell.
  virtual void Write(std::string_view text) = 0;
  // Clears the plain screen (the DOS screen's ClrScr).
  virtual void Clear() = 0;
};

}  // namespace pl
