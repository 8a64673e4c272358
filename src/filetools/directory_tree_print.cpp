// The tree printout (Ctrl-P in the chooser): every directory in tree order with its branch marks.
#include <cstdio>
#include <string>

#include "catalogue/listing_printer.h"
#include "core/colours.h"
#include "core/messages.h"
#include "filetools/directory_tree.h"

namespace pl {
namespace {

constexpr const char* kNotReady = "  Ooops!  Printer not ready....";
constexpr const char* kPrinting = "  Printing directory tree structure";
constexpr const char* kPrinted = "  Tree struction printed, press any key";

std::string Printout(Session& s, char letter) {
  LocalTime now = s.platform.clock.Now();
  char date[16];
  std::snprintf(date, sizeof date, "%02d-%02d-%02d", now.month, now.day, now.year % 100);
  std::string out =
      std::string("  Tree structure for drive ") + letter + " - Printed " + date + " from Pelicrate.\r\n\r\n";
  out += "\xD5\xCD\xCD\xCD\xCDROOT\r\n";
  const DirectoryTree& tree = s.tree.table;
  for (int node : tree.TreeOrder()) out += tree.BranchMarks(node) + tree.Node(node).name + "\r\n";
  out += '\x0C';
  return out;
}

// Not ready: said in the chooser's window, with a beep where beeps are wanted.
void NotReady(Session& s, int row) {
  if (s.config.Get(cfg::kBeeps)) Beep(s);
  s.platform.screen.FastWriteWindow(kNotReady, row, 2, s.Colour(colour::kDialogText));
}

}  // namespace

void PrintTree(Session& s, char driveLetter) {
  Screen& screen = s.platform.screen;
  Printer& printer = s.platform.printer;
  uint8_t attr = s.Colour(colour::kDialogText);
  screen.ClrScr();
  if (!PrinterReady(s)) {
    NotReady(s, 4);
  } else {
    screen.FastWriteWindow(kPrinting, 4, 2, attr);
    // A printer that fails on the way is not reported as done.
    if (printer.Print(Printout(s, driveLetter)))
      screen.FastWriteWindow(kPrinted, 6, 2, attr);
    else
      NotReady(s, 6);
  }
  WaitKey(s, false);
}

}  // namespace pl
