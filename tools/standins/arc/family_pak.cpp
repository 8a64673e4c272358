// PAK: PAK archives, written as plain ARC archives by arc (which PAK reads) and read by arc, or by
// unar for the members PAK crushed or distilled (arc_operations.h). The command comes first, the
// switches may stand anywhere, the archive is the first other word.
//
//   PAK a|f|u|m [/R] [/G=PW] [/I] ARCH [NAMES|@R]   add, freshen, update, move; /I: patterns
//                          match in the directories below too, no names: the whole tree
//   PAK E|X [/WP|/WO|/WA] [/PATH] [/GPW] ARCH [DIR\]NAMES|DIR   extract (X: then remove them
//                          from the archive); /WP keeps files that exist, /WO replaces older
//                          ones, /WA replaces all; /PATH restores the directories stored
//   PAK V [/R] ARCH, T ARCH, D ARCH NAMES, P ARCH NAMES   list, test, delete, to standard output
// An archive named without extension is NAME.PAK. Crushing and distilling have no Linux writer,
// remarks no place in the archives arc writes, and a DOS self-extracting program cannot be made
// here: each is said once.
#include "platform/text.h"
#include "standins/arc/arc_operations.h"

namespace pl::standin {
namespace {

constexpr std::string_view kNoCrush =
    "crushing and distilling have no Linux writer; the files are crunched or squashed by arc instead.";
constexpr std::string_view kNoRemarks =
    "remarks cannot be stored on Linux (arc keeps none); the files are added without them.";
constexpr std::string_view kNoRemarksShown = "remarks cannot be read on Linux; the members are listed.";
constexpr std::string_view kSelfExtracting = "making a DOS self-extracting program (/EXE)";

struct PakLine {
  std::string command;  // upper case
  bool remarks = false, subdirectories = false, paths = false, exe = false;
  std::optional<Overwrite> overwrite;
  std::optional<std::string> password;
  std::vector<std::string> plain;  // archive, then names and directories
};

// Reads the switches; the unknown one, when there is one.
std::optional<std::string> ReadLine(const Call& call, PakLine& line) {
  line.command = UpperCase(call.words[0]);
  for (size_t i = 1; i < call.words.size(); ++i) {
    const std::string& word = call.words[i];
    if (!word.starts_with('/')) {
      line.plain.push_back(word);
      continue;
    }
    std::string s = UpperCase(word);
    if (s == "/R")
      line.remarks = true;
    else if (s == "/I")
      line.subdirectories = true;
    else if (s == "/PATH")
      line.paths = true;
    else if (s == "/EXE")
      line.exe = true;
    else if (s == "/WP")
      line.overwrite = Overwrite::Never;
    else if (s == "/WO")
      line.overwrite = Overwrite::Newer;
    else if (s == "/WA")
      line.overwrite = Overwrite::Always;
    else if (auto pw = PasswordOf(word, {"/G=", "/G"}))
      line.password = GivenPassword(pw);
    else
      return s;
  }
  return std::nullopt;
}

int Compress(Call& call, PakLine& line, const ArchiveName& archive) {
  AddRequest request;
  request.archive = archive;
  const std::string& c = line.command;
  request.mode = c == "F" ? AddMode::Freshen : c == "U" ? AddMode::Update : AddMode::Add;
  request.move = c == "M";
  request.subdirectories = line.subdirectories;
  request.password = line.password;
  request.userTerminal = line.remarks;
  if (!ExpandNames(call, std::span(line.plain).subspan(1), request.names)) return 1;
  request.notes.push_back(kNoCrush);
  if (line.remarks) request.notes.push_back(kNoRemarks);
  return AddToArchive(call, request);
}

}  // namespace

int RunPak(Call& call) {
  if (call.words.empty()) return Fail(call, "give a command and an archive, as in PAK a NAME FILES");
  PakLine line;
  if (auto unknown = ReadLine(call, line)) return UnknownCommand(call, *unknown);
  const std::string& c = line.command;
  bool known = c == "A" || c == "F" || c == "U" || c == "M" || c == "E" || c == "X" || c == "V" || c == "T" ||
               c == "D" || c == "P" || c == "C";
  if (!known) return UnknownCommand(call, c);
  if (line.exe || c == "C") return CannotBeDoneHere(call, kSelfExtracting);
  if (line.plain.empty()) return Fail(call, "give an archive, as in PAK " + c + " NAME");
  ArchiveName archive{line.plain[0], ".PAK"};
  if (c == "A" || c == "F" || c == "U" || c == "M") return Compress(call, line, archive);

  std::vector<std::string> rest(line.plain.begin() + 1, line.plain.end());
  ExtractRequest request;
  request.archive = archive;
  TakeDirectory(call, rest, request.directory);
  if (!ExpandNames(call, rest, request.names)) return 1;
  request.password = line.password;
  if (c == "V") {
    if (line.remarks) Say(call, kNoRemarksShown);
    return ListArchive(call, archive, true);
  }
  if (c == "T") return TestArchive(call, archive, request.names, line.password);
  if (c == "D") return DeleteFromArchive(call, archive, request.names, false);
  if (c == "P") request.output = Output::StandardOutput;
  request.overwrite = line.overwrite.value_or(Overwrite::Never);
  request.keepPaths = line.paths;
  request.removeAfter = c == "X";
  return ExtractFromArchive(call, request);
}

}  // namespace pl::standin
