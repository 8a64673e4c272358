#include "platform/term/terminfo_caps.h"

#include <ncurses.h>
#include <term.h>

namespace pl {

bool TerminalTypeKnown(const std::string& name, int fd) {
  TERMINAL* before = cur_term;
  int err = 0;
  bool known = setupterm(name.c_str(), fd, &err) == OK;
  if (known) {
    TERMINAL* probe = cur_term;
    set_curterm(before);
    del_curterm(probe);
  }
  return known;
}

std::string TerminfoString(const char* name) {
  char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
  return s;
}

}  // namespace pl
