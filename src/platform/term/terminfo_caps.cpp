/*
 * Looks up terminfo capabilities, and tests a terminal type by loading it briefly in place of
 * cur_term, which is then put back.
 */
#include "platform/term/terminfo_caps.h"

#include <ncurses.h>
#include <term.h>

namespace pl {

std::string TerminalTypeProblem(const std::string& name, int fd) {
  TERMINAL* before = cur_term;
  // Given a non-null err, setupterm returns its failure instead of ending the program.
  int err = 0;
  if (setupterm(name.c_str(), fd, &err) != OK)
    return "the terminal type \"" + name + "\" is not known here";
  bool addressing = !TerminfoString("cup").empty();
  TERMINAL* probe = cur_term;
  set_curterm(before);
  del_curterm(probe);
  if (!addressing)
    return "the terminal type \"" + name + "\" cannot place the cursor: Pelicrate needs a full-screen terminal";
  return {};
}

std::string TerminfoString(const char* name) {
  char* s = tigetstr(name);
  // tigetstr returns -1 for a name that is no string capability.
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
  return s;
}

}  // namespace pl
