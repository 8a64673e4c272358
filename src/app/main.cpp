// The pl44 program. Until start-up and the command loop arrive it shows that the terminal works:
// one framed window with a line of text, Alt-X to leave, the terminal given back as it was.
#include <cstdio>
#include <exception>

#include "platform/term/terminal.h"
#include "platform/ui/frames.h"

int main() {
  try {
    pl::Screen screen;
    pl::Terminal terminal(screen);
    screen.SetCursor(pl::CursorShape::Hidden);
    screen.ClrScr();
    pl::FramedWindow window(screen, {{20, 9, 60, 15}, pl::kDoubleFrame, 0x1F, 0x1E, 0x1E, " Pelicrate "});
    window.Open();
    screen.FastWriteWindow("The terminal is ready.", 2, 3, 0x1E);
    screen.FastWriteWindow("Alt-X to quit", 4, 3, 0x1B);
    while (terminal.ReadKey() != pl::key::kAltX) {
    }
  } catch (const pl::TerminalClosed&) {
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pl44: %s\n", e.what());
    return 1;
  }
  return 0;
}
