// Whole-screen snapshots: the cell grid compared with golden files under tests/golden/.
//
//   EXPECT_TRUE(MatchesGolden(host.screen, "shell/first_screen"));
//
// compares the colour-independent text grid with tests/golden/shell/first_screen.txt and the grid of
// attribute bytes with tests/golden/shell/first_screen.attr. A mismatch names every differing row,
// expected above actual, with carets under the differing columns. With PL_UPDATE_GOLDEN=1 in the
// environment the files are (re)written from the screen instead, and the check passes. Cells that
// differ from run to run (the free disk space of the test machine) are masked: shown as "#" with
// attribute "..", in the file and on the screen alike.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/term/screen.h"

namespace pl::test {

// Cells left out of a comparison: `len` columns of `row` from `col` (all 1-based).
struct GoldenMask {
  int row = 1, col = 1, len = 1;
};
using GoldenMasks = std::vector<GoldenMask>;

// The text grid: every row between bars, numbered ("12|...|"), CP437 glyphs as UTF-8.
std::string GoldenText(const Screen& screen, const GoldenMasks& masks = {});
// The attribute grid: every row numbered, two hex digits per cell ("12|1F1F1E...|").
std::string GoldenAttributes(const Screen& screen, const GoldenMasks& masks = {});

// Both grids against tests/golden/<name>.txt and <name>.attr.
::testing::AssertionResult MatchesGolden(const Screen& screen, const std::string& name,
                                         const GoldenMasks& masks = {});
// Any text (a transcript of the plain DOS screen, say) against tests/golden/<file>.
::testing::AssertionResult MatchesGoldenFile(const std::string& actual, const std::string& file);

}  // namespace pl::test
