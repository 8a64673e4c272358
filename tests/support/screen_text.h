// Reading the cell grid in tests: rows as UTF-8 text, attributes, and a whole-screen dump.
#pragma once

#include <string>

#include "platform/term/screen.h"

namespace pl::test {

// Row `row` (1-based) as UTF-8, CP437 glyphs as their Unicode characters; trailing blanks kept.
std::string RowText(const Screen& screen, int row);
// Columns col .. col + len - 1 of a row.
std::string TextAt(const Screen& screen, int row, int col, int len);
uint8_t AttrAt(const Screen& screen, int row, int col);
// Every row numbered and between bars; with attributes, a line of hex attributes under each row
// (only where they differ from the first cell of the row, to keep it readable).
std::string ScreenDump(const Screen& screen, bool withAttributes = false);

}  // namespace pl::test
