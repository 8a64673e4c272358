// plcmd's line parser on any bytes: it never fails, and what it gives back holds together. Words
// and file names hold no separator, the parameter text splits into the arguments again, and the
// line rebuilt from the parts parses into the same parts.
#include <cstdint>
#include <cstdlib>

#include "platform/dos/posix_exec.h"
#include "plcmd/command_line.h"

namespace {

using pl::plcmd::CommandLine;
using pl::plcmd::RedirectKind;

// None of these may be left inside a parsed word or target. NUL counts too, since the input is any
// bytes.
bool Special(char c) {
  return c == ' ' || c == '\t' || c == '|' || c == '<' || c == '>' || c == '\r' || c == '\n' || c == '\0';
}

void Check(bool ok) {
  if (!ok) std::abort();
}

// Every word and target gets a blank after it, so neighbours cannot run together. Redirects follow
// all the words of their command: words a, b with an output to f, then a command c, give "a b >f
// | c ".
std::string Rebuilt(const CommandLine& line) {
  std::string out;
  for (size_t i = 0; i < line.pipeline.size(); ++i) {
    const auto& c = line.pipeline[i];
    if (i) out += " | ";
    for (const auto& w : c.words) out += w + " ";
    for (const auto& r : c.redirects)
      out += (r.kind == RedirectKind::Input    ? "<"
              : r.kind == RedirectKind::Output ? ">"
                                               : ">>") +
             r.target + " ";
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  CommandLine line = pl::plcmd::ParseCommandLine(text);
  // A refused line has no commands, so it is rebuilt as an empty text, which must then parse
  // without error.
  Check(!line.syntaxError || line.pipeline.empty());
  for (const auto& c : line.pipeline) {
    // The first word must exist before the tail check below may start at begin() + 1.
    Check(!c.words.empty());
    for (const auto& w : c.words) {
      Check(!w.empty());
      for (char ch : w) Check(!Special(ch));
    }
    for (const auto& r : c.redirects) {
      Check(!r.target.empty());
      for (char ch : r.target) Check(!Special(ch));
    }
    // The tail holds what follows the command's first word: for words a, b, c it must split into
    // b, c.
    Check(pl::SplitParameters(c.tail) == std::vector<std::string>(c.words.begin() + 1, c.words.end()));
  }
  CommandLine again = pl::plcmd::ParseCommandLine(Rebuilt(line));
  Check(again.syntaxError == false);
  // Sizes are compared before elements, here and for the redirects, so the indexing below stays in
  // range.
  Check(again.pipeline.size() == line.pipeline.size());
  for (size_t i = 0; i < line.pipeline.size(); ++i) {
    Check(again.pipeline[i].words == line.pipeline[i].words);
    Check(again.pipeline[i].redirects.size() == line.pipeline[i].redirects.size());
    for (size_t j = 0; j < line.pipeline[i].redirects.size(); ++j) {
      Check(again.pipeline[i].redirects[j].kind == line.pipeline[i].redirects[j].kind);
      Check(again.pipeline[i].redirects[j].target == line.pipeline[i].redirects[j].target);
    }
  }
  // What is returned must be an ending of the text itself; an empty view passes.
  std::string_view after = pl::plcmd::LineAfterSwitch(text);
  Check(text.ends_with(after));
  return 0;
}
