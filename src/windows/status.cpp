#include "windows/status.h"

#include <cctype>

#include "core/archive_system.h"
#include "core/colours.h"
#include "core/text_format.h"

namespace pl {
namespace {

// The LEFT totals run from column 18 up to the cursor index at 36; "Bytes free" fills the RIGHT
// status line from column 56 to the screen's edge. A shorter value clears what a longer one left.
constexpr size_t kTotalsWidth = 18;
constexpr size_t kFreeWidth = 25;

std::string_view ConversionTargetText(uint8_t target) {
  static constexpr std::string_view kTargets[] = {"to ARC", "to ZIP", "to PAK", "to LZH"};
  return kTargets[target];
}

}  // namespace

std::string TotalsField(uint64_t value) {
  return PadRight(FormatNumber(static_cast<int64_t>(value), 10), kTotalsWidth);
}

void ShowStatus(Session& s, Side side) {
  Screen& screen = s.platform.screen;
  int r = s.rowsPerWindow;
  uint8_t totals = s.Colour(colour::kTotals);
  if (side == Side::Left) {
    // 64 bits: a directory of large files passes 4 GiB.
    uint64_t bytes = 0;
    for (const FileEntry& e : s.left.list) bytes += e.size;
    screen.FastWrite("Total Files  = " + TotalsField(s.left.Count()), r + 5, 3, totals);
    screen.FastWrite("Total Bytes  = " + TotalsField(bytes), r + 6, 3, totals);
    screen.FastWrite("Files Tagged = " + TotalsField(s.win.taggedCount), r + 7, 3, totals);
    screen.FastWrite("Bytes Tagged = " + TotalsField(s.win.taggedBytes), r + 8, 3, totals);
    return;
  }
  // A count never passes ten columns: the RIGHT cursor index follows from column 76.
  screen.FastWrite("Total Files  = " + FormatNumber(s.right.Count(), 10), r + 5, 43, totals);
  // The free space of the file system that holds the RIGHT directory, which need not be its drive's.
  int64_t free = s.platform.dos.DiskFreeAt(s.right.Directory());
  screen.FastWrite("Bytes free = " + PadRight(FormatNumber(free < 0 ? 0 : free, 12, Align::Left), kFreeWidth),
                   r + 6, 43, 0x07);
  screen.FastWrite("Slash (/ or \\) key for menu", r + 7, 43, s.Colour(colour::kHints));
  uint8_t hot = s.config.Get(cfg::kHotSystem);
  std::string_view name = SystemStatusName(hot);
  if (hot > kLharc) s.config.Set(cfg::kHotSystem, kPkzip);
  screen.FastWrite(std::string(name) + " is active           ", r + 8, 43, 0x07);
  uint8_t target = s.config.Get(cfg::kConversionTarget);
  if (target > 3) {
    target = 1;
    s.config.Set(cfg::kConversionTarget, target);
  }
  screen.FastWrite("Convert " + std::string(ConversionTargetText(target)) + std::string(16, ' '), r + 9, 43,
                   0x07);
  if (s.config.Get(cfg::kHotArchiveOn)) {
    std::string hotPath = s.config.Get(cfg::kHotArchivePath);
    std::string fileName =
        hotPath.substr(hotPath.rfind('\\') == std::string::npos ? 0 : hotPath.rfind('\\') + 1);
    // Padded to the width of the blank line, so that a shorter name leaves nothing of a longer one.
    screen.FastWrite(PadRight("Hot ARC is " + fileName, 24), r + 10, 43, 0x07);
  } else {
    screen.FastWrite(std::string(24, ' '), r + 10, 43, 0x07);
  }
}

}  // namespace pl
