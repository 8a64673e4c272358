// The texts of the menu tree's option entries: each option's name and state, padded so that a
// level's entries line up and never cut, and the 43/50-line entry, which shows ON only where the
// mode can be had.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "config/menu_tree.h"
#include "core/archive_system.h"
#include "support/test_host.h"

namespace pl {
namespace {

using test::TestHost;

// The texts are compared whole, so a changed blank or capital fails a case; Auto UnArchive, for
// one, has its second capital only when OFF. Toggles are right-aligned: " Include Hidden Files"
// takes 21 columns, then 11 blanks and ON, or 10 blanks and OFF, make 34 either way.
TEST(OptionText, EveryCodeShowsItsSettingPaddedAndNeverCut) {
  struct Case {
    // Selects the text. The same code appears in several cases, once for each state or value of
    // its setting.
    int code;
    std::string name;
    // Puts the setting into the record before the text is made. It is null for the entries whose
    // text depends on no setting.
    std::function<void(ConfigRecord&)> set;
    // The exact result, with its leading and trailing blanks.
    std::string text;
  };
  // The ordinary width of a Config entry is 27 columns. For the file limit that is 11 for the
  // label, 10 blanks, 5 for "5,000" and the closing blank; 350 gets 12 blanks instead. Padding
  // sets a minimum and not a maximum: "65,535" makes the entry 28 wide, and VERYLONG.EXE, at 12
  // characters in a field of 10, makes it 29. An empty editor name still fills its field with
  // blanks, so the entry keeps its 27 columns.
  const Case cases[] = {
      // The toggles of " Option Settings ": 34 characters, no blank after them.
      {20, "A", [](ConfigRecord& c) { c.Set(cfg::kAutoUnarchive, true); }, " Auto Unarchive                 ON"},
      {20, "A", [](ConfigRecord& c) { c.Set(cfg::kAutoUnarchive, false); }, " Auto UnArchive                OFF"},
      {21, "B", [](ConfigRecord& c) { c.Set(cfg::kBeeps, true); }, " Beeps/Bells                    ON"},
      {21, "B", [](ConfigRecord& c) { c.Set(cfg::kBeeps, false); }, " Beeps/Bells                   OFF"},
      {22, "P", [](ConfigRecord& c) { c.Set(cfg::kPauseAfterOps, true); }, " Pause after archive ops        ON"},
      {22, "P", [](ConfigRecord& c) { c.Set(cfg::kPauseAfterOps, false); }, " Pause after archive ops       OFF"},
      {23, "I", [](ConfigRecord& c) { c.Set(cfg::kIncludeHidden, true); }, " Include Hidden Files           ON"},
      {23, "I", [](ConfigRecord& c) { c.Set(cfg::kIncludeHidden, false); }, " Include Hidden Files          OFF"},
      {24, "M", [](ConfigRecord& c) { c.Set(cfg::kMaintainTimeDate, true); }, " Maintain time/date for conv.   ON"},
      {24, "M", [](ConfigRecord& c) { c.Set(cfg::kMaintainTimeDate, false); }, " Maintain time/date for conv.  OFF"},
      {26, "U", [](ConfigRecord& c) { c.Set(cfg::kUsePassword, true); }, " Use Password                   ON"},
      {26, "U", [](ConfigRecord& c) { c.Set(cfg::kUsePassword, false); }, " Use Password                  OFF"},
      {27, "K", [](ConfigRecord& c) { c.Set(cfg::kKeepTags, true); }, " Keep file tags                 ON"},
      {27, "K", [](ConfigRecord& c) { c.Set(cfg::kKeepTags, false); }, " Keep file tags                OFF"},
      {66, "C", [](ConfigRecord& c) { c.Set(cfg::kConfirmOverwrite, true); }, " Confirm copy overwrite         ON"},
      {66, "C", [](ConfigRecord& c) { c.Set(cfg::kConfirmOverwrite, false); }, " Confirm copy overwrite        OFF"},
      {67, "T", [](ConfigRecord& c) { c.Set(cfg::kTimeDateReset, true); }, " Time/Date reset to latest      ON"},
      {67, "T", [](ConfigRecord& c) { c.Set(cfg::kTimeDateReset, false); }, " Time/Date reset to latest     OFF"},
      {68, "E", [](ConfigRecord& c) { c.Set(cfg::kEraseConverted, true); }, " Erase converted files          ON"},
      {68, "E", [](ConfigRecord& c) { c.Set(cfg::kEraseConverted, false); }, " Erase converted files         OFF"},
      {36, "O", [](ConfigRecord& c) { c.Set(cfg::kSortAscending, true); }, " Order = UP    "},
      {36, "O", [](ConfigRecord& c) { c.Set(cfg::kSortAscending, false); }, " Order = DOWN "},
      // The drive list is padded to 22 characters; a longer one is shown whole.
      {25, "D", [](ConfigRecord& c) { c.Set(cfg::kDriveList, "CDEF"); }, " Drive list CDEF                  "},
      {25, "D", [](ConfigRecord& c) { c.Set(cfg::kDriveList, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"); },
       " Drive list ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
      // The Config entries carry one blank after their text.
      {50, "A", [](ConfigRecord& c) { c.Set(cfg::kHotSystem, kPkpak); }, " Archive System      PKPAK "},
      {50, "A", [](ConfigRecord& c) { c.Set(cfg::kHotSystem, kPkzip); }, " Archive System      PKZIP "},
      {50, "A", [](ConfigRecord& c) { c.Set(cfg::kHotSystem, kPak); }, " Archive System        PAK "},
      {50, "A", [](ConfigRecord& c) { c.Set(cfg::kHotSystem, kArca); }, " Archive System     ARCA/E "},
      {50, "A", [](ConfigRecord& c) { c.Set(cfg::kHotSystem, kArc); }, " Archive System        ARC "},
      {50, "A", [](ConfigRecord& c) { c.Set(cfg::kHotSystem, kLharc); }, " Archive System        LZH "},
      {51, "F", [](ConfigRecord& c) { c.Set(cfg::kFileLimit, 350); }, " File Limit            350 "},
      {51, "F", [](ConfigRecord& c) { c.Set(cfg::kFileLimit, 5000); }, " File Limit          5,000 "},
      // 10,000 and more take six columns: the entry grows by one.
      {51, "F", [](ConfigRecord& c) { c.Set(cfg::kFileLimit, 65535); }, " File Limit          65,535 "},
      {53, "aR", [](ConfigRecord& c) { c.Set(cfg::kArchiveLimit, 80); }, " aRchive file limit     80 "},
      {53, "aR", [](ConfigRecord& c) { c.Set(cfg::kArchiveLimit, 12345); }, " aRchive file limit  12,345 "},
      {56, "E", [](ConfigRecord& c) { c.Set(cfg::kEditorName, "QEDIT.EXE"); }, " Editor name    QEDIT.EXE  "},
      {56, "E", [](ConfigRecord& c) { c.Set(cfg::kEditorName, "VERYLONG.EXE"); }, " Editor name    VERYLONG.EXE "},
      {56, "E", [](ConfigRecord& c) { c.Set(cfg::kEditorName, ""); }, " Editor name               "},
      {58, "eX", [](ConfigRecord& c) { c.Set(cfg::kProgramName, "PL44"); }, " eXec file name PL44       "},
      {60, "L", [](ConfigRecord& c) { c.Set(cfg::kListerName, "LIST.COM"); }, " LIST name      LIST.COM   "},
      {60, "L", [](ConfigRecord& c) { c.Set(cfg::kListerName, "LISTPROG.COM"); }, " LIST name      LISTPROG.COM "},
      {59, "C", [](ConfigRecord& c) { c.Set(cfg::kCgaSnow, true); }, " CGA snow check         ON "},
      {59, "C", [](ConfigRecord& c) { c.Set(cfg::kCgaSnow, false); }, " CGA snow check        OFF "},
      // Entries that show no option show their name; 52 (no entry of the tree) its name and a blank.
      {54, "Save Configuration", nullptr, "Save Configuration"},
      {28, "cHange Password", nullptr, "cHange Password"},
      {1, " Archive ", nullptr, " Archive "},
      {52, "X", nullptr, "X "},
      {88, "N", nullptr, "N"},
  };
  for (const Case& c : cases) {
    // A new host for each case, so that no setting made by an earlier case reaches a later one.
    TestHost host;
    // A std::function made from nullptr is empty, and calling it would throw
    // std::bad_function_call.
    if (c.set) c.set(host.session.config);
    // The code alone would not identify a failed case, since ON and OFF share it, so the expected
    // text is printed too.
    EXPECT_EQ(OptionText(host.session, c.code, c.name), c.text) << c.code << " " << c.text;
  }
}

// ON needs three things at once: the stored setting, a display of type 3 or 4, and enough terminal
// lines. The cases take away one of them at a time and expect OFF.
TEST(OptionText, The43LineEntryIsOnOnlyWhereTheModeCanBeHad) {
  struct Case {
    int type;
    // The lines the terminal offers, not the number the program is currently using.
    int lines;
    // The setting as saved. The entry can show OFF while this is true, so its text cannot be used
    // to read the setting back.
    bool stored;
    std::string text;
  };
  // For type 3 the limit is exact: 43 lines give ON and 42 give OFF. For type 4 the cases fix only
  // the two ends, 25 lines OFF and 50 lines ON. Types 0 to 2 are given 50 lines, so that the type
  // alone must turn them OFF.
  const Case cases[] = {
      {4, 50, true, " 43/50 EGA/VGA mode     ON "},  {4, 50, false, " 43/50 EGA/VGA mode    OFF "},
      {3, 43, true, " 43/50 EGA/VGA mode     ON "},
      // A terminal too small for the mode, and displays below EGA, show OFF whatever is stored.
      {4, 25, true, " 43/50 EGA/VGA mode    OFF "},  {3, 42, true, " 43/50 EGA/VGA mode    OFF "},
      {2, 50, true, " 43/50 EGA/VGA mode    OFF "},  {1, 50, true, " 43/50 EGA/VGA mode    OFF "},
      {0, 50, true, " 43/50 EGA/VGA mode    OFF "},
  };
  for (const Case& c : cases) {
    TestHost host;
    // The display is changed after the host has been built, so OptionText has to look at its
    // present values when it is called; a result worked out at construction would fail some of the
    // cases.
    host.platform.display.type = c.type;
    host.platform.display.terminalLines = c.lines;
    // Stored as the case says even where the mode cannot be had, which is the combination the OFF
    // cases are about.
    host.session.config.Set(cfg::kTallScreen, c.stored);
    // Type and lines are printed on failure; the stored value is not, so the two cases of type 4
    // with 50 lines are told apart by the expected text.
    EXPECT_EQ(OptionText(host.session, menu_code::kTallScreen, "4"), c.text) << c.type << " " << c.lines;
  }
}

}  // namespace
}  // namespace pl
