// The real terminal: the one adapter that owns it. Output goes through curses (alternate screen,
// colours, only the changed cells sent); input is read raw from the input descriptor and decoded by
// our KeyDecoder (curses' keypad mode stays off). It is the program's keyboard and mouse, its plain
// DOS screen and its speaker, and it presents a Screen (the cell grid) whenever the grid is flushed
// or a key is awaited.
//
// A terminal smaller than the grid shows, instead of it, the whole request for a larger one; there
// Alt-X, Esc and Ctrl-C end the program (TerminalLeft), other keys are dropped.
//
// While it exists the terminal is in raw mode (no ISIG, no IXON: Ctrl-C, Ctrl-S, Ctrl-Q and Ctrl-Z
// are keys), with keypad application mode, bracketed paste, mouse reporting and modifyOtherKeys on
// where the terminal has them. It is given back on destruction and on every other way out (signals,
// an uncaught exception, std::exit): see terminal_guard.h.
//
// At exit the program leaves the alternate screen, writes its farewell lines there and reads a key
// through the DosScreen side (Enter, Write, ReadKey), then destroys the Terminal.
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/term/display_type.h"
#include "platform/term/dos_screen.h"
#include "platform/term/keyboard.h"
#include "platform/term/screen.h"
#include "platform/term/sound.h"

namespace pl {

struct TerminalOptions {
  int inFd = 0;   // keys come from here
  int outFd = 1;  // the screen goes here
  // The terminal type; empty: $TERM.
  std::string term;
  // Mouse reporting; unset: on where the terminal reports a mouse, unless PL44_MOUSE is "0".
  std::optional<bool> mouse;
  // Whether this terminal takes over the process's signals and exit paths to give the terminal
  // back (the real program: yes; a terminal on a test's pseudo-terminal may say no).
  bool guardProcess = true;
};

// The key input ended (the terminal was closed): nothing more can be read.
struct TerminalClosed : InputClosed {
  TerminalClosed() : InputClosed("the terminal input was closed") {}
};

// The user ended the program where the terminal was too small to show it (Alt-X, Esc or Ctrl-C on
// the request for a larger terminal).
struct TerminalLeft : InputClosed {
  TerminalLeft() : InputClosed("the program was left on the request for a larger terminal") {}
};

class Terminal final : public Keyboard, public DosScreen, public Sound {
 public:
  // Takes over the terminal and presents `screen` from now on. Throws std::runtime_error, before
  // anything is written, when the terminal type is unknown or cannot place the cursor (TERM=dumb).
  explicit Terminal(Screen& screen, TerminalOptions options = {});
  ~Terminal() override;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // --- Keyboard ---
  KeyCode ReadKey() override;
  std::optional<KeyCode> ReadKeyWithin(int ms) override;
  bool KeyPressed() override;
  int TerminalLines() const override;
  bool MousePresent() const override;
  MousePosition LastMousePosition() const override;
  bool LastMouseDoubleClick() const override;

  // --- DosScreen --- (Write and Clear act only on the plain screen, between Enter and Leave)
  void Enter() override;
  void Leave() override;
  bool Active() const override;
  void Write(std::string_view text) override;
  void Clear() override;

  // --- Sound ---
  void Play(std::initializer_list<Tone> tones) override;

  // The display the program is to believe in (type, video mode, the terminal's lines).
  DisplayInfo Display() const;
  // Monochrome rendering by the program's own choice (besides no colours and NO_COLOR).
  void SetMonochrome(bool on);
  bool Monochrome() const;
  // Draws the grid now (what Screen::Flush does through the presenter).
  void Present();
  // Sends every cell again, for when the terminal's content was disturbed from outside.
  void Redraw();
  // Takes the terminal's size again (SIGWINCH does this; a test on a pseudo-terminal that is not
  // its controlling terminal calls it).
  void CheckSize();

  int Lines() const;
  int Columns() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace pl
