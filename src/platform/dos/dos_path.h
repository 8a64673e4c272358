// The pieces of a DOS path: "C:\WORK\A.TXT", "\WORK", "A.TXT", "C:A.TXT"; '\' or '/' separate.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pl {

struct DosPathParts {
  int drive = 0;                   // 0 = A:, the current drive when the path names none
  bool absolute = false;           // from the root of the drive, else from its current directory
  std::vector<std::string> parts;  // empty components dropped; "." and ".." kept
};

// Nothing for an empty path, a bad drive letter or a ':' elsewhere.
std::optional<DosPathParts> SplitDosPath(std::string_view path, int currentDrive);
// The drive of a path that starts with one ("C:" of "C:\WORK\*.*"); "" when it names none.
std::string DriveOf(std::string_view path);
// The drive number of a path that starts with a drive (0 = A:), -1 when it names none.
int DriveNumberOf(std::string_view path);
// "C:\" plus the parts joined with '\'.
std::string JoinDosPath(int drive, const std::vector<std::string>& parts);

}  // namespace pl
