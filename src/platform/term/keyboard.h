// The keyboard (and the mouse buttons), as the BIOS keyboard services and the mouse driver gave them.
#pragma once

#include <optional>

#include "platform/term/keys.h"

namespace pl {

struct MousePosition {
  int col = 0;
  int row = 0;
  bool operator==(const MousePosition&) const = default;
};

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // Waits for the next key and returns its BIOS code; mouse buttons arrive as E9xxh..EFxxh.
  // The real keyboard presents the screen before it waits.
  virtual KeyCode ReadKey() = 0;
  // Waits at most `ms` milliseconds for a key: the key, or nothing when the time passed first (the
  // command loop wakes so to show the clock's new minute). A keyboard that cannot time out waits
  // for the key.
  virtual std::optional<KeyCode> ReadKeyWithin(int ms) {
    (void)ms;
    return ReadKey();
  }
  // The lines the terminal has now (a resize changes them), or 0 when that is not known. A wait of
  // ReadKeyWithin ends early, without a key, when they change, so that the screen can be laid out
  // again.
  virtual int TerminalLines() const { return 0; }
  // True when a key is waiting (it stays waiting). Never blocks.
  virtual bool KeyPressed() = 0;
  // Whether mouse reporting is on (the program's "mouse driver present").
  virtual bool MousePresent() const = 0;
  // Where the mouse pointer was at the last mouse code ReadKey returned: screen column and row,
  // 1-based; (0, 0) when there was none.
  virtual MousePosition LastMousePosition() const = 0;
  // Whether that last mouse code was the second left press of a double click (on the same cell,
  // quickly after the first).
  virtual bool LastMouseDoubleClick() const { return false; }
};

}  // namespace pl

#include <stdexcept>

namespace pl {

// No key can ever come again (the terminal was closed, or a test's queue ran out): the program
// ends where it stands, without a run-time error report.
struct InputClosed : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Thrown by the test keyboard when the program waits for a key and none is queued: a scenario test
// queues its keys, runs the program, and reads the screen where the program stopped.
struct KeysExhausted : InputClosed {
  KeysExhausted() : InputClosed("the program waits for a key and none is queued") {}
};

}  // namespace pl
