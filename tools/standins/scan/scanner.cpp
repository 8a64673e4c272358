// SCAN: the virus scanner on its directory (the current one when it names none), through ClamAV's
// clamscan when it is installed. Switches of the DOS scanner mean nothing here and are passed over.
#include "standins/shared/standin.h"

namespace pl::standin {
namespace {

constexpr std::string_view kNoScanner =
    "no virus scanner is installed (the Linux tool clamscan was not found); nothing was scanned.";
constexpr std::string_view kCannotFind = "cannot find ";

}  // namespace

int RunScanner(Call& call) {
  std::vector<std::string> dirs;
  for (const auto& word : call.words) {
    if (word[0] == '/') continue;
    auto host = HostPathOf(call, word);
    if (!host) return Fail(call, std::string(kCannotFind) + CleanDosPath(word));
    dirs.push_back(*host);
  }
  if (dirs.empty()) dirs.push_back(".");
  auto clamscan = FindTool("clamscan");
  if (!clamscan) {
    Say(call, kNoScanner);
    return 1;
  }
  BackendRun run;
  run.program = *clamscan;
  run.args = {"-r", "--"};
  run.args.insert(run.args.end(), dirs.begin(), dirs.end());
  BackendResult result = RunBackend(run);
  if (!result.error.empty()) Say(call, result.error);
  return result.started ? result.status : 1;
}

}  // namespace pl::standin
