// The command menu tree of "/" and "\": its four levels as data for the menu widget, and the texts of
// the option entries, which show each option's current state every time they are drawn. What a
// choice does is the dispatch's (shell/command_menu).
#pragma once

#include <memory>
#include <string>

#include "core/session.h"
#include "platform/ui/menu.h"

namespace pl {

// The choice codes of the tree's entries.
namespace menu_code {
inline constexpr int kArchive = 1;
inline constexpr int kUnarchive = 2;
inline constexpr int kOptions = 3;
inline constexpr int kMask = 4;
inline constexpr int kFind = 5;
inline constexpr int kSortType = 6;
inline constexpr int kConfig = 7;
inline constexpr int kDos = 9;
inline constexpr int kPathDefaults = 18;
inline constexpr int kViewMemory = 19;
inline constexpr int kAutoUnarchive = 20;
inline constexpr int kBeeps = 21;
inline constexpr int kPause = 22;
inline constexpr int kHiddenFiles = 23;
inline constexpr int kMaintainTimeDate = 24;
inline constexpr int kDriveList = 25;
inline constexpr int kUsePassword = 26;
inline constexpr int kKeepTags = 27;
inline constexpr int kChangePassword = 28;
inline constexpr int kSortUnsorted = 30;
inline constexpr int kSortByName = 31;
inline constexpr int kSortNested = 32;
inline constexpr int kSortDate = 33;
inline constexpr int kSortSize = 34;
inline constexpr int kSortExtension = 35;
inline constexpr int kSortOrder = 36;
inline constexpr int kArchiveSystem = 50;
inline constexpr int kFileLimit = 51;
inline constexpr int kArchiveLimit = 53;
inline constexpr int kSaveConfiguration = 54;
inline constexpr int kEditorName = 56;
inline constexpr int kTempDirectory = 57;
inline constexpr int kProgramName = 58;
inline constexpr int kCgaSnow = 59;
inline constexpr int kListerName = 60;
inline constexpr int kConfirmOverwrite = 66;
inline constexpr int kTimeDateReset = 67;
inline constexpr int kEraseConverted = 68;
inline constexpr int kScannerName = 99;
inline constexpr int kTallScreen = 100;
}  // namespace menu_code

// The header of the tree's first level, by which help knows the command menu.
inline constexpr std::string_view kCommandMenuHeader = " Pelicrate Commands ";

// The whole tree (the first level, then " Option Settings ", " Sort Select " and
// " Configuration "), in the menu colours in force, reset to its first entry. The option entries'
// texts come from OptionText.
std::unique_ptr<Menu> BuildCommandMenu(Session& s);

// The shown text of the entry with `code`, registered as `name`: an option's name and state, padded
// so that the entries of a level line up (never cut: a longer value widens its level); the name
// itself for an entry that shows no option.
std::string OptionText(const Session& s, int code, const std::string& name);

// The 43/50-line mode can be had here: an EGA or VGA display on a terminal with the lines it needs.
bool TallModePossible(const Session& s);

// The ON/OFF flag behind a toggle entry of the tree (codes 20..24, 26, 27, 36, 59, 66..68, 100);
// nullptr for a code that toggles nothing.
const FlagField* ToggleFlagOf(int code);

}  // namespace pl
