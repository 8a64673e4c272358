// What the command loop draws around the current window on every pass: the page indicator, the
// cursor index, the scroll arrows, the speed-search text, the cursor bar, the mark of the other
// window's cursor, and the file-time and clock lines.
#pragma once

#include <optional>
#include <string>

#include "core/session.h"

namespace pl {

// " Page n " on the bottom frame line: in the LEFT window when it is current; in the RIGHT window
// when it is current, or when the LEFT window is current and on page 1.
void ShowPageIndicator(Session& s);
// The cursor index under the current window, its scroll arrows and its speed-search text.
void ShowWindowDecorations(Session& s);

// Blanks a window's cursor index and scroll arrows: its list changed, and only the current window
// gets them drawn again.
void ClearWindowDecorations(Session& s, Side side);

// The cursor row of the current window in its cursor-bar colour (with the tag mark in the LEFT
// window); "   No files in this directory.   " on row 1 when the list is empty.
void DrawCursorBar(Session& s);
// The same row in the window's normal colour: the bar removed before it moves.
void DrawCursorRowNormal(Session& s);
// In the window that is not current: the row at its remembered cursor between two block characters,
// in its inactive-row colour.
void MarkInactiveRow(Session& s);

// "File Time    =     hh:mmx" of the cursor entry and the clock line under the LEFT totals.
void ShowFileTime(Session& s, int index);
// The clock line alone: "hh:mmx", the weekday and "mm-dd-yy".
void ShowClockLine(Session& s);
// The command loop's key: while none comes, the wait wakes as each new minute begins (no polling)
// and the clock line shows it. Nothing when the terminal's lines changed meanwhile and the screen
// is to be laid out for them (ScreenLinesWanted).
std::optional<KeyCode> ReadKeyShowingClock(Session& s);
// The lines the screen should have for the terminal as it is now: 24 on a terminal of 24 lines,
// 25 on a larger one; 0 when the screen stays as it is (lines unknown, too few, or the tall mode).
int ScreenLinesWanted(const Session& s);
// "hh:mm" with "a" before noon and "p" after, hours above 12 reduced by 12.
std::string FormatClockTime(int hour, int minute);

// Moves the rows of the current window's text by one line (up: 1, down: -1), the frame's right
// column with them; the freed row is left for the next pass to draw.
void ScrollWindowText(Session& s, int lines);

}  // namespace pl
