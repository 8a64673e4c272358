#include "config/information_box.h"

#include "core/colours.h"
#include "core/dialog_frame.h"
#include "core/messages.h"

namespace pl {
namespace {

constexpr Rect kInformationWindow{15, 7, 65, 13};
constexpr std::string_view kNewerText = "No files found that are newer.";
constexpr std::string_view kAnyKeyText = "Any key continues....";

}  // namespace

void InformationBox(Session& s, int kind) {
  // Only the newer-files tagging has a box of its own.
  if (kind != 3) return;
  Screen& screen = s.platform.screen;
  FramedWindow window(screen, DialogFrame(s, kInformationWindow, " Information "));
  if (!window.Open()) return;
  const uint8_t text = s.Colour(colour::kDialogText);
  screen.FastWriteWindow(kNewerText, 2, 2, text);
  screen.FastWriteWindow(kAnyKeyText, 4, 2, text);
  WaitKey(s, false);
  window.Close();
}

}  // namespace pl
