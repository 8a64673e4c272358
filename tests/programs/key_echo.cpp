// Shows the keys the terminal layer reads: each key's BIOS code and name (and the pointer for mouse
// codes), newest first. Alt-X twice in a row ends it. The terminal tests run it inside tmux.
#include <cstdio>
#include <deque>
#include <exception>
#include <string>

#include "platform/term/terminal.h"
#include "platform/ui/frames.h"

// Draws a title, a line about the display and a framed list, then reads keys without end and
// redraws the list after each one. Two Alt-X in a row leave the loop, and a closed terminal leaves
// it by an exception; both end with 0.
int main() {
  try {
    pl::Screen screen;
    pl::Terminal terminal(screen);
    screen.SetCursor(pl::CursorShape::Hidden);
    screen.ClrScr();
    screen.FillChar(1, 1, 80, ' ', 0x1F);
    screen.FastWrite(" Key echo: press keys. Alt-X twice in a row ends.", 1, 1, 0x1F);
    pl::DisplayInfo d = terminal.Display();
    char info[100];
    std::snprintf(info, sizeof info, " mouse %s, display type %d, %d x %d",
                  terminal.MousePresent() ? "on" : "off", d.type, terminal.Columns(), terminal.Lines());
    screen.FastWrite(info, 2, 1, 0x07);
    pl::FramedWindow list(screen, {{2, 4, 60, 24}, pl::kSingleFrame, 0x07, 0x0B, 0x0E, " Last keys "});
    list.Open();

    std::deque<std::string> lines;
    int count = 0;
    pl::KeyCode previous = 0;
    for (;;) {
      pl::KeyCode k = terminal.ReadKey();
      char line[80];
      std::snprintf(line, sizeof line, "#%d %04Xh %s", ++count, k, pl::KeyName(k).c_str());
      std::string text = line;
      if (k >= 0xE900 && k <= 0xEFFF) {
        pl::MousePosition at = terminal.LastMousePosition();
        text += " at " + std::to_string(at.col) + "," + std::to_string(at.row);
      }
      lines.push_front(text);
      // The frame takes rows 4 and 24 of the window, which leaves rows 5 to 23, so 19 lines fit.
      if (lines.size() > 19) lines.pop_back();
      list.Clear();
      for (size_t i = 0; i < lines.size(); ++i)
        screen.FastWriteWindow(lines[i], static_cast<int>(i) + 1, 2, i == 0 ? 0x0F : 0x07);
      // Tested after drawing, so the last Alt-X is shown too; another key in between starts the
      // pair afresh.
      if (k == pl::key::kAltX && previous == pl::key::kAltX) break;
      previous = k;
    }
  } catch (const pl::TerminalClosed&) {
    return 0;
  } catch (const std::exception& e) {
    // Screen and terminal are already destroyed when a handler runs, so the message comes after
    // their clean-up.
    std::fprintf(stderr, "key_echo: %s\n", e.what());
    return 1;
  }
  return 0;
}
