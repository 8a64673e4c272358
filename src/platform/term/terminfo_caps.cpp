#include "platform/term/terminfo_caps.h"

#include <ncurses.h>
#include <term.h>

namespace pl {

std::string TerminfoString(const char* name) {
  char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
  return s;
}

}  // namespace pl
