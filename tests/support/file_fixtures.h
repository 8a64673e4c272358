// Small directory trees for scenario tests of the file windows.
#pragma once

#include <string>
#include <string_view>

#include "support/test_host.h"

namespace pl::test {

// Files F001.TXT .. Fnnn.TXT in `dir` ("" for the root), file i holding i * 10 bytes, all dated
// 5 January 1991 at 09:05 (so every row shows a two-digit year and is 34 characters long).
void MakeNumberedFiles(TestHost& host, int count, std::string_view dir = "");
// The name of numbered file i: "F001.TXT".
std::string NumberedName(int i);
// The row text of numbered file i as FormatEntryRow gives it ("  F001     TXT 01-05-91        10 ").
std::string NumberedRow(int i);

// Three files in the root (C:\): A.TXT of 1,234,567 bytes, B.PAS of 24 and README of 1,000, all
// dated 5 January 1991 at 09:05.
void MakeThreeFiles(TestHost& host);

// The attributes of the cursor bars and of the LEFT rows (colours 7, 3 and 11 of the defaults).
inline constexpr uint8_t kLeftBar = 0x1F;
inline constexpr uint8_t kLeftText = 0x70;
inline constexpr uint8_t kRightBar = 0x4F;
// The LEFT window row (1..15) that carries the cursor bar, 0 when none does.
int LeftBarRow(const TestHost& host);

// Text of window row `row` (1-based) of the LEFT or RIGHT window: the 34 columns from window
// column 2 on. The LEFT window's last one is its frame column, read as a blank where the frame
// shows.
std::string LeftRow(const TestHost& host, int row);
std::string RightRow(const TestHost& host, int row);

}  // namespace pl::test
