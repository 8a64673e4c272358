// Drawing the two file windows: the rows of a page, the titles, the tag marks and totals.
#pragma once

#include <string>
#include <vector>

#include "core/session.h"

namespace pl {

inline constexpr std::string_view kNoFilesRow = "   No files in this directory.   ";

// "mm-dd-yy" of a 32-bit DOS date-time, the year in two digits (year mod 100); "00-00-00" for a
// month outside 1..12.
std::string FormatDate(uint32_t dosDateTime);
// The row text of entry `index` (1-based) of a list: two blanks, name, blank, extension, blank,
// date, blank, size in 9 columns (always fitting them), and "*" for an entry with the archive bit
// while hidden files are shown (else a blank).
std::string FormatEntryRow(const Session& s, const std::vector<FileEntry>& list, int index);
// Pages of RowsPerWindow rows that `count` entries fill.
int PageCount(const Session& s, int count);
// The directory parts of the LEFT and RIGHT paths are equal.
bool SameDirectory(const Session& s);
// A path of more than 32 characters as its first three characters, ".." and its tail from the
// second-last backslash on.
std::string ShortenPath(std::string_view path);

// The frame of a file window in screen coordinates: LEFT columns 3..38, RIGHT 42..78, rows 3..R+4.
Rect WindowFrame(const Session& s, Side side);
// The first list index shown in the current window (its rows run from there to the cursor row on).
int FirstShownIndex(const Session& s);

// Writes a row text of a file window at window row `row`, window column 2. In the LEFT window a row
// reaches the frame's right column: a blank there leaves the frame; nothing goes beyond it.
void DrawRowText(Session& s, Side side, int row, std::string_view text, uint8_t attr);
// The tag mark of `index` at window column 1 of window row `row` (LEFT window only).
void DrawTagMark(Session& s, int row, int index);
// Clears the current file window's rows (and puts back the frame column the rows may reach).
void ClearWindowRows(Session& s, Side side);

// Draws the page holding the cursor of the current window in `attr` and sets the cursor row.
void ShowPage(Session& s, int count, uint8_t attr);
// (Re)lists a window and makes it current; `keepTags` stands for the KeepTags option forced on
// (and for a call from the speed search).
void ShowWindow(Session& s, Side side, bool reread, bool keepTags = false);
void ShowTitles(Session& s);
void ShowTagTotals(Session& s);

}  // namespace pl
