// The directory tree of a drive: its table (core/tree_table.h), kept in a log between runs and used
// by the directory chooser with its directory operations, by the tree printout and by the finder.
#pragma once

#include <string>

#include "core/session.h"

namespace pl {

// The log's name. The program keeps it in the user's cache directory, one per drive root; a log of
// this name in a drive's root is read when the cache holds none.
inline constexpr const char* kTreeLogName = "MARROWBY.LOG";

struct ScanResult {
  bool complete = true;       // false: Esc stopped the scan, the table holds what was found so far
  bool limitReached = false;  // the table is full; the rest of the drive is not in it
  bool driveFailed = false;   // the drive's root could not be read (no such drive, a device fault)
};

// Makes s.tree.table the tree of the drive: a tree kept for the run, else its sound log, else a scan,
// written as the log unless the drive is A or B.
void LoadDriveTree(Session& s, char driveLetter);
// Fills the table breadth first with the drive's (1 = A) directories whose attribute is exactly 10h,
// up to `limit` of them. Esc stops a scan that takes long.
ScanResult ScanDrive(Session& s, int driveNumber, int limit = DirectoryTree::kLimit);
// Writes the table as the drive's log; nothing for A and B, nor for a table Esc cut short. A log that
// cannot be written leaves the tree kept for the run instead. False when nothing was written.
bool WriteTreeLog(Session& s, char driveLetter);

// Ctrl-R: scans the drive (1 = A) again, writes its log and forgets where the chooser ended.
void RescanDriveTree(Session& s, int driveNumber, char driveLetter);
// F5: the directory chooser. Returns "X:\DIR", "X:\" for a root, the same with "@" in front when the
// directory was chosen for both windows, or "" when cancelled.
std::string ChooseDirectory(Session& s, const std::string& windowPath);
// Ctrl-P in the chooser: prints the table (of the drive given) and says so in the chooser's window,
// which is the current text window.
void PrintTree(Session& s, char driveLetter);

}  // namespace pl
