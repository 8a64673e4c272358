/*
 * Finds the line for a kind in a small table and holds it in a framed box until a key arrives; an
 * unknown kind, or a box that does not open, returns before any key is read.
 */
#include "config/information_box.h"

#include <string_view>

#include "core/colours.h"
#include "core/dialog_frame.h"
#include "platform/ui/frames.h"

namespace pl {
namespace {

struct InformationText {
  int kind;
  std::string_view text;
};

constexpr InformationText kTexts[] = {
    {kNewerFilesInformation, "No files found that are newer."},
};

}  // namespace

void InformationBox(Session& s, int kind) {
  std::string_view text;
  // The search runs on after a match, so of two rows with the same kind the later one would be
  // shown.
  for (const auto& t : kTexts)
    if (t.kind == kind) text = t.text;
  if (text.empty()) return;
  Screen& screen = s.platform.screen;
  FramedWindow box(screen, DialogFrame(s, {15, 7, 65, 13}, " Information "));
  if (!box.Open()) return;
  screen.SetCursor(CursorShape::Hidden);
  uint8_t attr = s.Colour(colour::kDialogText);
  screen.FastWriteWindow(text, 2, 2, attr);
  screen.FastWriteWindow("Any key continues....", 4, 2, attr);
  s.platform.keyboard.ReadKey();
  box.Close();
}

}  // namespace pl
