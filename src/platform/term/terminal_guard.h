// Gives the terminal back on every way out of the process, not only the orderly one: SIGINT, SIGTERM,
// SIGHUP, SIGQUIT, the faults (SIGSEGV, SIGBUS, SIGFPE, SIGILL), SIGABRT, SIGPIPE, SIGUSR1/2 and the
// timers (restore, then die of the signal as before), SIGTSTP (restore, stop, and come back full
// screen on SIGCONT), an uncaught exception (std::terminate) and std::exit.
//
// Signal handlers cannot call curses, so what must be written and set is prepared beforehand:
// the bytes that leave the full-screen mode and the terminal settings found at start.
#pragma once

#include <termios.h>

#include <string>

namespace pl {

struct TerminalGuardSetup {
  int inFd = -1;
  int outFd = -1;
  bool haveTermios = false;
  termios original{};      // the settings found at start
  std::string leaveBytes;  // leave the full-screen mode: modes off, normal cursor, normal screen
  int wakeFd = -1;         // written 'W' on SIGWINCH and 'C' on SIGCONT (may be -1)
};

// Installs the handlers (the previous ones are kept and put back by RemoveTerminalGuard). One
// guard at a time: a second Install replaces the first's setup.
void InstallTerminalGuard(const TerminalGuardSetup& setup);
void RemoveTerminalGuard();
// The bytes that leave the full-screen mode, once the terminal's capabilities are known.
void SetTerminalGuardLeaveBytes(const std::string& bytes);
// Whether the terminal is in the full-screen mode now (the leave bytes are then due on a way out).
void SetTerminalGuardFullScreen(bool fullScreen);
// The same restore a signal would do: leave bytes (when full screen) and the original settings.
void RestoreTerminalNow();

}  // namespace pl
