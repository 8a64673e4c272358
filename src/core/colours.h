// The meaning of the colour table's entries (colour 0..35 of the settings block) and the tag
// characters.
#pragma once

#include <array>
#include <cstdint>

namespace pl::colour {

inline constexpr int kTagChar = 0;        // tag character in the LEFT window
inline constexpr int kMemberTagChar = 1;  // tag character of archive members
inline constexpr int kHints = 2;          // "F1 for help", "Alt-X to quit", the menu hint
inline constexpr int kLeftText = 3;
inline constexpr int kCurrentText = 4;  // working copy of the current window's text colour
inline constexpr int kLeftFrame = 6;    // frame, title and page indicator
inline constexpr int kLeftCursor = 7;
inline constexpr int kLeftInactiveMark = 8;
inline constexpr int kRightText = 9;
inline constexpr int kRightFrame = 10;
inline constexpr int kRightCursor = 11;
inline constexpr int kArchiveCursor = 12;
inline constexpr int kTreeCursor = 13;
inline constexpr int kTreeText = 14;
inline constexpr int kTreeFrame = 15;
inline constexpr int kRightInactiveMark = 16;
inline constexpr int kArchiveText = 17;
inline constexpr int kArchiveFrame = 18;
inline constexpr int kArchiveTotalsText = 19;
inline constexpr int kArchiveTotalsFrame = 20;
inline constexpr int kTotals = 21;
inline constexpr int kDialogText = 25;
inline constexpr int kDialogFrame = 26;
inline constexpr int kDialogTitle = 27;
inline constexpr int kPrompt = 28;
inline constexpr int kEntryField = 29;
inline constexpr int kMessageBox = 33;

}  // namespace pl::colour

namespace pl {

// The eleven tag characters the window-colour editor steps through, in order.
inline constexpr std::array<uint8_t, 11> kTagCharCycle = {0x04, 0x01, 0x02, 0x03, 0x05, 0x06,
                                                          0x07, 0x10, 0x1A, 0xAF, 0xFB};

}  // namespace pl
