#include "windows/decorations.h"

#include <algorithm>
#include <cstdio>

#include "core/colours.h"
#include "core/text_format.h"
#include "windows/display.h"

namespace pl {
namespace {

constexpr uint8_t kFrameLine = 0xCD;  // the horizontal line of the file windows' frames
constexpr uint8_t kFrameSide = 0xB3;
constexpr uint8_t kBlock = 0xDB;
constexpr uint8_t kPlain = 0x07;
constexpr uint8_t kArrowAttr = 0x0E;
constexpr size_t kSpeedSearchWidth = 12;

constexpr std::string_view kWeekdays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                          "Thursday", "Friday", "Saturday"};
// The longest clock line ("hh:mmx Wednesday mm-dd-yy"): a shorter one is padded so that no letter of
// a longer weekday stays behind.
constexpr size_t kClockWidth = 25;
// How long after a minute begins the clock line is drawn again (so that it is surely the new one).
constexpr int kClockMargin = 20;

// The cursor index at column 36 (LEFT) or 76 (RIGHT), over the whole room its field has (LEFT
// 36..41, RIGHT 75..80), so that "  9" leaves nothing of "5,000". A RIGHT index too long for the
// five columns to the screen's edge starts one column earlier.
void DrawCursorIndex(Session& s, Side side, int cursor) {
  std::string text = FormatNumber(cursor, 3);
  if (side == Side::Left) {
    s.platform.screen.FastWrite(PadRight(text, 6), s.rowsPerWindow + 5, 36, kPlain);
    return;
  }
  text = text.size() > 5 ? text : " " + text;
  s.platform.screen.FastWrite(PadRight(text, 6), s.rowsPerWindow + 5, 75, kPlain);
}

std::string RowTextAt(const Session& s, const DirWindow& w, int index) {
  if (w.Count() == 0) return std::string(kNoFilesRow);
  return FormatEntryRow(s, w.list, std::clamp(index, 1, w.Count()));
}

void DrawCurrentRow(Session& s, uint8_t attr) {
  DirWindow& w = s.Current();
  if (w.Count() == 0) {
    DrawRowText(s, w.side(), 1, kNoFilesRow, attr);
    return;
  }
  DrawRowText(s, w.side(), s.win.cursorRow, FormatEntryRow(s, w.list, s.win.cursor), attr);
  if (w.side() == Side::Left) DrawTagMark(s, s.win.cursorRow, s.win.cursor);
}

}  // namespace

void ShowPageIndicator(Session& s) {
  Screen& screen = s.platform.screen;
  int page = (s.win.cursor - 1) / s.rowsPerWindow + 1;
  std::string text = " Page " + std::to_string(page) + " ";
  int row = s.rowsPerWindow + 4;
  auto write = [&](int col, uint8_t attr) {
    screen.FastWrite(text, row, col, attr);
    // A shorter number than before must not leave a gap in the frame line.
    screen.Put(row, col + static_cast<int>(text.size()), {kFrameLine, attr});
  };
  bool left = s.win.active == Side::Left;
  if (left) write(16, s.Colour(colour::kLeftFrame));
  if (!left || page == 1) write(56, s.Colour(colour::kRightFrame));
}

void ShowWindowDecorations(Session& s) {
  Screen& screen = s.platform.screen;
  DirWindow& w = s.Current();
  int r = s.rowsPerWindow;
  int c = w.side() == Side::Left ? 35 : 75;
  int count = w.Count();
  int cursor = s.win.cursor;
  DrawCursorIndex(s, w.side(), cursor);
  screen.Put(3, c - 34, cursor > r ? Cell{0x18, kArrowAttr} : Cell{' ', kPlain});
  screen.Put(r + 4, c - 34, cursor + r <= count ? Cell{0x19, kArrowAttr} : Cell{' ', kPlain});
  // The speed-search text on the bottom frame line, from window column 2.
  Rect f = WindowFrame(s, w.side());
  uint8_t frame = s.Colour(w.FrameColour());
  const std::string& buffer = s.loop.speedSearch;
  std::string text;
  if (!buffer.empty()) {
    text = " " + buffer + " ";
    screen.FastWrite(text, f.y2, f.x1 + 2, static_cast<uint8_t>((frame & 0xF0) | 0x0E));
  }
  // Frame line where the text is not (all of it with an empty buffer), so a shorter text leaves no
  // trace of a longer one.
  for (size_t i = text.size(); i < kSpeedSearchWidth; ++i)
    screen.Put(f.y2, f.x1 + 2 + static_cast<int>(i), {kFrameLine, frame});
}

void ClearWindowDecorations(Session& s, Side side) {
  Screen& screen = s.platform.screen;
  int r = s.rowsPerWindow;
  int arrows = side == Side::Left ? 1 : 41;
  screen.Put(3, arrows, {' ', kPlain});
  screen.Put(r + 4, arrows, {' ', kPlain});
  screen.FastWrite(std::string(6, ' '), r + 5, side == Side::Left ? 36 : 75, kPlain);
}

void DrawCursorBar(Session& s) {
  DrawCurrentRow(s, s.Colour(s.Current().CursorColour()));
}

void DrawCursorRowNormal(Session& s) {
  DrawCurrentRow(s, s.Colour(colour::kCurrentText));
}

void MarkInactiveRow(Session& s) {
  DirWindow& w = s.Window(Other(s.win.active));
  std::string text = RowTextAt(s, w, w.rememberedCursor);
  // A row that is one longer than the window (a three-digit year in the LEFT window) loses its last
  // block with its last character: the row's text is never shortened for the mark.
  text.front() = static_cast<char>(kBlock);
  text.back() = static_cast<char>(kBlock);
  DrawRowText(s, w.side(), std::clamp(w.rememberedRow, 1, s.rowsPerWindow), text,
              s.Colour(w.InactiveColour()));
}

std::string FormatClockTime(int hour, int minute) {
  char suffix = hour < 12 ? 'a' : 'p';
  if (hour > 12) hour -= 12;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d%c", hour, minute, suffix);
  return buf;
}

void ShowFileTime(Session& s, int index) {
  Screen& screen = s.platform.screen;
  int r = s.rowsPerWindow;
  DirWindow& w = s.Current();
  std::string time(6, ' ');  // an empty window has no file time
  if (index >= 1 && index <= w.Count()) {
    uint16_t t = w.list[static_cast<size_t>(index - 1)].time;
    time = FormatClockTime(t >> 11, (t >> 5) & 0x3F);
  }
  screen.FastWrite("File Time    =     " + time, r + 9, 3, kPlain);
  ShowClockLine(s);
}

void ShowClockLine(Session& s) {
  LocalTime now = s.platform.clock.Now();
  char date[16];
  std::snprintf(date, sizeof date, "%02d-%02d-%02d", now.month, now.day, now.year % 100);
  std::string clock =
      FormatClockTime(now.hour, now.minute) + " " + std::string(kWeekdays[now.weekday % 7]) + " " + date;
  s.platform.screen.FastWrite(PadRight(clock, kClockWidth), s.rowsPerWindow + 10, 3, kPlain);
}

int ScreenLinesWanted(const Session& s) {
  int lines = s.platform.keyboard.TerminalLines();
  int rows = s.platform.screen.Rows();
  if (lines < 24 || rows > 25) return 0;
  int want = lines >= 25 ? 25 : 24;
  return want == rows ? 0 : want;
}

std::optional<KeyCode> ReadKeyShowingClock(Session& s) {
  for (;;) {
    // Wake just after the next minute begins, not before: the clock line then shows it.
    LocalTime now = s.platform.clock.Now();
    int untilNextMinute = (60 - std::clamp(now.second, 0, 59)) * 1000 - std::clamp(now.millisecond, 0, 999);
    if (auto k = s.platform.keyboard.ReadKeyWithin(untilNextMinute + kClockMargin)) return *k;
    if (ScreenLinesWanted(s) != 0) return std::nullopt;
    ShowClockLine(s);
  }
}

void ScrollWindowText(Session& s, int lines) {
  Screen& screen = s.platform.screen;
  DirWindow& w = s.Current();
  Rect f = WindowFrame(s, w.side());
  Rect rows{f.x1 + 1, f.y1 + 1, f.x2, f.y2 - 1};
  screen.SetTextAttr(s.Colour(w.TextColour()));
  screen.ScrollRect(rows, lines);
  // The freed row gets its frame column back; the next row text may cover it again.
  int freed = lines > 0 ? rows.y2 : rows.y1;
  screen.Put(freed, f.x2, {kFrameSide, s.Colour(w.FrameColour())});
}

}  // namespace pl
