// The lines a stand-in writes for the user. Each goes to standard error, so that it reaches the
// screen even when the output is redirected or piped into the lister.
#include "common/child_process.h"
#include "standins/shared/standin.h"

namespace pl::standin {
namespace {

constexpr std::string_view kNothingChanged = "; nothing was changed.";
constexpr std::string_view kCannotBeDone = " cannot be done on Linux";
constexpr std::string_view kToolMissing = "the Linux tool ";
constexpr std::string_view kNotInstalled = " is not installed";

}  // namespace

// Each message is one line: a control character in it (a file name may hold a line end or an Esc)
// is written as ^ and a letter, so that a name can neither break the line nor make lines of its own.
void Say(const Call& call, std::string_view text) {
  std::string line = call.name + ": ";
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7F) {
      line += '^';
      line += static_cast<char>(c == 0x7F ? '?' : c + '@');
    } else {
      line += static_cast<char>(c);
    }
  }
  tools::WriteAll(2, line + "\n");
}

int Fail(const Call& call, std::string_view what) {
  Say(call, std::string(what) + std::string(kNothingChanged));
  return 1;
}

int CannotBeDoneHere(const Call& call, std::string_view operation) {
  return Fail(call, std::string(operation) + std::string(kCannotBeDone));
}

std::optional<std::string> RequireTool(const Call& call, std::string_view tool) {
  auto found = FindTool(tool);
  if (!found) Fail(call, std::string(kToolMissing) + std::string(tool) + std::string(kNotInstalled));
  return found;
}

}  // namespace pl::standin
