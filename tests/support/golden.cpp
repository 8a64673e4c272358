/*
 * Turns a screen into two texts, one of characters and one of attribute bytes, and compares each
 * with a stored file or rewrites that file. MatchesGolden builds both grids and passes them to
 * MatchesGoldenFile, which reads the environment on each call to choose between writing and
 * comparing. Masks are applied while the grids are built, so masked cells look the same in the
 * stored file and in the new text. On a mismatch the two texts are split into lines and reported
 * pair by pair.
 */
#include "support/golden.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "support/screen_text.h"

namespace pl::test {
namespace {

namespace fs = std::filesystem;

// How many differing lines a mismatch shows before it only counts them.
constexpr size_t kShownLines = 12;

// The path starts from the PL_SOURCE_DIR macro and not from the current directory, which a
// TestHost changes.
fs::path GoldenPath(const std::string& file) {
  return fs::path(PL_SOURCE_DIR) / "tests" / "golden" / file;
}

// Just the exact value "1" turns on rewriting; an unset variable, "0" or "true" leaves the
// comparison on.
bool Updating() {
  const char* v = std::getenv("PL_UPDATE_GOLDEN");
  return v && std::string(v) == "1";
}

// A newline at the end of the text adds no empty last line, so "a\nb\n" gives two lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// The column (1-based, in characters of UTF-8) where each differing character stands, as carets.
std::string Carets(const std::string& a, const std::string& b) {
  // Splits by the lead byte of each UTF-8 sequence, so that a frame glyph such as "│" (E2 94 82)
  // is one element and gets one caret, not three.
  auto chars = [](const std::string& s) {
    std::vector<std::string> out;
    for (size_t i = 0; i < s.size();) {
      size_t n = 1;
      auto c = static_cast<unsigned char>(s[i]);
      if (c >= 0xF0) n = 4;
      else if (c >= 0xE0) n = 3;
      else if (c >= 0xC0) n = 2;
      out.push_back(s.substr(i, n));
      i += n;
    }
    return out;
  };
  auto x = chars(a), y = chars(b);
  std::string marks;
  // Positions past the end of the shorter line count as differing: "abc" against "abXd" gives two
  // blanks and two carets.
  for (size_t i = 0; i < std::max(x.size(), y.size()); ++i)
    marks += (i < x.size() && i < y.size() && x[i] == y[i]) ? ' ' : '^';
  while (!marks.empty() && marks.back() == ' ') marks.pop_back();
  return marks;
}

std::string Diff(const std::string& expected, const std::string& actual) {
  auto e = Lines(expected), a = Lines(actual);
  std::string out;
  size_t differing = 0;
  for (size_t i = 0; i < std::max(e.size(), a.size()); ++i) {
    const std::string none = "(no line)";
    const std::string& x = i < e.size() ? e[i] : none;
    const std::string& y = i < a.size() ? a[i] : none;
    if (x == y) continue;
    // Counting goes on after the limit, so 15 differing lines show 12 and then report 3 more.
    if (++differing > kShownLines) continue;
    // The 13 blanks before the carets match the width of the "expected" and "actual" labels with
    // their indents, which keeps each caret under its character.
    out += "  line " + std::to_string(i + 1) + "\n    expected " + x + "\n    actual   " + y +
           "\n             " + Carets(x, y) + "\n";
  }
  if (differing > kShownLines)
    out += "  ... and " + std::to_string(differing - kShownLines) + " more differing lines\n";
  return out;
}

bool Masked(const GoldenMasks& masks, int row, int col) {
  // The end is exclusive: col 5 with len 3 covers columns 5, 6 and 7.
  for (const GoldenMask& m : masks)
    if (m.row == row && col >= m.col && col < m.col + m.len) return true;
  return false;
}

}  // namespace

std::string GoldenText(const Screen& screen, const GoldenMasks& masks) {
  std::string out;
  char num[16];
  for (int row = 1; row <= screen.Rows(); ++row) {
    std::snprintf(num, sizeof num, "%2d|", row);
    out += num;
    for (int col = 1; col <= screen.Cols(); ++col)
      out += Masked(masks, row, col) ? std::string("#") : TextAt(screen, row, col, 1);
    out += "|\n";
  }
  return out;
}

std::string GoldenAttributes(const Screen& screen, const GoldenMasks& masks) {
  std::string out;
  char cell[16];
  for (int row = 1; row <= screen.Rows(); ++row) {
    std::snprintf(cell, sizeof cell, "%2d|", row);
    out += cell;
    for (int col = 1; col <= screen.Cols(); ++col) {
      if (Masked(masks, row, col)) {
        // Two dots take the place of two hex digits, so the cells after a mask keep their
        // position.
        out += "..";
        continue;
      }
      std::snprintf(cell, sizeof cell, "%02X", screen.At(row, col).attr);
      out += cell;
    }
    out += "|\n";
  }
  return out;
}

::testing::AssertionResult MatchesGoldenFile(const std::string& actual, const std::string& file) {
  fs::path path = GoldenPath(file);
  if (Updating()) {
    // Names may hold a subdirectory, as "shell/first_screen" does, and opening the stream would
    // not create it.
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << actual;
    return ::testing::AssertionSuccess() << "rewrote " << path;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return ::testing::AssertionFailure() << "no golden file tests/golden/" << file
                                         << " (run with PL_UPDATE_GOLDEN=1 to write it); the screen is:\n"
                                         << actual;
  std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (expected == actual) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "differs from tests/golden/" << file
                                       << " (PL_UPDATE_GOLDEN=1 rewrites it):\n"
                                       << Diff(expected, actual);
}

::testing::AssertionResult MatchesGolden(const Screen& screen, const std::string& name,
                                         const GoldenMasks& masks) {
  // Both grids are checked before either result is looked at, so that a rewrite produces both
  // files and a text mismatch does not hide one in the attributes.
  auto text = MatchesGoldenFile(GoldenText(screen, masks), name + ".txt");
  auto attrs = MatchesGoldenFile(GoldenAttributes(screen, masks), name + ".attr");
  if (text && attrs) return ::testing::AssertionSuccess();
  auto failure = ::testing::AssertionFailure();
  if (!text) failure << text.message() << "\n";
  if (!attrs) failure << attrs.message();
  return failure;
}

}  // namespace pl::test
