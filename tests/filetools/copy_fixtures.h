// What the copy, move and delete tests share: the program started on C:\SRC (LEFT) and C:\DST
// (RIGHT), readers of the dialog's cells, and the host facts a test checks afterwards.
#pragma once

#include <sys/stat.h>
#include <sys/xattr.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/test_host.h"

namespace pl::test {

inline const std::vector<std::string> kSrcAndDst = {"C:\\SRC", "C:\\DST"};

// The dialog's frame runs from screen row 4 and column 1: window row r is screen row 4 + r and
// window column c screen column 1 + c.
inline std::string DialogText(const TestHost& host, int row, int col, int len) {
  return host.TextAt(4 + row, 1 + col, len);
}
inline std::string DialogSlot(const TestHost& host, int row, int col) {
  return DialogText(host, row, col, 12);
}
inline uint8_t DialogAttr(const TestHost& host, int row, int col) {
  return host.AttrAt(4 + row, 1 + col);
}

// The names in a host directory, sorted (hidden ones too: a temporary file left behind shows).
inline std::vector<std::string> NamesIn(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

inline struct stat StatOf(const std::filesystem::path& p) {
  struct stat st {};
  lstat(p.c_str(), &st);
  return st;
}

inline std::string DosAttrXattr(const std::filesystem::path& p) {
  char buf[16] = {};
  ssize_t n = getxattr(p.c_str(), "user.DOSATTRIB", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

// Whether the host file system under `p` keeps user extended attributes.
inline bool XattrsWork(const std::filesystem::path& p) {
  if (setxattr(p.c_str(), "user.pl44test", "1", 1, 0) != 0) return false;
  removexattr(p.c_str(), "user.pl44test");
  return true;
}

}  // namespace pl::test
