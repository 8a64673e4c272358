// Saves a member limit into a program file as the save dialog's choice [A] does, for the end-to-end
// tests of large archives: set_archive_limit <DOS path of the program file> <limit>. The drive table
// comes from PL44_DRIVES.
#include <cstdio>
#include <cstdlib>

#include "config/settings_file.h"
#include "support/fakes.h"

int main(int argc, char** argv) {
  const long limit = argc == 3 ? std::strtol(argv[2], nullptr, 10) : 0;
  if (limit < 1 || limit > 65535) {
    std::fprintf(stderr, "usage: set_archive_limit PROGRAMFILE LIMIT (1 to 65535)\n");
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
  session.config.Set(pl::cfg::kArchiveLimit, static_cast<uint16_t>(limit));
  keyboard.Push(pl::key::kEnter);  // for a message box, should one come
  return pl::SaveToProgramFile(session) == pl::SettingsResult::Done ? 0 : 1;
}
