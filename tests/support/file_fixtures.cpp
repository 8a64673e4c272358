/*
 * Writes files of known names, sizes and dates through a TestHost, builds the row text such files
 * should show, and reads the real rows back from the screen for comparison. File and expected row
 * come from the same index, and window rows become screen rows by adding 3.
 */
#include "support/file_fixtures.h"

#include <cstdio>

#include "core/text_format.h"

namespace pl::test {

std::string NumberedName(int i) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "F%03d.TXT", i);
  return buf;
}

std::string NumberedRow(int i) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "F%03d", i);
  // The size must stay the one MakeNumberedFiles writes: file 12 holds 120 bytes.
  return "  " + std::string(buf) + "     TXT 01-05-91 " + FormatNumber(i * 10, 9) + " ";
}

void MakeNumberedFiles(TestHost& host, int count, std::string_view dir) {
  std::string prefix = dir.empty() ? std::string() : std::string(dir) + "/";
  for (int i = 1; i <= count; ++i) {
    std::string path = prefix + NumberedName(i);
    host.WriteFile(path, std::string(static_cast<size_t>(i * 10), 'x'));
    host.SetTime(path, 1991, 1, 5, 9, 5);
  }
}

std::string LeftRow(const TestHost& host, int row) {
  // The row's last column is the frame's: the frame line there stands for the row's blank.
  std::string inside = host.TextAt(3 + row, 5, 33);
  // Columns 5 to 37 were read above; column 38 completes the 34, as many as RightRow returns.
  std::string last = host.TextAt(3 + row, 38, 1);
  return inside + (last == "│" ? " " : last);
}
std::string RightRow(const TestHost& host, int row) {
  return host.TextAt(3 + row, 44, 34);
}

void MakeThreeFiles(TestHost& host) {
  host.WriteFile("A.TXT", std::string(1234567, 'a'));
  host.WriteFile("B.PAS", std::string(24, 'b'));
  host.WriteFile("README", std::string(1000, 'r'));
  for (const char* f : {"A.TXT", "B.PAS", "README"}) host.SetTime(f, 1991, 1, 5, 9, 5);
}

int LeftBarRow(const TestHost& host) {
  // The attribute of one cell, in column 6, decides for the whole row, and the topmost match wins.
  for (int row = 1; row <= 15; ++row)
    if (host.AttrAt(3 + row, 6) == kLeftBar) return row;
  return 0;
}

}  // namespace pl::test
