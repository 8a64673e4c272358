// A DOS command line taken apart as COMMAND.COM does it: words between blanks, the redirections
// `<` `>` `>>` with their file names (written with or without blanks), and `|` joining programs
// into a pipeline. Nothing else is special: `;`, `&`, `$`, quotes and backquotes are ordinary
// characters of a word. The line ends at its first CR, LF or NUL.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pl::plcmd {

enum class RedirectKind { Input, Output, Append };

struct Redirect {
  RedirectKind kind;
  std::string target;  // the file name as written (a DOS path, or a device such as NUL)
};

struct Command {
  std::vector<std::string> words;  // the program name first, then its arguments, as written
  // The text after the program name with the redirections cut out, blanks kept as typed: the DOS
  // parameter text the program receives.
  std::string tail;
  std::vector<Redirect> redirects;  // in line order; the last of each direction holds
};

struct CommandLine {
  std::vector<Command> pipeline;  // empty for a blank line
  // A pipe with no program on one of its sides, or a redirection without a file name.
  bool syntaxError = false;
};

CommandLine ParseCommandLine(std::string_view line);

// The command line in plcmd's own parameter text: what follows "/C" (any case), or the whole text
// when it does not begin with that switch.
std::string_view LineAfterSwitch(std::string_view params);

}  // namespace pl::plcmd
