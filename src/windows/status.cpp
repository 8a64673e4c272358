#include "windows/status.h"

#include <cctype>

#include "core/archive_system.h"
#include "core/colours.h"
#include "core/text_format.h"
#include "platform/dos/dos_path.h"

namespace pl {
namespace {

std::string_view ConversionTargetText(uint8_t target) {
  static constexpr std::string_view kTargets[] = {"to ARC", "to ZIP", "to PAK", "to LZH"};
  return kTargets[target];
}

}  // namespace

void ShowStatus(Session& s, Side side) {
  Screen& screen = s.platform.screen;
  int r = s.rowsPerWindow;
  uint8_t totals = s.Colour(colour::kTotals);
  if (side == Side::Left) {
    int64_t bytes = 0;
    for (const FileEntry& e : s.left.list) bytes += e.size;
    // The sum is a 32-bit value, as the totals always were.
    bytes = static_cast<uint32_t>(bytes);
    screen.FastWrite("Total Files  = " + FormatNumber(s.left.Count(), 10), r + 5, 3, totals);
    screen.FastWrite("Total Bytes  = " + FormatNumber(bytes, 10), r + 6, 3, totals);
    screen.FastWrite("Files Tagged = " + FormatNumber(s.win.taggedCount, 10), r + 7, 3, totals);
    screen.FastWrite("Bytes Tagged = " + FormatNumber(s.win.taggedBytes, 10), r + 8, 3, totals);
    return;
  }
  screen.FastWrite("Total Files  = " + FormatNumber(s.right.Count(), 10), r + 5, 43, totals);
  std::string path = s.right.Path();
  int drive = DriveNumberOf(path);
  int64_t free = s.platform.dos.DiskFree(drive);
  screen.FastWrite("Bytes free = " + FormatNumber(free < 0 ? 0 : free, 12, Align::Left) + "  ", r + 6, 43,
                   0x07);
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
