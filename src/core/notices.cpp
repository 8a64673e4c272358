#include "core/notices.h"

#include "core/dialog_frame.h"
#include "core/text_format.h"
#include "platform/ui/frames.h"

namespace pl {
namespace {

constexpr std::string_view kAnyKeyContinues = "Any key continues....";

std::vector<std::string> LimitCutLines(const Session& s, ListLimit which) {
  if (which == ListLimit::Files) {
    return {"Only the first " + FormatNumber(s.fileLimit, 0) + " files are listed here:",
            "the File Limit. To raise it: press /, then", "Config, File Limit, and start Pelicrate again."};
  }
  return {"Only the first " + FormatNumber(s.archiveLimit, 0) + " members are read here:",
          "the aRchive file limit. To raise it: press /,", "then Config, aRchive file limit, and start",
          "Pelicrate again to see them all."};
}

// True the first time `place` is cut in a row (and remembers it).
bool FirstCutOf(Session& s, ListLimit which, std::string_view place) {
  std::string& last = which == ListLimit::Files ? s.notices.filesCutAt : s.notices.membersCutAt;
  if (last == place) return false;
  last = place;
  return true;
}

}  // namespace

void TellLimitCut(Session& s, ListLimit which, std::string_view place) {
  if (FirstCutOf(s, which, place)) ShowNotice(s, LimitCutLines(s, which));
}

void QueueLimitCut(Session& s, ListLimit which, std::string_view place) {
  if (FirstCutOf(s, which, place)) QueueNotice(s, LimitCutLines(s, which));
}

void ShowNotice(Session& s, const std::vector<std::string>& lines) {
  Screen& screen = s.platform.screen;
  uint8_t text = s.Colour(colour::kDialogText);
  // As the " Information " box, as tall as its lines need: they, a blank line and the key line.
  int bottom = 7 + static_cast<int>(lines.size()) + 4;
  FramedWindow box(screen, DialogFrame(s, {15, 7, 65, bottom}, " Information "));
  if (!box.Open()) return;
  int row = 2;
  for (const std::string& line : lines) screen.FastWriteWindow(line, row++, 2, text);
  screen.FastWriteWindow(kAnyKeyContinues, row + 1, 2, text);
  s.platform.keyboard.ReadKey();
}

void QueueNotice(Session& s, std::vector<std::string> lines) {
  s.notices.queued.push_back(std::move(lines));
}

void ShowQueuedNotices(Session& s) {
  // Taken first: a notice shown may lead to another being queued.
  auto queued = std::move(s.notices.queued);
  s.notices.queued.clear();
  for (const auto& lines : queued) ShowNotice(s, lines);
}

}  // namespace pl
