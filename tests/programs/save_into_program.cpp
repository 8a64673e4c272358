// Saves settings into a program file as choice [A] of the save dialog does, for the end-to-end tests
// of a saved program file and of large archives:
//   save_into_program <DOS path of the program file> <LEFT start path> [<archive-member limit>]
// The drive table comes from PL44_DRIVES.
#include <cstdio>
#include <cstdlib>

#include "config/settings_file.h"
#include "support/fakes.h"

int main(int argc, char** argv) {
  const long limit = argc == 4 ? std::strtol(argv[3], nullptr, 10) : 0;
  if ((argc != 3 && argc != 4) || (argc == 4 && (limit < 1 || limit > 65535))) {
    std::fprintf(stderr, "usage: save_into_program PROGRAMFILE STARTPATH [ARCHIVELIMIT 1..65535]\n");
    return 2;
  }
  pl::Screen screen;
  pl::test::FakeKeyboard keyboard;
  pl::test::FakeSound sound;
  pl::test::FakeClock clock;
  pl::test::FakePrinter printer;
  pl::test::FakeDosScreen dosScreen;
  auto dos = pl::MakePosixDos();
  pl::Dos* dosPtr = dos.get();
  pl::test::FakeExec exec(dosPtr);
  pl::Platform platform{screen, keyboard, *dos, exec, dosScreen, printer, sound, clock, {}};
  pl::Session session(platform);
  session.programFilePath = argv[1];
  session.config.Set(pl::cfg::kStartPathLeft, argv[2]);
  if (limit > 0) session.config.Set(pl::cfg::kArchiveLimit, static_cast<uint16_t>(limit));
  keyboard.Push(pl::key::kEnter);  // for a message box, should one come
  return pl::SaveToProgramFile(session) == pl::SettingsResult::Done ? 0 : 1;
}
