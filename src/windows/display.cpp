#include "windows/display.h"

#include <cstdio>

#include "core/colours.h"
#include "core/text_format.h"
#include "windows/decorations.h"
#include "windows/file_lists.h"
#include "windows/status.h"
#include "windows/tagged_only_view.h"
#include "windows/tagging.h"

namespace pl {
namespace {

constexpr uint8_t kFrameSide = 0xB3;  // the vertical line of the file windows' frames

}  // namespace

std::string FormatDate(uint32_t dosDateTime) {
  unsigned date = dosDateTime >> 16;
  unsigned month = (date >> 5) & 0x0F, day = date & 0x1F, year = 1980 + (date >> 9);
  if (month < 1 || month > 12) return "00-00-00";
  char buf[16];
  // Two year digits, as a row has room for (2026 shows as 26).
  std::snprintf(buf, sizeof buf, "%02u-%02u-%02u", month, day, year % 100);
  return buf;
}

std::string FormatEntryRow(const Session& s, const std::vector<FileEntry>& list, int index) {
  const FileEntry& e = list[static_cast<size_t>(index - 1)];
  std::string row = "  ";
  for (char c : e.name) row += c ? c : ' ';
  row += ' ';
  for (char c : e.ext) row += c ? c : ' ';
  row += ' ';
  row += FormatDate(e.DateTime());
  row += ' ';
  row += FormatSize(e.size, 9);
  row += (s.config.Get(cfg::kIncludeHidden) && (e.attr & attr::kArchive)) ? '*' : ' ';
  return row;
}

int PageCount(const Session& s, int count) {
  int r = s.rowsPerWindow;
  return count / r + (count % r ? 1 : 0);
}

bool SameDirectory(const Session& s) {
  return s.left.Directory() == s.right.Directory();
}

std::string ShortenPath(std::string_view path) {
  if (path.size() <= 32) return std::string(path);
  size_t last = path.rfind('\\');
  size_t secondLast =
      (last == std::string_view::npos || last == 0) ? std::string_view::npos : path.rfind('\\', last - 1);
  if (secondLast == std::string_view::npos) return std::string(path.substr(0, 32));
  return std::string(path.substr(0, 3)) + ".." + std::string(path.substr(secondLast));
}

Rect WindowFrame(const Session& s, Side side) {
  int bottom = s.rowsPerWindow + 4;
  return side == Side::Left ? Rect{3, 3, 38, bottom} : Rect{42, 3, 78, bottom};
}

int FirstShownIndex(const Session& s) {
  return s.win.cursor - s.win.cursorRow + 1;
}

void DrawRowText(Session& s, Side side, int row, std::string_view text, uint8_t attr) {
  Rect f = WindowFrame(s, side);
  int col = f.x1 + 2;  // window column 2
  size_t room = static_cast<size_t>(f.x2 - col + 1);
  text = text.substr(0, room);
  Screen& screen = s.platform.screen;
  screen.FastWrite(text, f.y1 + row, col, attr);
  // The LEFT window is one column narrower than a row: its last column falls on the frame, which
  // shows there unless that column carries something ("*", the mark of the other window's cursor).
  if (text.size() == room && text.back() == ' ')
    screen.Put(f.y1 + row, f.x2, {kFrameSide, s.Colour(s.Window(side).FrameColour())});
}

void DrawTagMark(Session& s, int row, int index) {
  Screen& screen = s.platform.screen;
  int screenRow = 3 + row;
  if (index < 1 || index > s.left.Count()) return;
  bool tagged =
      s.win.tagArray[static_cast<size_t>(index - 1)] || s.left.list[static_cast<size_t>(index - 1)].tagMark;
  if (tagged) {
    screen.Put(screenRow, 4, {s.config.Get(cfg::kTagChar), s.Colour(colour::kTagChar)});
  } else {
    screen.Put(screenRow, 4, {' ', s.Colour(colour::kLeftText)});
  }
}

void ClearWindowRows(Session& s, Side side) {
  DirWindow& w = s.Window(side);
  Screen& screen = s.platform.screen;
  if (w.frame) {
    w.frame->Activate();
    screen.ClrScr();
  }
  // The rows may have reached the frame's right column: put its line back.
  Rect f = WindowFrame(s, side);
  uint8_t frameAttr = s.Colour(w.FrameColour());
  for (int row = f.y1 + 1; row < f.y2; ++row) screen.Put(row, f.x2, {kFrameSide, frameAttr});
}

void ShowPage(Session& s, int count, uint8_t attr) {
  WindowState& win = s.win;
  int r = s.rowsPerWindow;
  win.pageCount = PageCount(s, count);
  int first;
  if (win.cursor % r != 0) {
    win.cursorRow = win.cursor % r;
    first = win.cursor - win.cursorRow + 1;
  } else {
    win.cursorRow = r;
    first = win.cursor - r + 1;
  }
  Side side = win.active;
  DirWindow& w = s.Window(side);
  s.platform.screen.SetTextAttr(s.Colour(w.TextColour()));
  ClearWindowRows(s, side);
  for (int row = 1, index = first; row <= r && index <= count; ++row, ++index) {
    DrawRowText(s, side, row, FormatEntryRow(s, w.list, index), attr);
    if (side == Side::Left) DrawTagMark(s, row, index);
  }
}

void ShowWindow(Session& s, Side side, bool reread, bool keepTags) {
  DirWindow& w = s.Window(side);
  if (w.frame) w.frame->Activate();
  s.win.active = side;
  s.config.SetColour(colour::kCurrentText, s.Colour(w.TextColour()));
  if (reread) {
    ReadDirectory(s, side, true);
    // A fresh LEFT list is the directory itself: a tagged-only view has ended with it, and tags kept
    // by position stay only on positions that still exist.
    if (side == Side::Left) {
      DropTaggedOnlyView(s);
      KeepTagsInRange(s);
    }
  }
  int count = w.Count();
  if (count == 0) {
    s.win.cursorRow = 1;
    w.rememberedRow = 1;
    s.win.cursor = 1;
    s.win.pageCount = 0;
    ClearWindowRows(s, side);
    // The RIGHT count is shown only here and while RIGHT is current: never leave an old one.
    if (side == Side::Right) ShowStatus(s, Side::Right);
    ClearWindowDecorations(s, side);
    return;
  }
  if (side == Side::Left && !keepTags && !s.config.Get(cfg::kKeepTags)) UntagAll(s);
  if (w.rememberedCursor > count) w.rememberedCursor = count;
  if (w.rememberedCursor < 1) w.rememberedCursor = 1;
  s.win.cursor = w.rememberedCursor;
  ShowPage(s, count, s.Colour(w.TextColour()));
  w.rememberedRow = s.win.cursorRow;
  if (side == Side::Left) {
    ShowTagTotals(s);
  } else {
    ShowStatus(s, Side::Right);
  }
  // The arrows and the cursor index of the old list go with it: a window that does not stay
  // current (the first of two listed, or the one left after F4) keeps no stale ones, and the
  // loop draws them anew for the one that does.
  ClearWindowDecorations(s, side);
}

void ShowTitles(Session& s) {
  for (Side side : {Side::Left, Side::Right}) {
    DirWindow& w = s.Window(side);
    std::string title = ShortenPath(w.Path());
    if (title.size() < 33) title.append(33 - title.size(), static_cast<char>(0xCD));
    s.platform.screen.FastWrite(title, 3, side == Side::Left ? 4 : 44, s.Colour(w.FrameColour()));
  }
}

void ShowTagTotals(Session& s) {
  int r = s.rowsPerWindow;
  uint8_t a = s.Colour(colour::kTotals);
  s.platform.screen.FastWrite(TotalsField(s.win.taggedCount), r + 7, 18, a);
  s.platform.screen.FastWrite(TotalsField(s.win.taggedBytes), r + 8, 18, a);
}

}  // namespace pl
