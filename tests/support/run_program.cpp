#include "support/run_program.h"

#include "core/program_exit.h"
#include "shell/startup.h"

namespace pl::test {

RunResult RunProgram(TestHost& host, const std::vector<std::string>& args) {
  try {
    RunPelicrate(host.session, args);
  } catch (const ProgramExit& e) {
    return {true, e.code};
  } catch (const KeysExhausted&) {
    // The screen where the program waits, with its dialogs.
    if (host.keyboard.screenAtStop) host.screen.RestoreAll(*host.keyboard.screenAtStop);
    return {false, 0};
  }
}

}  // namespace pl::test
