/*
 * Splits a DOS command line into a pipeline of programs without running or opening anything.
 * ParseCommandLine cuts the line at its end character, splits it at the pipes, and hands each part
 * to ParseCommand, which lifts out the redirections before looking for words. An error anywhere
 * empties the whole pipeline, so a caller never gets half a line to run.
 */
#include "plcmd/command_line.h"

namespace pl::plcmd {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

bool EndsTarget(char c) {
  return IsBlank(c) || c == '<' || c == '>' || c == '|';
}

// One program of the pipeline: its text with the redirections taken out, then split into words.
bool ParseCommand(std::string_view text, Command& out) {
  std::string clean;
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c != '<' && c != '>') {
      clean += c;
      ++i;
      continue;
    }
    RedirectKind kind = RedirectKind::Input;
    ++i;
    if (c == '>') {
      kind = RedirectKind::Output;
      if (i < text.size() && text[i] == '>') {
        kind = RedirectKind::Append;
        ++i;
      }
    }
    while (i < text.size() && IsBlank(text[i])) ++i;
    size_t start = i;
    while (i < text.size() && !EndsTarget(text[i])) ++i;
    // No name follows, as in "A >" or "A >>>B", where the third '>' ends the target before it
    // starts.
    if (i == start) return false;
    out.redirects.push_back({kind, std::string(text.substr(start, i - start))});
  }
  size_t programEnd = std::string::npos;
  size_t j = 0;
  while (j < clean.size()) {
    while (j < clean.size() && IsBlank(clean[j])) ++j;
    size_t start = j;
    while (j < clean.size() && !IsBlank(clean[j])) ++j;
    if (j == start) break;
    out.words.emplace_back(clean.substr(start, j - start));
    if (programEnd == std::string::npos) programEnd = j;
  }
  // "SORT <IN >OUT /R" leaves "SORT", three blanks and "/R"; the tail is the three blanks and
  // "/R".
  if (programEnd != std::string::npos) out.tail = clean.substr(programEnd);
  return true;
}

}  // namespace

CommandLine ParseCommandLine(std::string_view line) {
  CommandLine out;
  // The length is given because the NUL in the set would otherwise end it after two characters.
  size_t end = line.find_first_of(std::string_view("\r\n\0", 3));
  if (end != std::string_view::npos) line = line.substr(0, end);
  std::vector<std::string_view> parts;
  while (true) {
    size_t bar = line.find('|');
    // Empty parts are kept, so "A|" yields a second, empty part that is reported as an error
    // below.
    parts.push_back(line.substr(0, bar));
    if (bar == std::string_view::npos) break;
    line.remove_prefix(bar + 1);
  }
  for (std::string_view part : parts) {
    Command command;
    if (!ParseCommand(part, command)) {
      out.pipeline.clear();
      out.syntaxError = true;
      return out;
    }
    if (command.words.empty()) {
      // A blank line is no command; a pipe or a redirection needs a program.
      if (parts.size() == 1 && command.redirects.empty()) return out;
      out.pipeline.clear();
      out.syntaxError = true;
      return out;
    }
    out.pipeline.push_back(std::move(command));
  }
  return out;
}

// The result is a view into `params`, whose text must outlive it. "/C DIR" gives " DIR" with its
// blank; without the switch the leading blanks stay too.
std::string_view LineAfterSwitch(std::string_view params) {
  size_t i = 0;
  while (i < params.size() && IsBlank(params[i])) ++i;
  std::string_view rest = params.substr(i);
  if (rest.size() >= 2 && rest[0] == '/' && (rest[1] == 'C' || rest[1] == 'c')) return rest.substr(2);
  return params;
}

}  // namespace pl::plcmd
