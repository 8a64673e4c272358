// The pl44 program: builds the real platform (the terminal, DOS over POSIX, program execution, the
// printer, the clock) and runs Pelicrate on it. The terminal is given back before the process ends.
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formats/self_extraction.h"
#include "core/program_exit.h"
#include "core/session.h"
#include "platform/dos/posix_exec.h"
#include "platform/dos/posix_printer.h"
#include "platform/term/real_clock.h"
#include "platform/term/terminal.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  pl::Screen screen;
  std::unique_ptr<pl::Terminal> terminal;
  std::unique_ptr<pl::Dos> dos;
  // Both are refused before the screen is touched: a drive table that cannot be used (exit status
  // 2, as for a bad argument), a terminal that cannot show the full screen.
  try {
    dos = pl::MakePosixDos();
  } catch (const pl::DriveTableError& e) {
    std::fprintf(stderr, "pl44: %s\n", e.what());
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pl44: %s\n", e.what());
    return 1;
  }
  try {
    terminal = std::make_unique<pl::Terminal>(screen);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pl44: %s\n", e.what());
    return 1;
  }
  // A DOS program that holds an archive we know is unpacked by its family's stand-in.
  pl::PosixExecOptions execOptions;
  execOptions.findSelfExtraction = [&d = *dos](const std::string& host, std::string_view params) {
    return pl::FindSelfExtraction(d, host, params);
  };
  auto exec = pl::MakePosixExec(*dos, std::move(execOptions));
  auto printer = pl::MakePosixPrinter();
  pl::RealClock clock;
  pl::Platform platform{screen, *terminal, *dos, *exec, *terminal, *printer, *terminal, clock, terminal->Display()};
  pl::Session session(platform);
  int code = 0;
  try {
    pl::RunPelicrate(session, args);
  } catch (const pl::ProgramExit& e) {
    code = e.code;
  } catch (const pl::InputClosed&) {
    code = 0;
  }
  terminal.reset();
  return code;
}
