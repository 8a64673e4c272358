// The two file windows (LEFT = source, RIGHT = destination) and the window state they share.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/config_record.h"
#include "core/file_entry.h"
#include "platform/ui/frames.h"

namespace pl {

enum class Side { Left, Right };

inline Side Other(Side s) {
  return s == Side::Left ? Side::Right : Side::Left;
}

// One file window. Its path (directory and mask, e.g. C:\WORK\*.*), drive string, mask and mask table
// are the window's live state inside the settings block, so a save keeps them; the list, the
// remembered cursor and the framed window live here.
class DirWindow {
 public:
  DirWindow(ConfigRecord& config, Side side) : config_(config), side_(side) {}

  Side side() const { return side_; }

  std::string Path() const { return config_.Get(PathField()); }
  void SetPath(std::string_view p) { config_.Set(PathField(), p); }
  std::string Drive() const { return config_.Get(side_ == Side::Left ? cfg::kLeftDrive : cfg::kRightDrive); }
  void SetDrive(std::string_view d) {
    config_.Set(side_ == Side::Left ? cfg::kLeftDrive : cfg::kRightDrive, d);
  }
  std::string Mask() const { return config_.Get(side_ == Side::Left ? cfg::kLeftMask : cfg::kRightMask); }
  void SetMask(std::string_view m) { config_.Set(side_ == Side::Left ? cfg::kLeftMask : cfg::kRightMask, m); }
  MaskTableField Masks() const { return side_ == Side::Left ? cfg::kLeftMasks : cfg::kRightMasks; }
  MaskEntry MaskAt(int entry) const { return config_.Mask(Masks(), entry); }
  void SetMaskAt(int entry, const MaskEntry& m) { config_.SetMask(Masks(), entry, m); }

  // The directory part of the path: up to and including its last backslash.
  std::string Directory() const;

  // Colour-table indices of this window.
  int TextColour() const { return side_ == Side::Left ? 3 : 9; }
  int FrameColour() const { return side_ == Side::Left ? 6 : 10; }
  int CursorColour() const { return side_ == Side::Left ? 7 : 11; }
  int InactiveColour() const { return side_ == Side::Left ? 8 : 16; }

  int Count() const { return static_cast<int>(list.size()); }

  std::vector<FileEntry> list;  // at most the file limit in force
  int rememberedCursor = 1;     // 1-based index of the cursor entry while the window is not current
  int rememberedRow = 1;        // 1 .. RowsPerWindow
  std::unique_ptr<FramedWindow> frame;

 private:
  StringField PathField() const { return side_ == Side::Left ? cfg::kLeftPath : cfg::kRightPath; }
  ConfigRecord& config_;
  Side side_;
};

// The state the two windows share: which is current, its cursor and page, and the LEFT window's tags.
struct WindowState {
  Side active = Side::Left;
  int cursor = 1;     // 1-based index into the current list
  int cursorRow = 1;  // 1 .. RowsPerWindow
  int page = 1;
  int pageCount = 0;
  std::vector<uint8_t> tagArray;  // one byte per LEFT list position, non-zero when tagged
  uint16_t taggedCount = 0;
  uint64_t taggedBytes = 0;  // 64 bits: the tagged files of a large directory pass 4 GiB
};

// The directory part of a path with mask: up to and including the last backslash ("" when none).
std::string DirectoryPart(std::string_view path);
// `dir` with a backslash appended unless it already ends in one.
std::string WithBackslash(std::string_view dir);

}  // namespace pl
