// ARCA and ARCE: ARC archives, through arc (arc_operations.h). Neither takes a password.
//
//   ARCA ARCH [NAMES] [/D]              add (replacing members of the same name); /D moves; no
//                                       names: every file of the current directory
//   ARCE ARCH [NAMES] [DIR] [/R|/P|/T]  extract (keeping files that exist), /R replacing them,
//                                       /P to standard output, /T test
// An archive named without extension is NAME.ARC.
#include "platform/text.h"
#include "standins/arc/arc_operations.h"

namespace pl::standin {
namespace {

struct Words {
  std::vector<std::string> plain;     // the words that are no switches, in order
  std::vector<std::string> switches;  // upper case
};

Words Sort(const Call& call) {
  Words w;
  for (const auto& word : call.words) {
    if (IsSwitch(word) && !word.starts_with('-'))
      w.switches.push_back(UpperCase(word));
    else
      w.plain.push_back(word);
  }
  return w;
}

int RunArca(Call& call, Words& w) {
  bool move = false;
  for (const auto& s : w.switches) {
    if (s != "/D") return UnknownCommand(call, s);
    move = true;
  }
  if (w.plain.empty()) return Fail(call, "give an archive, as in ARCA NAME FILES");
  AddRequest request;
  request.archive = {w.plain[0], ".ARC"};
  request.move = move;
  if (!ExpandNames(call, std::span(w.plain).subspan(1), request.names)) return 1;
  return AddToArchive(call, request);
}

int RunArce(Call& call, Words& w) {
  ExtractRequest request;
  bool test = false;
  for (const auto& s : w.switches) {
    if (s == "/R")
      request.overwrite = Overwrite::Always;
    else if (s == "/P")
      request.output = Output::StandardOutput;
    else if (s == "/T")
      test = true;
    else
      return UnknownCommand(call, s);
  }
  if (w.plain.empty()) return Fail(call, "give an archive, as in ARCE NAME DIRECTORY");
  request.archive = {w.plain[0], ".ARC"};
  std::vector<std::string> rest(w.plain.begin() + 1, w.plain.end());
  TakeDirectory(call, rest, request.directory);
  if (!ExpandNames(call, rest, request.names)) return 1;
  if (test) return TestArchive(call, request.archive, request.names, std::nullopt);
  return ExtractFromArchive(call, request);
}

}  // namespace

int RunArcaFamily(Call& call) {
  Words words = Sort(call);
  return SameText(call.name, "ARCA") ? RunArca(call, words) : RunArce(call, words);
}

}  // namespace pl::standin
