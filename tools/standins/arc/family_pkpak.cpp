// PKPAK and PKUNPAK: ARC archives, through arc (arc_operations.h). The first word is the switch,
// with 'g' and the password after it ("-agSECRET").
//
//   PKPAK -a|-ax|-ac|-axc|-f|-u|-i|-m|-mu|-mf ARCH NAMES|@R   add (with comments: see below),
//                                        freshen, update, add changed files (archive bit), move
//   PKPAK -d ARCH NAMES                  erase members
//   PKPAK -v|-vc ARCH                    list
//   PKUNPAK -x|-r|-n ARCH [NAMES|@R] [DIR]  extract: keeping files that exist, replacing them, or
//                                        replacing older ones
//   PKUNPAK -c ARCH NAMES                members to standard output; -pa, -pb to the printer
//                                        (text, binary)
//   PKUNPAK -t ARCH [NAMES], -d ARCH [NAMES]   test, erase
// An archive named without extension is NAME.ARC. arc cannot store PKPAK's comments: the forms
// that would ask for them add the files without, and say so once.
#include "platform/text.h"
#include "standins/arc/arc_operations.h"

namespace pl::standin {
namespace {

constexpr std::string_view kNoComments =
    "comments cannot be stored on Linux (arc keeps none); the files are added without them.";
constexpr std::string_view kNoCommentsShown = "comments cannot be read on Linux; the members are listed.";

int RunPkpak(Call& call, const CommandWord& command, const ArchiveName& archive,
             std::vector<std::string>& names) {
  const std::string& s = command.letters;
  auto password = GivenPassword(command.password);
  AddRequest request;
  request.archive = archive;
  request.password = password;
  request.names = std::move(names);
  if (s == "a" || s == "f" || s == "u" || s == "i" || s == "m" || s == "mu" || s == "mf") {
    request.move = s.starts_with('m');
    char mode = s.size() == 2 ? s[1] : s[0];
    request.mode = mode == 'f'   ? AddMode::Freshen
                   : mode == 'u' ? AddMode::Update
                   : mode == 'i' ? AddMode::Changed
                                 : AddMode::Add;
    return AddToArchive(call, request);
  }
  if (s == "ax" || s == "ac" || s == "axc" || s == "acx") {
    request.notes.push_back(kNoComments);
    request.userTerminal = true;
    return AddToArchive(call, request);
  }
  return UnknownCommand(call, "-" + s);
}

int RunPkunpak(Call& call, const CommandWord& command, const ArchiveName& archive,
               std::vector<std::string>& names, std::optional<std::string> directory) {
  const std::string& s = command.letters;
  auto password = GivenPassword(command.password);
  if (s == "t") return TestArchive(call, archive, names, password);
  ExtractRequest request;
  request.archive = archive;
  request.names = std::move(names);
  request.directory = std::move(directory);
  request.password = password;
  if (s == "x") {
    request.overwrite = Overwrite::Never;
  } else if (s == "r") {
    request.overwrite = Overwrite::Always;
  } else if (s == "n") {
    request.overwrite = Overwrite::Newer;
  } else if (s == "c") {
    request.output = Output::StandardOutput;
  } else if (s == "pa" || s == "pb") {
    request.output = s == "pa" ? Output::PrinterText : Output::PrinterBinary;
  } else {
    return UnknownCommand(call, "-" + s);
  }
  return ExtractFromArchive(call, request);
}

}  // namespace

int RunPkpakFamily(Call& call) {
  bool pack = SameText(call.name, "PKPAK");
  if (call.words.size() < 2 || !IsSwitch(call.words[0]))
    return Fail(call, pack ? "give a switch and an archive, as in PKPAK -a NAME FILES"
                           : "give a switch and an archive, as in PKUNPAK -x NAME DIRECTORY");
  CommandWord command = SplitCommandWord(call.words[0]);
  ArchiveName archive{call.words[1], ".ARC"};
  std::vector<std::string> rest(call.words.begin() + 2, call.words.end());
  std::optional<std::string> directory;
  if (!pack) TakeDirectory(call, rest, directory);
  std::vector<std::string> names;
  if (!ExpandNames(call, rest, names)) return 1;
  // Erase and view are the same to both.
  const std::string& s = command.letters;
  if (s == "d") return DeleteFromArchive(call, archive, names, true);
  if (s == "v" || s == "vc") {
    if (s == "vc") Say(call, kNoCommentsShown);
    return ListArchive(call, archive, true);
  }
  return pack ? RunPkpak(call, command, archive, names)
              : RunPkunpak(call, command, archive, names, directory);
}

}  // namespace pl::standin
