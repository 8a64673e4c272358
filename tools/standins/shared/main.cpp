// The stand-in program: one executable under the names of the DOS programs Pelicrate runs; it acts
// by the name it was called by (see standin.h and the dispatch table).
#include <signal.h>

#include <cstdio>

#include "standins/shared/standin.h"

int main(int argc, char** argv) {
  // A reader that went away (the lister quit early) is an error of the write, not our end.
  signal(SIGPIPE, SIG_IGN);
  pl::standin::Call call = pl::standin::ReadCall(argc, argv);
  if (const pl::standin::Standin* standin = pl::standin::FindStandin(call.name)) return standin->run(call);
  std::fprintf(stderr,
               "This program stands in for the DOS programs Pelicrate runs; call it by one of their names:");
  for (const auto& s : pl::standin::Standins())
    std::fprintf(stderr, " %.*s", static_cast<int>(s.name.size()), s.name.data());
  std::fprintf(stderr, ".\n");
  return 2;
}
