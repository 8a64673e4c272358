// Text formats shared by the windows, the archive window and the dialogs.
#pragma once

#include <cstdint>
#include <string>

namespace pl {

enum class Align { Right, Left };

// The decimal text of n with thousands commas as the program writes them: a text of 4 to 6
// characters (minus sign included) gets a comma before its third-last character, one of 7 to 9
// characters commas before the sixth-last and the third-last, 10 or more none. Padded with blanks
// to `width` on the left (Right) or on the right (Left); never cut.
std::string FormatNumber(int64_t n, int width, Align side = Align::Right);

// A size in a column of `width`, right-aligned, that always fits it: with commas when they fit,
// else the plain digits, else in K, M, G (and on) in units of 1024, rounded up, the letter last,
// each unit again with commas when they fit (12,345,678 in 9 columns is "12345678", in 7 columns
// "12,057K").
std::string FormatSize(int64_t n, int width);

// The year a two-digit year stands for where the user types one: 80..99 are 1980..1999 and 00..79
// are 2000..2079, as DOS dates begin in 1980.
int YearOfTwoDigits(int yy);

// `text` padded with blanks on the right to `width` (never cut).
std::string PadRight(std::string text, size_t width);
// `text` padded with blanks on the left to `width` (never cut).
std::string PadLeft(std::string text, size_t width);

}  // namespace pl
