/*
 * Turns a 16-bit code into its text, shows texts in a box that one key takes away, and holds the
 * sounds, the key wait and a drive check. ShowMessage looks its code up with MessageText and
 * passes the text to ShowMessageText. CriticalErrorResult builds codes of the same layout, so its
 * results can be looked up in the same two tables.
 */
#include "core/messages.h"

#include "core/colours.h"
#include "platform/ui/frames.h"

namespace pl {
namespace {

struct WholeCode {
  uint16_t code;
  std::string_view text;
};

// The messages, as the program shows them (typos included).
constexpr WholeCode kWholeCodes[] = {
    {77, "Archive system not in DOS path!"},
    {88, "Error in accessing PLDIR.LOG"},
    {101, "Disk full!  Terminating copy!"},
    {102, "Invalid drive designator."},
    {134, "Improper date entered"},
    {199, "Insufficient RAM to continue."},
    {200, "No copy/move within same directory."},
    {201, "Cannot remove this directory."},
    {202, "Unable to create directory."},
    {203, "Error in renaming subdirectory."},
};

// The low byte of the code plays no part here: 0x0D00 and 0x0D05 both give "Disk is write
// protected."
struct HighCode {
  uint8_t high;
  std::string_view text;
};

constexpr HighCode kHighCodes[] = {
    {0x01, "Invalid drive number."},
    {0x02, "Drive not ready."},
    {0x03, "Unkown command."},
    {0x04, "CRC error."},
    {0x05, "Bad request structure length."},
    {0x06, "Seek error."},
    {0x07, "Disk format unrecognized."},
    {0x08, "Sector not found."},
    {0x09, "Printer error."},
    {0x0A, "Write error."},
    {0x0B, "Read error."},
    {0x0C, "General failure."},
    {0x0D, "Disk is write protected."},
    {0x1D, "Incompatible UnArchive system."},
    {0x98, "Unable to locate PL44 program file."},
    {0x99, "Cannot create temporary response file."},
};

constexpr std::string_view kUndeterminedText = "Undetermined error.";

}  // namespace

std::string_view MessageText(uint16_t code) {
  // Every code in this table is below 256, so its high byte is 0, which no row of kHighCodes has:
  // a code never matches both.
  for (const auto& w : kWholeCodes)
    if (w.code == code) return w.text;
  for (const auto& h : kHighCodes)
    if (h.high == code >> 8) return h.text;
  return kUndeterminedText;
}

void ShowMessageText(Session& s, std::string_view text) {
  Screen& screen = s.platform.screen;
  uint8_t a = s.Colour(colour::kMessageBox);
  FramedWindow box(screen, {{20, 4, 60, 12}, kMixedFrame, a, a, a, " Critical Error "});
  box.Open();
  screen.SetCursor(CursorShape::Hidden);
  Alarm(s);
  screen.FastWriteWindow("Encountered critical error!", 2, 2, a);
  screen.FastWriteWindow(text, 4, 2, a);
  s.platform.keyboard.ReadKey();
  box.Close();
}

void ShowMessage(Session& s, uint16_t code) {
  ShowMessageText(s, MessageText(code));
}

void Beep(Session& s) {
  s.platform.sound.Play({{800, 50}, {1200, 50}});
}

void Alarm(Session& s) {
  s.platform.sound.Play({{400, 300}, {800, 300}});
}

void WaitKey(Session& s, bool alarm) {
  if (alarm) Alarm(s);
  s.platform.keyboard.ReadKey();
}

uint16_t CriticalErrorResult(Session& s, uint8_t ioResult) {
  // A critical error of 13 with an I/O result of 5 gives 0x0D05.
  return static_cast<uint16_t>(s.platform.dos.TakeCriticalError() << 8 | ioResult);
}

bool DriveExists(Session& s, int drive) {
  Dos& dos = s.platform.dos;
  // The test itself changes the current drive, so the old one is noted first and selected again on
  // either outcome, after the comparison.
  int previous = dos.CurrentDrive();
  dos.SetCurrentDrive(drive);
  bool exists = dos.CurrentDrive() == drive;
  dos.SetCurrentDrive(previous);
  return exists;
}

}  // namespace pl
