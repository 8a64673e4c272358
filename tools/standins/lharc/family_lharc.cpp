// LHARC: LZH archives, written by our own LZH writer and read by lhasa. The line is
// "LHARC command [/switch...] archive [name...]"; switches may stand anywhere and ignore case.
//
// What the switches mean: /n no progress indicator (the stand-in never shows one); /t the
// archive's date becomes its newest member's; /a hidden and system files are taken too; /c extract
// whatever the dates; /m extract without asking before a file is replaced; /x (with s) an .EXE.
// A switch that means nothing for its command is said once and passed over; any other is refused
// before anything is done.
#include <signal.h>

#include <string_view>

#include "standins/lharc/lharc_internal.h"

namespace pl::standin {
namespace {

using lharc::Line;

constexpr std::string_view kCommands = "afumxtpds";

// Each switch and the commands it means something for.
struct SwitchUse {
  char letter;
  std::string_view commands;
};
constexpr SwitchUse kSwitches[] = {
    {'n', kCommands}, {'t', "afumd"}, {'a', "afum"}, {'c', "x"}, {'m', "x"}, {'x', "s"},
};

constexpr std::string_view kNoCommand = "no command was given (a f u m x t p d s)";
constexpr std::string_view kUnknownCommand = " is no LHARC command (a f u m x t p d s)";
constexpr std::string_view kUnknownSwitch = " is no LHARC switch";
constexpr std::string_view kNoArchive = "no archive was named";
constexpr std::string_view kPassedOver = " means nothing for LHARC ";
constexpr std::string_view kPassedOverEnd = " here; it is passed over.";
constexpr std::string_view kSelfExtracting = "making a DOS self-extracting program (LHARC s)";

const SwitchUse* FindSwitch(char letter) {
  for (const auto& s : kSwitches)
    if (s.letter == letter) return &s;
  return nullptr;
}

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The line read, or the reason it cannot be carried out (`error`).
std::optional<Line> ReadLine(const Call& call, std::string& error) {
  Line line;
  bool haveCommand = false, haveArchive = false;
  for (const std::string& word : call.words) {
    if (word[0] == '/') {
      if (word.size() == 1) {
        error = "/" + std::string(kUnknownSwitch);
        return std::nullopt;
      }
      for (char c : std::string_view(word).substr(1)) {
        const char letter = Lower(c);
        if (!FindSwitch(letter)) {
          error = "/" + std::string(1, c) + std::string(kUnknownSwitch);
          return std::nullopt;
        }
        if (!line.Has(letter)) line.switches += letter;
      }
    } else if (!haveCommand) {
      if (word.size() != 1 || kCommands.find(Lower(word[0])) == std::string_view::npos) {
        error = word + std::string(kUnknownCommand);
        return std::nullopt;
      }
      line.command = Lower(word[0]);
      haveCommand = true;
    } else if (!haveArchive) {
      line.archive = word;
      haveArchive = true;
    } else {
      line.names.push_back(word);
    }
  }
  if (!haveCommand)
    error = kNoCommand;
  else if (!haveArchive && line.command != 's')
    error = kNoArchive;
  if (!error.empty()) return std::nullopt;
  return line;
}

}  // namespace

int RunLharc(Call& call) {
  std::string error;
  std::optional<Line> line = ReadLine(call, error);
  if (!line) return Fail(call, error);
  if (line->command == 's') return CannotBeDoneHere(call, kSelfExtracting);
  for (char letter : line->switches) {
    if (FindSwitch(letter)->commands.find(line->command) == std::string_view::npos)
      Say(call, "/" + std::string(1, letter) + std::string(kPassedOver) + std::string(1, line->command) +
                    std::string(kPassedOverEnd));
  }
  // A file that may not grow further (a size limit) is a full disk to our writer: the write fails
  // and says so, rather than the process ending half way.
  signal(SIGXFSZ, SIG_IGN);
  switch (line->command) {
    case 'a':
    case 'f':
    case 'u':
    case 'm':
      return lharc::Compress(call, *line);
    case 'd':
      return lharc::Delete(call, *line);
    case 'x':
      return lharc::Extract(call, *line);
    case 't':
      return lharc::Test(call, *line);
    default:
      return lharc::Print(call, *line);
  }
}

}  // namespace pl::standin
