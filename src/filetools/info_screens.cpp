/*
 * Draws two framed text windows that stay open until a key is read: one of memory, drive and
 * display figures, one of where each known program is found. The path window takes its names from
 * KnownPrograms, asks ProgramPlace for the directory of each, and prints PathRows below them.
 * ProgramPlace and PathRows both get their directories from SearchedPath, so the path shown is the
 * one searched. Nothing is kept between calls, and changed settings show at the next opening.
 */
#include "filetools/info_screens.h"

#include <sys/stat.h>

#include <array>

#include "core/colours.h"
#include "core/dialog_frame.h"
#include "core/memory_figure.h"
#include "core/text_format.h"
#include "platform/text.h"
#include "platform/ui/frames.h"

namespace pl {
namespace {

// With the three names from the settings these fill rows 2 to 15 of the path window; two more
// would run into the PATH pieces at row 17.
constexpr std::array<std::string_view, 11> kArchivePrograms = {
    "PL44.EXE",  "ARC.EXE",   "ARCA.COM",    "ARCE.COM",  "LHARC.EXE",    "PAK.EXE",
    "PKPAK.EXE", "PKUNPAK.EXE", "PKZIP.EXE", "PKUNZIP.EXE", "PKZIPFIX.EXE"};
// Indexed by the display type, so the order matters; a type outside the table is shown as VGA.
constexpr std::array<std::string_view, 6> kDisplayNames = {"Herc", "CGA", "MCGA", "EGA", "VGA", "PGC"};
constexpr size_t kPathPiece = 72;
constexpr int kPathRowCount = 3;
constexpr std::string_view kNotFound = "NOT found in DOS PATH\xFF";

std::string JoinDos(const std::string& dir, std::string_view name) {
  if (!dir.empty() && dir.back() == '\\') return dir + std::string(name);
  return dir + "\\" + std::string(name);
}

// "C:\BIN" of "C:\BIN\PKZIP.EXE", "C:\" of "C:\PKZIP.EXE".
std::string DirectoryPartOf(const std::string& full) {
  size_t cut = full.rfind('\\');
  if (cut == std::string::npos) return {};
  // A root keeps its backslash, because "C:" alone means the current directory of that drive.
  if (cut == 2 && full[1] == ':') return full.substr(0, 3);
  return full.substr(0, cut);
}

// An absolute DOS directory: "X:\...".
bool AbsoluteDosDir(const std::string& dir) {
  return dir.size() >= 3 && dir[1] == ':' && dir[2] == '\\' && UpperChar(dir[0]) >= 'A' && UpperChar(dir[0]) <= 'Z';
}

// Keeps the order of PATH, which decides the result when a program lies in two directories.
std::vector<std::string> SearchedPath(Session& s) {
  std::vector<std::string> dirs;
  for (const std::string& dir : SplitAt(s.platform.dos.GetEnv("PATH"), ";"))
    if (AbsoluteDosDir(dir)) dirs.push_back(dir);
  return dirs;
}

bool IsExecutableFile(const std::string& path, bool mustExecute) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  return !mustExecute || (st.st_mode & 0111) != 0;
}

// A program in a host directory that lies under no drive (the program's own, started from there):
// the name as it is, in lower case, or a host program without extension for NAME.EXE and NAME.COM.
bool InHostDirectory(const std::string& dir, const std::string& name) {
  if (dir.empty()) return false;
  auto at = [&](const std::string& n) { return dir + (dir == "/" ? "" : "/") + n; };
  std::string lower = name;
  // Changes ASCII letters only, whatever the locale, and leaves other bytes of the name as they
  // are.
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (IsExecutableFile(at(name), false) || IsExecutableFile(at(lower), false)) return true;
  size_t dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  std::string ext = UpperCase(name.substr(dot + 1));
  if (ext != "EXE" && ext != "COM") return false;
  // PKZIP.EXE is tried here as "pkzip", then "PKZIP". An execute bit is required, since a name
  // without extension does not show that the file is a program.
  return IsExecutableFile(at(lower.substr(0, dot)), true) || IsExecutableFile(at(name.substr(0, dot)), true);
}

}  // namespace

std::vector<std::string> KnownPrograms(const Session& s) {
  std::vector<std::string> names(kArchivePrograms.begin(), kArchivePrograms.end());
  names.push_back(s.config.Get(cfg::kListerName));
  names.push_back(s.config.Get(cfg::kEditorName));
  // Cut to the 12 characters of the label column, for display only. PathInformation relies on the
  // scanner being last, where it replaces this cut name by the first word of the setting.
  names.push_back(s.config.Get(cfg::kScannerName).substr(0, 12));
  return names;
}

std::optional<std::string> ProgramPlace(Session& s, const std::string& name) {
  Dos& dos = s.platform.dos;
  if (name.empty() || name.find_first_of("*?") != std::string::npos) return std::nullopt;
  auto place = [&](const std::string& found) {
    std::string dir = DirectoryPartOf(found);
    // A match without a directory part lies in the current directory, so that is reported instead.
    if (dir.empty()) dos.GetCurrentDir(-1, dir);
    return dir;
  };
  // A name with a backslash or colon is settled here, found or not, and never falls through to the
  // PATH search.
  if (name.find_first_of("\\:") != std::string::npos) {
    if (auto found = dos.FindOnPath(name)) return place(*found);
    return std::nullopt;
  }
  // The host directory is tried only when the program has no DOS directory. A miss in either goes
  // on to PATH.
  if (std::string own = dos.ProgramDirectory(); !own.empty()) {
    if (auto found = dos.FindOnPath(JoinDos(own, name))) return place(*found);
  } else if (std::string host = dos.ProgramHostDirectory(); InHostDirectory(host, name)) {
    return host;
  }
  for (const std::string& dir : SearchedPath(s))
    if (auto found = dos.FindOnPath(JoinDos(dir, name))) return place(*found);
  return std::nullopt;
}

std::vector<std::string> PathRows(Session& s) {
  std::string path;
  for (const std::string& dir : SearchedPath(s)) path += (path.empty() ? "" : ";") + dir;
  std::vector<std::string> rows;
  // Cuts by length alone, even inside a directory name: 150 characters give rows of 72, 72 and 6.
  for (size_t at = 0; at < path.size() && static_cast<int>(rows.size()) < kPathRowCount; at += kPathPiece)
    rows.push_back(path.substr(at, kPathPiece));
  // Exactly 216 characters still fit whole; from 217 on the third row keeps 70 characters and the
  // dots fill its width.
  if (path.size() > kPathPiece * kPathRowCount) rows.back() = rows.back().substr(0, kPathPiece - 2) + "..";
  return rows;
}

void MemorySummary(Session& s) {
  Screen& screen = s.platform.screen;
  Dos& dos = s.platform.dos;
  FramedWindow w(screen, DialogFrame(s, {20, 4, 60, 17}, " System Memory Summary "));
  w.Open();
  const uint8_t text = s.Colour(colour::kDialogText);
  int floppies = 0, fixed = 0;
  // Drives 0 and 1, A: and B:, count as floppies, and 2 to 25 as fixed disks.
  for (int drive = 0; drive < 26; ++drive)
    if (dos.DriveExists(drive)) ++(drive < 2 ? floppies : fixed);
  // A negative result counts as 0K, and part of a kilobyte is dropped.
  auto freeK = [&](const DirWindow& win) -> int64_t {
    int64_t bytes = dos.DiskFreeAt(win.Directory());
    return bytes < 0 ? 0 : bytes / 1024;
  };
  int type = s.platform.display.type;
  std::string_view display = type >= 0 && type < static_cast<int>(kDisplayNames.size())
                                 ? kDisplayNames[static_cast<size_t>(type)]
                                 : std::string_view("VGA");
  const std::string rows[] = {
      "Total RAM on board  = " + std::to_string(kTotalRamK) + "K",
      "System RAM in use   = " + PadLeft(std::to_string(kSystemRamInUseK) + "K", 4),
      "Pelicrate occupies  = " + std::to_string(kProgramOccupiesK) + "K",
      "RAM available       = " + std::to_string(kLargestFreeBlock / 1024) + "K",
      "Floppy Disks        = " + std::to_string(floppies),
      "Fixed Disks         = " + std::to_string(fixed),
      "Disk space on LEFT  = " + std::to_string(freeK(s.left)) + "K",
      "Disk space on RIGHT = " + std::to_string(freeK(s.right)) + "K",
      "Mouse driver        = ",
      "Video system type   = " + std::string(display),
  };
  int row = 2;
  for (const std::string& line : rows) screen.FastWriteWindow(line, row++, 7, text);
  // Fills in the mouse line, the ninth, so row 2 + 8 = 10; its 22-character label starts at column
  // 7, which puts the value at 29. Moving or adding lines above it means changing this row too.
  screen.FastWriteWindow(s.mousePresent ? "YES" : " NO", 10, 29, text);
  s.platform.keyboard.ReadKey();
  w.Close();
}

void PathInformation(Session& s) {
  Screen& screen = s.platform.screen;
  FramedWindow w(screen, DialogFrame(s, {2, 2, 79, 22}, " Path Information "));
  w.Open();
  const uint8_t text = s.Colour(colour::kDialogText);
  // Both values have bit 7 set, the blink bit of a text mode attribute.
  const uint8_t missing = s.colourFlag ? 0x9F : static_cast<uint8_t>(text | 0x80);
  const std::vector<std::string> names = KnownPrograms(s);
  // The scanner is looked for by the first word of its setting, whole.
  std::string scanner = s.config.Get(cfg::kScannerName);
  // "SCAN.EXE /A" gives "SCAN.EXE"; without a space the whole setting stays. An empty result is
  // shown as not found.
  scanner = scanner.substr(0, scanner.find(' '));
  int row = 2;
  for (size_t i = 0; i < names.size(); ++i, ++row) {
    const std::string& lookFor = i + 1 == names.size() ? scanner : names[i];
    std::optional<std::string> place = ProgramPlace(s, lookFor);
    const std::string label = PadRight(names[i], 12) + " in ";
    screen.FastWriteWindow(label, row, 2, text);
    // The place follows " in ".
    const int col = 2 + static_cast<int>(label.size());
    if (place) {
      screen.FastWriteWindow(*place, row, col, text);
    } else {
      screen.FastWriteWindow(kNotFound, row, col, missing);
    }
  }
  row = 17;
  for (const std::string& piece : PathRows(s)) screen.FastWriteWindow(piece, row++, 2, text);
  s.platform.keyboard.ReadKey();
  w.Close();
}

}  // namespace pl
