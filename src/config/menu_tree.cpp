/*
 * Builds the command menu from constant tables and supplies the texts of the entries that show a
 * setting. BuildCommandMenu registers the levels with the widget and hands it a callback to
 * OptionText, which reads the settings afresh at each call. One table of toggles ties a menu code
 * to its flag and its two texts; OptionText and ToggleFlagOf both search it, so the state shown
 * and the flag handed out belong together. Nothing here changes a setting.
 */
#include "config/menu_tree.h"

#include <array>
#include <span>
#include <string_view>

#include "config/standalone_menus.h"
#include "core/text_format.h"

namespace pl {
namespace {

// One entry of a level: text (for an option entry its registered name, which OptionText replaces),
// display position, hot-letter position in the text, code and help line.
struct TreeItem {
  std::string_view text;
  // Counted from 1: a column in the horizontal first level, a row in the vertical submenus.
  int pos;
  // Counted from 1 in the registered name, not in the shown text: 2 in "aR" is the R, though "
  // aRchive file limit" has it third.
  int hot;
  int code;
  std::string_view help;
};

// clang-format off
constexpr TreeItem kCommands[] = {
    {" Archive ", 1, 2, menu_code::kArchive,
     "Compress tagged files in LEFT directory to archive in RIGHT directory."},
    {" UnArchive ", 12, 2, menu_code::kUnarchive, "Decompress tagged archive files to the RIGHT directory."},
    {" Options ", 24, 2, menu_code::kOptions, "Set various program options."},
    {" DOS ", 34, 2, menu_code::kDos, "Exit Pelicrate temporarily to DOS."},
    {" Mask ", 41, 2, menu_code::kMask, "Set DOS file mask for the current directory window."},
    {" Find ", 48, 2, menu_code::kFind, "Search for a normal or archived file."},
    {" Sort Type ", 55, 2, menu_code::kSortType, "Select the type of file sort."},
    {" Config ", 67, 2, menu_code::kConfig, "Configure and save default settings to disk."},
};

// The single letters are never shown: OptionText finds their codes and returns the setting's text.
// The last two entries have codes it does not know and appear under their registered names.
constexpr TreeItem kOptionSettings[] = {
    {"I", 1, 1, menu_code::kHiddenFiles, "When ON, hidden files will be included with all other files."},
    {"M", 2, 1, menu_code::kMaintainTimeDate, "When ON will use source time/date during conversion."},
    {"T", 3, 1, menu_code::kTimeDateReset,
     "When ON will update newly created archive file to latest file in archive."},
    {"K", 4, 1, menu_code::kKeepTags, "If ON, retains tags on files following operations."},
    {"P", 5, 1, menu_code::kPause, "If ON, pauses and beeps after each archive file operation."},
    {"C", 6, 1, menu_code::kConfirmOverwrite, "If ON, will ask for confirmation before overwriting during copy."},
    {"D", 7, 1, menu_code::kDriveList, "Change list of drives for full file search."},
    {"A", 8, 1, menu_code::kAutoUnarchive, "If set to ON, will automatically select system for unarchiving."},
    {"B", 9, 1, menu_code::kBeeps, "If set to OFF, will suppress beeps and bells."},
    {"U", 10, 1, menu_code::kUsePassword, "If ON, will prompt for user PASSWORD."},
    {"E", 11, 1, menu_code::kEraseConverted, "If ON, will ERASE source files for conversion."},
    {"cHange Password", 12, 2, menu_code::kChangePassword, "Set or change user PASSWORD."},
    {"View System Memory              ", 13, 1, menu_code::kViewMemory, "Display summary of available system memory"},
};

// Only "O" shows a setting, the direction of the sort; the other six are plain choices with fixed
// texts.
constexpr TreeItem kSortSelect[] = {
    {"Unsorted", 1, 1, menu_code::kSortUnsorted, "No sort, show files in the same order as retrieved from disk."},
    {"By Name      ", 2, 1, menu_code::kSortByName, "Sorted alphabetically by file name."},
    {"Nested", 3, 1, menu_code::kSortNested, "Sorted by EXT, file names sorted within EXT groups."},
    {"Date", 4, 1, menu_code::kSortDate, "Sorted numerically by file date."},
    {"Size", 5, 1, menu_code::kSortSize, "Sorted numerically by file size."},
    {"Extension", 6, 1, menu_code::kSortExtension, "Sorted alphabetically by file extension."},
    {"O", 7, 1, menu_code::kSortOrder, "Toggle between ascending and descending sort orders."},
};

// No two entries share a hot letter. A belongs to the archive system, so "aR" answers to R; E
// belongs to the editor, so "eX" answers to X; S belongs to saving, so "Scanner Name" answers to
// its ninth character, N.
constexpr TreeItem kConfiguration[] = {
    {"A", 1, 1, menu_code::kArchiveSystem, "Set file archive system for ARC, ARCA, PKPAK, PKZIP,PAK, or LZH."},
    {"F", 2, 1, menu_code::kFileLimit, "Set the maximum number of files that can be viewed in a directory."},
    {"aR", 3, 2, menu_code::kArchiveLimit, "Set the maximum number of files in an archive."},
    {"PathName defaults", 4, 1, menu_code::kPathDefaults, "Set Default startup DOS path names."},
    {"Temporary directory      ", 5, 1, menu_code::kTempDirectory, "Define the temporary directory for conversions."},
    {"E", 6, 1, menu_code::kEditorName, "Define the text editor executable file name."},
    {"L", 7, 1, menu_code::kListerName, "Define the LIST program executable file name."},
    // The program's own file is PL44.EXE: the help line names that.
    {"eX", 8, 2, menu_code::kProgramName, "Set the name of this executable program - default is PL44.EXE"},
    {"C", 9, 1, menu_code::kCgaSnow,
     "If true, will avoid \"snow\" on CGA monitors. Invalid for MONO/EGA/VGA."},
    {"Scanner Name", 10, 9, menu_code::kScannerName, "Define the path and/or name of the virus scanner program"},
    {"4", 11, 1, menu_code::kTallScreen, "Configure Pelicrate to use EGA/VGA 43 line mode"},
    {"Save Configuration", 12, 1, menu_code::kSaveConfiguration,
     "Save the current configuration (including all options) permanently to disk."},
};
// clang-format on

// The toggles: code, flag, and the texts for ON and OFF.
struct Toggle {
  int code;
  FlagField flag;
  // Whole texts, padding included. In the ON/OFF pairs ON has one more blank before it than OFF,
  // so the entry keeps its width when it is switched.
  std::string_view on;
  std::string_view off;
};

// The order of the rows does not matter, as they are searched by code. A toggle added to a level
// needs a row here too; without one its bare registered name is shown and ToggleFlagOf gives
// nullptr.
constexpr Toggle kToggles[] = {
    // The two texts differ in the capital A of "UnArchive".
    {menu_code::kAutoUnarchive, cfg::kAutoUnarchive, " Auto Unarchive                 ON",
     " Auto UnArchive                OFF"},
    {menu_code::kBeeps, cfg::kBeeps, " Beeps/Bells                    ON", " Beeps/Bells                   OFF"},
    {menu_code::kPause, cfg::kPauseAfterOps, " Pause after archive ops        ON",
     " Pause after archive ops       OFF"},
    {menu_code::kHiddenFiles, cfg::kIncludeHidden, " Include Hidden Files           ON",
     " Include Hidden Files          OFF"},
    {menu_code::kMaintainTimeDate, cfg::kMaintainTimeDate, " Maintain time/date for conv.   ON",
     " Maintain time/date for conv.  OFF"},
    {menu_code::kUsePassword, cfg::kUsePassword, " Use Password                   ON",
     " Use Password                  OFF"},
    {menu_code::kKeepTags, cfg::kKeepTags, " Keep file tags                 ON", " Keep file tags                OFF"},
    {menu_code::kSortOrder, cfg::kSortAscending, " Order = UP    ", " Order = DOWN "},
    {menu_code::kCgaSnow, cfg::kCgaSnow, " CGA snow check         ON", " CGA snow check        OFF"},
    {menu_code::kConfirmOverwrite, cfg::kConfirmOverwrite, " Confirm copy overwrite         ON",
     " Confirm copy overwrite        OFF"},
    {menu_code::kTimeDateReset, cfg::kTimeDateReset, " Time/Date reset to latest      ON",
     " Time/Date reset to latest     OFF"},
    {menu_code::kEraseConverted, cfg::kEraseConverted, " Erase converted files          ON",
     " Erase converted files         OFF"},
    {menu_code::kTallScreen, cfg::kTallScreen, " 43/50 EGA/VGA mode     ON", " 43/50 EGA/VGA mode    OFF"},
};

// The names of the archive systems 0..5 after " Archive System   ", 8 characters each.
constexpr std::array<std::string_view, 6> kSystemNames = {"   PKPAK", "   PKZIP", "     PAK",
                                                          "  ARCA/E", "     ARC", "     LZH"};
constexpr std::string_view kNoSystem = "    NONE";

// The result points into the constant table, so it stays valid for the whole run; ToggleFlagOf
// relies on that when it returns the address of a row's flag.
const Toggle* ToggleOf(int code) {
  for (const Toggle& t : kToggles)
    if (t.code == code) return &t;
  return nullptr;
}

// Adds to the level that is open at the moment, so calls belong between a Submenu and its
// EndSubmenu.
void AddLevel(Menu& menu, std::span<const TreeItem> items) {
  for (const TreeItem& i : items)
    menu.Item(std::string(i.text), i.pos, i.hot, i.code, std::string(i.help));
}

}  // namespace

// The lines needed depend on the display: a terminal of 45 lines is enough for type 3 but not for
// type 4, and a type below 3 fails whatever its lines.
bool TallModePossible(const Session& s) {
  const DisplayInfo& d = s.platform.display;
  if (d.type < 3) return false;
  // As start-up switches: 50 lines on a VGA, 43 on an EGA.
  return d.terminalLines >= (d.type == 4 ? 50 : 43);
}

const FlagField* ToggleFlagOf(int code) {
  const Toggle* t = ToggleOf(code);
  return t ? &t->flag : nullptr;
}

// Toggles are looked up first, so a code in kToggles never reaches the switch, which handles the
// options that show a value. Whatever neither knows keeps its registered name.
std::string OptionText(const Session& s, int code, const std::string& name) {
  const ConfigRecord& c = s.config;
  if (const Toggle* t = ToggleOf(code)) {
    bool on = c.Get(t->flag);
    // A flag that is set on a display without the mode reads OFF here; the stored flag itself is
    // not touched.
    if (code == menu_code::kTallScreen) on = on && TallModePossible(s);
    std::string text(on ? t->on : t->off);
    // The Config entries carry a blank after their text, the Options entries none.
    if (code == menu_code::kCgaSnow || code == menu_code::kTallScreen) text += ' ';
    return text;
  }
  switch (code) {
    case menu_code::kDriveList:
      // Label and value make 12 + 22 = 34 characters, the width of the ON/OFF texts in the same
      // level.
      return " Drive list " + PadRight(c.Get(cfg::kDriveList), 22);
    case menu_code::kArchiveSystem: {
      uint8_t system = c.Get(cfg::kHotSystem);
      // The number comes from the settings and is checked before it is used as an index: 0..5 pick
      // a name, 6 and above show NONE.
      std::string_view shown = system < kSystemNames.size() ? kSystemNames[system] : kNoSystem;
      // 18 + 8 + 1 = 27 characters, the common width of the Config options: the limits have 21 + 5
      // + 1, the program names 16 + 10 + 1, and the two toggles 26 and the added blank.
      return " Archive System   " + std::string(shown) + " ";
    }
    case menu_code::kFileLimit:
      return " File Limit          " + FormatNumber(c.Get(cfg::kFileLimit), 5) + " ";
    case menu_code::kArchiveLimit:
      return " aRchive file limit  " + FormatNumber(c.Get(cfg::kArchiveLimit), 5) + " ";
    case menu_code::kEditorName:
      return " Editor name    " + PadRight(c.Get(cfg::kEditorName), 10) + " ";
    case menu_code::kProgramName:
      return " eXec file name " + PadRight(c.Get(cfg::kProgramName), 10) + " ";
    case menu_code::kListerName:
      return " LIST name      " + PadRight(c.Get(cfg::kListerName), 10) + " ";
    case 52:  // no entry of the tree has it; its name is followed by a blank
      return name + " ";
    default:
      return name;
  }
}

// The calls nest: a submenu is opened right after the entry it belongs to and closed before the
// next entry of the first level is added.
std::unique_ptr<Menu> BuildCommandMenu(Session& s) {
  // Read once for all four levels, unlike the option texts, which are made anew at each call.
  const MenuColourSet colours = MenuColoursInForce(s);
  // Only the first level follows the height of the file windows: with r = 12 it gets 18 and 21,
  // while the submenus have fixed positions.
  const int r = s.rowsPerWindow;
  // The callback holds a reference to the session, which must therefore outlive the returned menu.
  auto menu = std::make_unique<Menu>(
      s.platform.screen, s.platform.keyboard, s.ui, std::vector<int>{ending::kTab, ending::kCtrlZ, ending::kAltX},
      [&s](int code, const std::string& name) { return OptionText(s, code, name); });
  Menu& m = *menu;
  m.Submenu(2, r + 6, r + 9, MenuOrientation::Horizontal, kMixedFrame, colours, std::string(kCommandMenuHeader));
  std::span<const TreeItem> first(kCommands);
  // The first level's entries up to " Options ", then its submenu, and so on.
  AddLevel(m, first.subspan(0, 3));
  m.Submenu(22, 4, 2, MenuOrientation::Vertical, kMixedFrame, colours, " Option Settings ");
  AddLevel(m, kOptionSettings);
  m.EndSubmenu();
  // " DOS " to " Sort Type ". The slices 3 + 4 + 1 cover the eight rows of kCommands, and each
  // ends at an entry with a submenu; a row added or moved there means new numbers here, or a
  // submenu lands under the wrong entry.
  AddLevel(m, first.subspan(3, 4));
  m.Submenu(34, 9, 2, MenuOrientation::Vertical, kMixedFrame, colours, " Sort Select ");
  AddLevel(m, kSortSelect);
  m.EndSubmenu();
  AddLevel(m, first.subspan(7, 1));
  m.Submenu(27, 4, 2, MenuOrientation::Vertical, kMixedFrame, colours, " Configuration ");
  AddLevel(m, kConfiguration);
  m.EndSubmenu();
  // The call before closed " Configuration "; this one closes the first level.
  m.EndSubmenu();
  m.Reset();
  return menu;
}

}  // namespace pl
