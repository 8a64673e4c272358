// ARC: ARC archives, through arc (arc_operations.h).
//
//   ARC -a|-f|-u|-m[gPW] ARCH NAMES|@R   add, freshen, update, move (a leading '-' or none)
//   ARC e|eo|x|xo[gPW] ARCH [DIR\]NAMES  extract; the directory before a name is its target
//   ARC t[gPW] ARCH [NAMES]              test
//   ARC p[gPW] ARCH [NAMES]              members to standard output (the member view pipes it)
//   ARC d ARCH NAMES|@R                  delete
//   ARC l|v ARCH                         list
// An archive named without extension is NAME.ARC.
#include "standins/arc/arc_operations.h"

namespace pl::standin {

int RunArc(Call& call) {
  if (call.words.size() < 2) return Fail(call, "give a command and an archive, as in ARC a NAME FILES");
  CommandWord command = SplitCommandWord(call.words[0]);
  std::optional<std::string> password = GivenPassword(command.password);
  ArchiveName archive{call.words[1], ".ARC"};
  std::vector<std::string> names;
  const std::string& letters = command.letters;
  auto read = [&] { return ExpandNames(call, std::span(call.words).subspan(2), names); };

  if (letters == "a" || letters == "f" || letters == "u" || letters == "m") {
    if (!read()) return 1;
    AddRequest request;
    request.archive = archive;
    request.mode = letters == "f" ? AddMode::Freshen : letters == "u" ? AddMode::Update : AddMode::Add;
    request.move = letters == "m";
    request.password = password;
    request.names = std::move(names);
    return AddToArchive(call, request);
  }
  if (letters == "e" || letters == "x" || letters == "eo" || letters == "xo") {
    if (!read()) return 1;
    ExtractRequest request;
    request.archive = archive;
    request.names = std::move(names);
    request.overwrite = letters.size() == 2 ? Overwrite::Always : Overwrite::Never;
    request.password = password;
    return ExtractFromArchive(call, request);
  }
  if (letters == "p") {
    if (!read()) return 1;
    ExtractRequest request;
    request.archive = archive;
    request.names = std::move(names);
    request.output = Output::StandardOutput;
    request.password = password;
    return ExtractFromArchive(call, request);
  }
  if (letters == "t") {
    if (!read()) return 1;
    return TestArchive(call, archive, names, password);
  }
  if (letters == "d") {
    if (!read()) return 1;
    return DeleteFromArchive(call, archive, names, true);
  }
  if (letters == "l" || letters == "v") return ListArchive(call, archive, letters == "v");
  return UnknownCommand(call, letters);
}

}  // namespace pl::standin
