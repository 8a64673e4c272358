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

// `text` padded with blanks on the right to `width` (never cut).
std::string PadRight(std::string text, size_t width);
// `text` padded with blanks on the left to `width` (never cut).
std::string PadLeft(std::string text, size_t width);

}  // namespace pl
