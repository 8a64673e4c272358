// The two services of the program shell that windows of the subsystems offer on their own keys: the
// orderly exit (Alt-X) and a help topic (F1). The shell fills them when the program starts; the
// subsystems call them through here, since they may not include the shell.
#pragma once

namespace pl {

struct Session;

struct ShellHooks {
  // Ends the program as Alt-X on the main screen does; does not return (it throws ProgramExit).
  void (*exitProgram)(Session&) = nullptr;
  // Shows a help topic (the main-screen topic when the file lacks it) until the user leaves it;
  // false when nothing could be shown.
  bool (*showHelp)(Session&, int topic) = nullptr;
};

}  // namespace pl
