// Code page 437, the character set of the PC's text screen, as Unicode: one table for every byte.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pl {

// The Unicode character drawn for a CP437 byte: 01h is U+263A (smiling face), 04h U+2666 (diamond),
// B3h U+2502 (box line), 00h a blank.
char32_t Cp437ToUnicode(uint8_t byte);
// A CP437 string as UTF-8.
std::string Cp437ToUtf8(std::string_view text);
// One character as UTF-8.
std::string Utf8Of(char32_t c);

}  // namespace pl
