// LIST and QEDIT: the user's pager ($PAGER, else less) and editor ($EDITOR, else vi) on the named
// files, or the pager on its standard input when LIST names none (the member view pipes into it).
// Switches (/S, /M, any other) mean nothing here and are passed over.
#include <unistd.h>

#include <cstdlib>

#include "platform/dos/posix_exec.h"
#include "standins/shared/standin.h"

namespace pl::standin {
namespace {

constexpr std::string_view kFileNotFound = ": file not found.";
constexpr std::string_view kCannotFind = "cannot find ";

}  // namespace

int RunLister(Call& call) {
  bool edit = SameText(call.name, "QEDIT");
  // The variable may carry arguments ("less -R"); it is split at blanks, never given to a shell.
  const char* setting = std::getenv(edit ? "EDITOR" : "PAGER");
  std::vector<std::string> command = SplitParameters(setting ? setting : "");
  if (command.empty()) command = {edit ? "vi" : "less"};
  auto program = RequireTool(call, command[0]);
  if (!program) return 1;

  std::vector<std::string> files;
  for (const auto& word : call.words) {
    if (word[0] == '/') continue;
    auto host = HostPathOf(call, word);
    if (!host) return Fail(call, std::string(kCannotFind) + CleanDosPath(word));
    if (!edit && access(host->c_str(), F_OK) != 0) {
      Say(call, CleanDosPath(word) + std::string(kFileNotFound));
      return 1;
    }
    files.push_back(*host);
  }
  BackendRun run;
  run.program = *program;
  run.args.assign(command.begin() + 1, command.end());
  if (!files.empty()) {
    run.args.push_back("--");
    run.args.insert(run.args.end(), files.begin(), files.end());
  }
  run.userTerminal = true;
  run.timeLimitSeconds = 0;
  BackendResult result = RunBackend(run);
  if (!result.started) return Fail(call, result.error);
  return result.status;
}

}  // namespace pl::standin
