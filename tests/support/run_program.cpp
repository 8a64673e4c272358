/*
 * Runs the program on the host's session and turns the exception that stops it into a result: its
 * exit code, or "not ended" when the keys ran out.
 */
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
    return {false, 0};
  }
}

}  // namespace pl::test
