// The current directory of one command: a window's directory made current when the command starts,
// and the directories before put back when it ends, however it ends.
#pragma once

#include <string>
#include <string_view>

#include "core/session.h"
#include "drivers/program_runner.h"

namespace pl {

// A window's directory as a command line or the DOS screen names it: no backslash at its end,
// except at a root.
inline std::string DirectoryNamed(const DirWindow& w) {
  std::string d = w.Directory();
  if (d.size() > 3 && d.back() == '\\') d.pop_back();
  return d;
}

class RunDirectory {
 public:
  RunDirectory(Session& s, const DirWindow& w) : keeper_(s.platform.dos) { keeper_.GoTo(DirectoryNamed(w)); }

 private:
  DirectoryKeeper keeper_;
};

}  // namespace pl
