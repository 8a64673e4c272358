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

std::string WithControlsShown(std::string_view text) {
  std::string out;
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7F) {
      out += '^';
      out += static_cast<char>(c == 0x7F ? '?' : c + '@');
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Each message is one line: a name that holds a line end or an Esc can neither break it nor make
// lines of its own.
void Say(const Call& call, std::string_view text) {
  tools::WriteAll(2, call.name + ": " + WithControlsShown(text) + "\n");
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
