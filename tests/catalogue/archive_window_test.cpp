// The archive window on archives in the test drive: opened from the file windows as a user opens it
// (the whole program, keys queued), or called directly where a test needs the found mode or a
// HotSystem of its own. Rows are read off the screen: the member window's rows are screen rows 4 to
// 18, the member number in columns 6 to 8, the name from column 11; the totals box rows 21 to 24.
#include "catalogue/archive_window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "archive_builders.h"
#include "catalogue/archive_files.h"
#include "catalogue/listing_printer.h"
#include "catalogue/member_text.h"
#include "core/archive_system.h"
#include "core/text_format.h"
#include "support/golden.h"
#include "support/run_program.h"
#include "support/test_host.h"
#include "windows/display.h"

namespace pl::test {
namespace {

using ::testing::HasSubstr;

constexpr int kFirstRow = 4;           // screen row of the member window's first row
constexpr int kRows = 15;              // RowsPerWindow on a 25-line screen
constexpr uint8_t kCursorAttr = 0x1F;  // colour 12 of the defaults
constexpr uint8_t kTagMarkAttr = 0x4F;  // colour 1
const GoldenMasks kBytesFree = {{21, 56, 12}};

std::string AsText(const Bytes& b) {
  return std::string(b.begin(), b.end());
}

// A ZIP of `count` members M001.TXT .. (in the order given by `name`), member i holding i bytes.
Bytes NumberedZip(int count, std::string (*name)(int) = nullptr) {
  std::vector<ZipMember> members;
  for (int i = 1; i <= count; ++i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "M%03d.TXT", i);
    ZipMember m;
    m.name = name ? name(i) : buf;
    m.data = Bytes(static_cast<size_t>(i), 'x');
    m.date = DosDate(1991, 1, 5);
    m.time = DosTime(9, 5);
    members.push_back(m);
  }
  return BuildZip(members);
}

class ArchiveWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.session.config.Set(cfg::kArchiveLimit, 1000);
    host.session.archive.Allocate(1000);
  }

  void Put(std::string_view dosName, const Bytes& bytes) { host.WriteFile(dosName, AsText(bytes)); }

  // The whole program with the cursor moved to `name` by the speed search and `keys` after it.
  template <class... Keys>
  void RunOn(std::string_view name, const Keys&... keys) {
    host.Keys(std::string(name), keys...);
    ASSERT_FALSE(RunProgram(host).ended);
  }

  // The archive at C:\<name> read by `kind`, then the window called directly; it runs until the
  // queued keys are used up (true) or it returns (false, `tagged` holds its result).
  bool Window(std::string_view name, ArchiveKind kind, int first = 0, bool tagging = true) {
    Session& s = host.session;
    const std::string path = "C:\\" + std::string(name);
    int n = kind == ZipKind   ? ReadZipDirectory(s, path)
            : kind == LzhKind ? ReadLzhDirectory(s, path)
                              : ReadArcDirectory(s, path);
    EXPECT_GT(n, 0) << name;
    try {
      const MemberWindowResult result = ArchiveWindow(s, path, first, n, tagging);
      tagged = result.tagged;
      endSearch = result.endSearch;
    } catch (const KeysExhausted&) {
      return true;
    }
    return false;
  }

  std::string Name(int row) const { return host.TextAt(kFirstRow - 1 + row, 11, 12); }
  int Number(int row) const { return std::stoi(host.TextAt(kFirstRow - 1 + row, 6, 3)); }
  // The member number under the cursor, 0 when no row carries it.
  int CursorMember() const {
    for (int row = 1; row <= kRows; ++row)
      if (host.AttrAt(kFirstRow - 1 + row, 6) == kCursorAttr) return Number(row);
    return 0;
  }
  int CursorRow() const {
    for (int row = 1; row <= kRows; ++row)
      if (host.AttrAt(kFirstRow - 1 + row, 6) == kCursorAttr) return row;
    return 0;
  }
  // Line k (1..4) of the totals box, from its second column.
  std::string Totals(int k) const { return host.TextAt(20 + k, 27, 25); }
  bool TagMarkOn(int row) const { return host.screen.At(kFirstRow - 1 + row, 5).ch == 0x04; }

  TestHost host;
  int tagged = -1;
  bool endSearch = false;
};

TEST_F(ArchiveWindowTest, AZipIsListedSortedByNameWithItsTotals) {
  Put("PLAIN.ZIP", Fixture("plain.zip"));  // stored: README.TXT, MAIN.C, NOTES, DATA.DAT
  RunOn("PLAIN", "Enter");
  EXPECT_EQ(host.TextAt(3, 33, 14), " C:\\PLAIN.ZIP ");  // centred on the top frame line
  EXPECT_EQ(Name(1), "DATA.DAT    ");
  EXPECT_EQ(Name(2), "MAIN.C      ");
  EXPECT_EQ(Name(3), "NOTES       ");
  EXPECT_EQ(Name(4), "README.TXT  ");
  EXPECT_EQ(host.TextAt(8, 6, 70), std::string(70, ' '));
  EXPECT_EQ(Number(1), 1);
  EXPECT_EQ(Number(4), 4);
  EXPECT_EQ(CursorMember(), 1);
  EXPECT_EQ(Totals(1), "Total Files  = 4         ");
  EXPECT_EQ(Totals(2), "Comp Bytes   = 553       ");
  EXPECT_EQ(Totals(3), "UnComp Bytes = 2,581     ");
  EXPECT_EQ(Totals(4), "Tagged Bytes = 0         ");
}

TEST_F(ArchiveWindowTest, FoundModeKeepsTheStoredOrderWithTheCursorOnTheFoundMember) {
  Put("PLAIN.ZIP", Fixture("plain.zip"));
  host.session.archiveWindow.foundMode = true;
  ASSERT_TRUE(Window("PLAIN.ZIP", ZipKind, 3));
  EXPECT_EQ(Name(1), "README.TXT  ");
  EXPECT_EQ(Name(2), "MAIN.C      ");
  EXPECT_EQ(Name(3), "NOTES       ");
  EXPECT_EQ(Name(4), "DATA.DAT    ");
  EXPECT_EQ(CursorMember(), 3);
}

TEST_F(ArchiveWindowTest, FoundModeLeavesWithF10OrStopsTheSearchWithEsc) {
  Put("PLAIN.ZIP", Fixture("plain.zip"));
  ArchiveWindowState& st = host.session.archiveWindow;
  st.foundMode = true;
  host.Keys("F10");
  EXPECT_FALSE(Window("PLAIN.ZIP", ZipKind, 1));
  EXPECT_FALSE(endSearch);
  host.Keys("Esc");
  EXPECT_FALSE(Window("PLAIN.ZIP", ZipKind, 1));
  EXPECT_TRUE(endSearch);
  // Leaving with members tagged ends the search too.
  host.Keys("Space", "F10");
  EXPECT_FALSE(Window("PLAIN.ZIP", ZipKind, 1));
  EXPECT_TRUE(endSearch);
  EXPECT_EQ(tagged, 1);
  // Outside found mode F10 does nothing.
  st = ArchiveWindowState{};
  host.Keys("F10");
  EXPECT_TRUE(Window("PLAIN.ZIP", ZipKind));
}

TEST_F(ArchiveWindowTest, TaggingAddsToTheTaggedBytesAndMovesDown) {
  Put("PLAIN.ZIP", Fixture("plain.zip"));
  host.SetTime("PLAIN.ZIP", 1991, 1, 5, 9, 5);  // the status lines show its time, not the clock's
  RunOn("PLAIN", "Enter", "Space", "=", "Up", "Grey-");
  // DATA.DAT (300) tagged, MAIN.C (63) tagged with "=", then untagged with grey minus.
  EXPECT_TRUE(TagMarkOn(1));
  EXPECT_FALSE(TagMarkOn(2));
  EXPECT_EQ(host.AttrAt(4, 5), kTagMarkAttr);
  EXPECT_EQ(CursorMember(), 3);
  EXPECT_EQ(Totals(4), "Tagged Bytes = 300       ");
  EXPECT_EQ(host.session.archiveWindow.memberExtractionCount, 1);
}

TEST_F(ArchiveWindowTest, TaggingNotAllowedFromTheRightWindow) {
  Put("PLAIN.ZIP", Fixture("plain.zip"));
  RunOn("", "Tab", "PLAIN", "Enter", "Space", "=", "Ctrl-T", "F6");
  for (int row = 1; row <= 4; ++row) EXPECT_FALSE(TagMarkOn(row)) << row;
  EXPECT_EQ(CursorMember(), 1);  // Space and "=" change nothing, not even the cursor
  EXPECT_EQ(Totals(4), "Tagged Bytes = 0         ");
  EXPECT_EQ(host.session.archiveWindow.memberExtractionCount, 0);
}

TEST_F(ArchiveWindowTest, TagAllAndUntagAll) {
  Put("PLAIN.ZIP", Fixture("plain.zip"));
  for (const char* tagAll : {"Ctrl-T", "F6"}) {
    host.Keys(tagAll);
    ASSERT_TRUE(Window("PLAIN.ZIP", ZipKind));
    for (int row = 1; row <= 4; ++row) EXPECT_TRUE(TagMarkOn(row)) << tagAll << row;
    EXPECT_EQ(Totals(4), "Tagged Bytes = 2,581     ") << tagAll;
  }
  for (const char* untagAll : {"Ctrl-U", "F7"}) {
    host.Keys("Ctrl-T", untagAll);
    ASSERT_TRUE(Window("PLAIN.ZIP", ZipKind));
    for (int row = 1; row <= 4; ++row) EXPECT_FALSE(TagMarkOn(row)) << untagAll << row;
    EXPECT_EQ(Totals(4), "Tagged Bytes = 0         ") << untagAll;
    EXPECT_EQ(host.session.archiveWindow.memberExtractionCount, 0);
  }
}

TEST_F(ArchiveWindowTest, LeavingHandsTheTaggedCountToTheCaller) {
  Put("PLAIN.ZIP", Fixture("plain.zip"));
  host.Keys("Space", "Space", "Esc");
  EXPECT_FALSE(Window("PLAIN.ZIP", ZipKind));
  EXPECT_EQ(tagged, 2);
  const ArchiveWindowState& st = host.session.archiveWindow;
  EXPECT_EQ(st.memberExtractionCount, 2);
  EXPECT_EQ(st.memberCount, 4);
  EXPECT_EQ(st.taggedBytes, 300 + 63);
  EXPECT_EQ(st.archivePath, "C:\\PLAIN.ZIP");
  EXPECT_EQ(st.kind, ZipKind);
  // The tags are the tables' own, by the members' places in the window.
  EXPECT_EQ(host.session.archive.Name(1), "DATA.DAT");
  EXPECT_EQ(host.session.archive.Tags()[0], 1);
  EXPECT_EQ(host.session.archive.Tags()[1], 1);
  EXPECT_EQ(host.session.archive.Tags()[2], 0);
}

TEST_F(ArchiveWindowTest, OpeningFromTheFileWindowClearsTheCountAndKeepsHotSystem) {
  Put("PLAIN.ZIP", Fixture("plain.zip"));
  host.session.config.Set(cfg::kHotSystem, kLharc);
  // Leaving with a member tagged: no family is on the PATH to unpack it, which a box says (its key).
  RunOn("PLAIN", "Enter", "Space", "Esc", "Esc");
  EXPECT_TRUE(host.exec.runs.empty());
  EXPECT_EQ(host.session.archiveWindow.memberExtractionCount, 0);
  EXPECT_EQ(host.session.config.Get(cfg::kHotSystem), kLharc);
  EXPECT_NE(host.RowText(3).find("C:\\*.*"), std::string::npos);  // the file windows again
}

TEST_F(ArchiveWindowTest, AltTDoesNothingWithNoneOr256Tagged) {
  Put("BIG.ZIP", NumberedZip(300));
  struct Case {
    int spaces;
    int shown;  // Total Files after Alt-T
  };
  for (Case c : {Case{0, 300}, Case{256, 300}, Case{255, 255}}) {
    for (int i = 0; i < c.spaces; ++i) host.Keys("Space");
    host.Keys("Alt-T");
    ASSERT_TRUE(Window("BIG.ZIP", ZipKind)) << c.spaces;
    EXPECT_EQ(Totals(1), "Total Files  = " + PadRight(std::to_string(c.shown), 10)) << c.spaces;
    EXPECT_EQ(CursorMember(), c.spaces == 255 ? 1 : (c.spaces % 300) + 1) << c.spaces;
  }
}

// Sorted: DATA.DAT, MAIN.C, NOTES, README.TXT. Space, Down, Space, Space tags DATA.DAT, NOTES and
// README.TXT.
TEST_F(ArchiveWindowTest, AltTShowsOnlyTheTaggedMembers) {
  Put("PLAIN.ZIP", Fixture("plain.zip"));
  host.Keys("Space", "Down", "Space", "Space", "Alt-T");
  ASSERT_TRUE(Window("PLAIN.ZIP", ZipKind));
  EXPECT_EQ(Totals(1), "Total Files  = 3         ");
  EXPECT_EQ(Name(1), "DATA.DAT    ");
  EXPECT_EQ(Name(2), "NOTES       ");
  EXPECT_EQ(Name(3), "README.TXT  ");
  EXPECT_EQ(Number(3), 3);
  EXPECT_EQ(host.TextAt(7, 6, 70), std::string(70, ' '));
  for (int row = 1; row <= 3; ++row) EXPECT_TRUE(TagMarkOn(row)) << row;
  EXPECT_EQ(Totals(4), "Tagged Bytes = 2,518     ");
  EXPECT_EQ(CursorMember(), 1);
  EXPECT_EQ(host.session.archiveWindow.memberExtractionCount, 3);
}

TEST_F(ArchiveWindowTest, TheSecondAltTRebuildsTheWholeListWithTheSameMembersTagged) {
  Put("PLAIN.ZIP", Fixture("plain.zip"));
  // In the view NOTES is untagged again; the second Alt-T lists all four, two of them tagged, with
  // the cursor on the member it was on.
  host.Keys("Space", "Down", "Space", "Space", "Alt-T", "Down", "Space", "Up", "Alt-T");
  ASSERT_TRUE(Window("PLAIN.ZIP", ZipKind));
  EXPECT_EQ(Name(1), "DATA.DAT    ");
  EXPECT_EQ(Name(2), "MAIN.C      ");
  EXPECT_EQ(Name(3), "NOTES       ");
  EXPECT_EQ(Name(4), "README.TXT  ");
  EXPECT_TRUE(TagMarkOn(1));
  EXPECT_FALSE(TagMarkOn(2));
  EXPECT_FALSE(TagMarkOn(3));
  EXPECT_TRUE(TagMarkOn(4));
  EXPECT_EQ(Totals(1), "Total Files  = 4         ");
  EXPECT_EQ(Totals(4), "Tagged Bytes = 2,491     ");
  EXPECT_EQ(CursorMember(), 3);
  EXPECT_EQ(host.session.archiveWindow.memberExtractionCount, 2);
}

TEST_F(ArchiveWindowTest, TheSecondAltTKeepsTheViewWhenTheArchiveCannotBeReadAgain) {
  Put("PLAIN.ZIP", Fixture("plain.zip"));
  int opens = 0;
  host.fault = [&opens](std::string_view call, std::string_view path) {
    return call == "open" && path == "C:\\PLAIN.ZIP" && ++opens > 1 ? ENOENT : 0;
  };
  host.Keys("Space", "Space", "Alt-T", "Alt-T");
  ASSERT_TRUE(Window("PLAIN.ZIP", ZipKind));
  EXPECT_EQ(opens, 2);
  EXPECT_EQ(Totals(1), "Total Files  = 2         ");
  EXPECT_EQ(Name(1), "DATA.DAT    ");
  EXPECT_EQ(Name(2), "MAIN.C      ");
  EXPECT_TRUE(TagMarkOn(1));
  EXPECT_TRUE(TagMarkOn(2));
  EXPECT_EQ(host.sound.sounds, 1);
}

// Paging over 40 members on pages of 15 rows: each case starts at member 1 and gives the member
// under the cursor and the row it is on.
TEST_F(ArchiveWindowTest, PageAndCursorRules) {
  Put("FORTY.ZIP", NumberedZip(40));
  Put("TEN.ZIP", NumberedZip(10));
  struct Case {
    std::vector<std::string> keys;
    std::string archive;
    int member, row;
  };
  const std::vector<Case> cases = {
      {{"Up"}, "FORTY.ZIP", 15, 15},  // member 1: last row of the first page
      {{"Up"}, "TEN.ZIP", 10, 10},    // all on one page: the last member
      {{"Down", "Down"}, "FORTY.ZIP", 3, 3},
      {{"End"}, "FORTY.ZIP", 40, 10},          // last page 31..40
      {{"End", "Down"}, "FORTY.ZIP", 31, 1},   // on the last member: first row of its page
      {{"End", "PgDn"}, "FORTY.ZIP", 40, 10},  // on the last page nothing
      {{"End", "Home"}, "FORTY.ZIP", 1, 1},
      {{"Down", "PgDn"}, "FORTY.ZIP", 17, 2},
      {{"Down", "PgDn", "PgDn"}, "FORTY.ZIP", 32, 2},
      {{"End", "Up", "PgUp"}, "FORTY.ZIP", 24, 9},
      {{"Down", "Down", "PgUp"}, "FORTY.ZIP", 1, 1},  // on the first page as Home
      {{"PgDn", "Up", "Up"}, "FORTY.ZIP", 14, 1},
      {{"Up", "Down"}, "FORTY.ZIP", 16, 15},          // the bottom row scrolls up one line
      {{"Up", "Down", "PgUp"}, "FORTY.ZIP", 15, 15},  // top 2 becomes 1: the same row
      {{"PgDn", "Up"}, "FORTY.ZIP", 15, 1},           // the top row scrolls down one line
      {{"Down", "MouseCtrlRight"}, "FORTY.ZIP", 40, 10},
      {{"End", "MouseCtrlLeft"}, "FORTY.ZIP", 1, 1},
      {{"PgDn", "PgDn", "PgDn"}, "TEN.ZIP", 1, 1},
  };
  for (const Case& c : cases) {
    for (const std::string& k : c.keys) host.Keys(k);
    ASSERT_TRUE(Window(c.archive, ZipKind));
    std::string keys = ::testing::PrintToString(c.keys);
    EXPECT_EQ(CursorMember(), c.member) << keys;
    EXPECT_EQ(CursorRow(), c.row) << keys;
  }
}

std::string JumpName(int i) {
  static const char* names[] = {"apple.c",    "Berry.h", "1START.TXT", "8BALL.TXT",
                                "9LIVES.TXT", "7UP.TXT", "Dash"};
  return names[(i - 1) % 7];
}

TEST_F(ArchiveWindowTest, LettersAndDigitsZeroToSevenMoveToTheFirstNameThatBeginsWithThem) {
  Put("JUMP.ZIP", NumberedZip(7, JumpName));
  // Sorted by the names shown: 1START.TXT 7UP.TXT 8BALL.TXT 9LIVES.TXT APPLE.C BERRY.H DASH
  struct Case {
    std::string key;
    int member;
  };
  for (Case c : {Case{"a", 5}, Case{"A", 5}, Case{"b", 6}, Case{"d", 7}, Case{"7", 2}, Case{"1", 1},
                 Case{"8", 3}, Case{"9", 3}, Case{"z", 3}}) {
    host.Keys("Down", "Down", c.key);
    ASSERT_TRUE(Window("JUMP.ZIP", ZipKind));
    EXPECT_EQ(CursorMember(), c.member) << c.key;
  }
}

TEST_F(ArchiveWindowTest, ARowWiderThanTheWindowIsCutAtItsFrame) {
  Put("PLAIN.ARC", Fixture("plain.arc"));  // ARC rows with three-digit years are 71 columns wide
  ASSERT_TRUE(Window("PLAIN.ARC", ArcKind));
  for (int row = 3; row <= 19; ++row)
    EXPECT_EQ(host.screen.At(row, 76).ch, row == 3 ? 0xB8 : row == 19 ? 0xBE : 0xB3);
  EXPECT_EQ(host.TextAt(4, 6, 70), MemberRow(host.session.archive, 1).substr(0, 70));
  // Member numbers above 999 widen a ZIP row too.
  Put("MANY.ZIP", NumberedZip(1000));
  host.Keys("End");
  ASSERT_TRUE(Window("MANY.ZIP", ZipKind));
  EXPECT_EQ(host.TextAt(13, 6, 4), "1000");
  EXPECT_EQ(host.screen.At(13, 76).ch, 0xB3);
}

TEST_F(ArchiveWindowTest, ATruncatedZipShowsTheMembersBeforeTheDamage) {
  Put("CUT.ZIP", Fixture("truncated.zip"));
  RunOn("CUT", "Enter");
  EXPECT_EQ(Name(1), "MAIN.C      ");
  EXPECT_EQ(Name(2), "NOTES       ");
  EXPECT_EQ(Name(3), "README.TXT  ");
  EXPECT_EQ(Totals(1), "Total Files  = 3         ");
  EXPECT_EQ(host.ScreenDump().find("Critical Error"), std::string::npos);
}

TEST_F(ArchiveWindowTest, AFileNamedZipThatIsNoArchiveOpensNothing) {
  Put("NOTZIP.ZIP", Fixture("notzip.zip"));
  RunOn("NOTZIP", "Enter");
  // The same start without Enter: every row alike but the free space of the disk.
  TestHost before;
  before.WriteFile("NOTZIP.ZIP", AsText(Fixture("notzip.zip")));
  before.Keys("NOTZIP");
  ASSERT_FALSE(RunProgram(before).ended);
  for (int row = 1; row <= 25; ++row) {
    if (row == 21) continue;
    EXPECT_EQ(host.RowText(row), before.RowText(row)) << row;
    for (int col = 1; col <= 80; ++col)
      ASSERT_EQ(host.AttrAt(row, col), before.AttrAt(row, col)) << row << "," << col;
  }
  EXPECT_TRUE(host.exec.runs.empty());  // not shown with the lister either
}

TEST_F(ArchiveWindowTest, AltXInTheWindowEndsTheProgram) {
  Put("PLAIN.ZIP", Fixture("plain.zip"));
  host.SetTime("PLAIN.ZIP", 1991, 1, 5, 9, 5);  // the status lines show its time, not the clock's
  RunOn("PLAIN", "Enter", "Alt-X");
  EXPECT_THAT(host.dosScreen.transcript, HasSubstr("Thank you for using Pelicrate."));
}

int helpTopicAsked = 0;
bool RecordHelp(Session&, int topic) {
  helpTopicAsked = topic;
  return true;
}

TEST_F(ArchiveWindowTest, F1AsksForTheWindowsHelpTopic) {
  Put("PLAIN.ZIP", Fixture("plain.zip"));
  host.session.shell.showHelp = RecordHelp;
  host.Keys("F1");
  ASSERT_TRUE(Window("PLAIN.ZIP", ZipKind));
  EXPECT_EQ(helpTopicAsked, 120);
}

// The mouse driver's codes: right button leaves, left views, Shift+left tags, the middle button and
// the keys without a use here change nothing.
TEST_F(ArchiveWindowTest, MouseCodesAndKeysWithoutEffect) {
  Put("PLAIN.ZIP", Fixture("plain.zip"));
  host.Keys("MouseShiftLeft", "MouseMiddle", "Tab", "Backspace", "/", "\\", "Left", "Right", "Ins");
  ASSERT_TRUE(Window("PLAIN.ZIP", ZipKind));
  EXPECT_TRUE(TagMarkOn(1));
  EXPECT_EQ(CursorMember(), 2);
  EXPECT_TRUE(host.exec.runs.empty());
  host.Keys("Down", "MouseRight");
  EXPECT_FALSE(Window("PLAIN.ZIP", ZipKind));
  EXPECT_EQ(tagged, 0);
  host.Keys("GreyEnter");
  ASSERT_TRUE(Window("PLAIN.ZIP", ZipKind));
  EXPECT_EQ(host.exec.runs.size(), 1u);
}

// --- members that cannot be tagged or viewed ---

std::string OddName(int i) {
  static const char* names[] = {"A B.TXT", "GOOD.TXT", "..\\EVIL.TXT", "TAB\tX"};
  return names[(i - 1) % 4];
}

TEST_F(ArchiveWindowTest, UnsafeMembersAreShownButCannotBeTaggedOrViewedAndBlanksAreNoLongerUnsafe) {
  // By their names: AB~1.TXT, EVIL.TXT (stored as ..\EVIL.TXT), GOOD.TXT, TAB_X~1 (a tab in it).
  Put("ODD.ZIP", NumberedZip(4, OddName));
  host.Keys("Space", "Enter", "Ctrl-T");
  ASSERT_TRUE(Window("ODD.ZIP", ZipKind));
  EXPECT_EQ(Name(1), "AB~1.TXT    ");
  EXPECT_EQ(Name(2), "EVIL.TXT    ");  // judged on the whole stored name, not on its file part
  EXPECT_EQ(CursorMember(), 2);
  EXPECT_TRUE(TagMarkOn(1));
  EXPECT_FALSE(TagMarkOn(2));
  EXPECT_TRUE(TagMarkOn(3));  // Ctrl-T tags only the safe ones
  EXPECT_FALSE(TagMarkOn(4));
  EXPECT_EQ(host.session.archiveWindow.memberExtractionCount, 2);
  EXPECT_EQ(host.sound.sounds, 2);  // Enter and Ctrl-T each beep once
  EXPECT_TRUE(host.exec.runs.empty());
}

TEST_F(ArchiveWindowTest, AFolderEntryShowsItsNameAndSizeZeroAndCannotBeTaggedOrViewed) {
  // folder.lzh: the -lhd- entry DOCS and DOCS\A.TXT; sorted, A.TXT comes first.
  Put("FOLDER.LZH", Fixture("folder.lzh"));
  host.Keys("Down", "Space", "Enter", "Up", "Space");
  ASSERT_TRUE(Window("FOLDER.LZH", LzhKind));
  EXPECT_EQ(Name(1), "A.TXT       ");
  EXPECT_EQ(Name(2), "DOCS        ");
  EXPECT_EQ(host.TextAt(kFirstRow + 1, 45, 10), "         0");  // its size
  EXPECT_TRUE(TagMarkOn(1));
  EXPECT_FALSE(TagMarkOn(2));
  EXPECT_EQ(host.session.archiveWindow.memberExtractionCount, 1);
  EXPECT_EQ(host.sound.sounds, 2);  // Space and Enter on the folder each beep once
  EXPECT_TRUE(host.exec.runs.empty());
}

// --- archives of today: long names, folders, UTF-8, ZIP64, any extension ---

// The bottom frame line of the member window (screen row 19), inside its corners.
std::string BottomLine(const TestHost& host) {
  return host.TextAt(19, 5, 71);
}

TEST_F(ArchiveWindowTest, TheWholeStoredNameOfTheCursorMemberIsOnTheBottomFrameLine) {
  const std::string longName =
      "Documents/Reports/2026/Quarterly Report 2026 final version for the board (v2).odt";
  Put("REAL.ZIP", BuildZip({{.name = "docs/café.txt", .data = Text("c")},
                            {.name = longName, .data = Text("q")},
                            {.name = "snow\xE2\x98\x83man.txt", .data = Text("s")}}));
  host.Keys("Down", "Down");
  ASSERT_TRUE(Window("REAL.ZIP", ZipKind));
  // Sorted by the names they answer to: CAF_~1.TXT, QUARTE~1.ODT, SNOW_M~1.TXT.
  EXPECT_EQ(Name(1), "CAF_~1.TXT  ");
  EXPECT_EQ(Name(2), "QUARTE~1.ODT");
  EXPECT_EQ(Name(3), "SNOW_M~1.TXT");
  // The cursor is on the third: a character code page 437 lacks shows as "?".
  EXPECT_THAT(BottomLine(host), HasSubstr(" snow?man.txt "));

  host.Keys("Down");
  ASSERT_TRUE(Window("REAL.ZIP", ZipKind));
  // Too long for the line: cut at the left with "..", the file part whole.
  const std::string line = BottomLine(host);
  EXPECT_EQ(line.substr(0, 3), " ..") << line;
  EXPECT_THAT(line, HasSubstr("for the board (v2).odt "));

  host.Keys();
  ASSERT_TRUE(Window("REAL.ZIP", ZipKind));
  EXPECT_THAT(BottomLine(host), HasSubstr(" docs/café.txt "));  // é is in code page 437
}

TEST_F(ArchiveWindowTest, AZip64MemberShowsItsRealSizeAndDeflatedMembersTheirMethod) {
  Bytes zip64;  // the ZIP64 extra field: the 64-bit uncompressed size of 5,000,000,000 bytes
  Put16(zip64, 0x0001);
  Put16(zip64, 8);
  Put32(zip64, static_cast<uint32_t>(5000000000ULL));
  Put32(zip64, static_cast<uint32_t>(5000000000ULL >> 32));
  Put("BIG.ZIP", BuildZip({{.name = "BIG.IMG",
                            .data = Text("packed"),
                            .method = 8,
                            .date = DosDate(2026, 3, 14),
                            .extra = zip64,
                            .extraInCentral = true,
                            .unpackedField = 0xFFFFFFFF}}));
  host.Keys();
  ASSERT_TRUE(Window("BIG.ZIP", ZipKind));
  EXPECT_EQ(host.session.archive.Unpacked(1), 5000000000);
  // By the size rule in the row's seven columns; the totals in full.
  EXPECT_EQ(host.TextAt(4, 6, 70), "  1  BIG.IMG       03/14/26  00:00 a.m.    4,769M  <      6> - DF     ");
  EXPECT_EQ(Totals(3), "UnComp Bytes = 5000000000");
}

TEST_F(ArchiveWindowTest, EnterOnAJarOrAWheelOpensTheWindowByItsContent) {
  Put("LIB.JAR", BuildZip({{.name = "META-INF/MANIFEST.MF", .data = Text("Manifest-Version: 1.0")}}));
  Put("PKG.WHL", BuildZip({{.name = "pkg/__init__.py", .data = Text("")}}));
  Put("NOTES.TXT", Text("PK but no archive"));
  for (const char* file : {"LIB", "PKG"}) {
    RunOn(file, "Enter");
    EXPECT_EQ(Totals(1), "Total Files  = 1         ") << file;
  }
  // A file that is no archive goes to the lister as before.
  RunOn("NOTES", "Enter");
  EXPECT_NE(Totals(1), "Total Files  = 1         ");
  ASSERT_EQ(host.exec.runs.size(), 1u);
  EXPECT_THAT(host.exec.runs[0].params, HasSubstr("NOTES.TXT"));
}

// --- viewing a member ---

class MemberView : public ArchiveWindowTest {
 protected:
  // The line run for Enter on the cursor member.
  std::string ViewLine() {
    if (host.exec.runs.size() != 1) return "runs: " + std::to_string(host.exec.runs.size());
    return host.exec.runs[0].params;
  }
};

// A member named "@list" reaches the command line by its alias: no archiver takes it for a list file.
TEST_F(MemberView, AMemberBeginningWithAnAtSignIsViewedByItsAlias) {
  Put("AT.ZIP", BuildZip({{.name = "@list", .data = Text("not a list of names")}}));
  host.Keys("Enter");
  ASSERT_TRUE(Window("AT.ZIP", ZipKind));
  EXPECT_EQ(Name(1), "_LIST~1     ");
  EXPECT_THAT(ViewLine(), HasSubstr("PKUNZIP -C C:\\AT.ZIP _LIST~1 | LIST.COM /S"));
}

TEST_F(MemberView, MembersOfOneNameInSeveralFoldersAreEachViewedAlone) {
  Put("THREE.ZIP", BuildZip({{.name = "a/X.TXT", .data = Text("from a")},
                             {.name = "b/X.TXT", .data = Text("from b")},
                             {.name = "c/X.TXT", .data = Text("from c")}}));
  host.Keys("Down", "Down", "Enter");
  ASSERT_TRUE(Window("THREE.ZIP", ZipKind));
  EXPECT_EQ(Name(1), "X.TXT       ");
  EXPECT_EQ(Name(2), "X~1.TXT     ");
  EXPECT_EQ(Name(3), "X~2.TXT     ");
  EXPECT_THAT(BottomLine(host), HasSubstr(" c/X.TXT "));
  // The view names the third member by the name it answers to: the stand-in maps it back to it.
  EXPECT_THAT(ViewLine(), HasSubstr("PKUNZIP -C C:\\THREE.ZIP X~2.TXT | LIST.COM /S"));
}

TEST_F(MemberView, AClickPutsTheCursorOnTheMemberClickedADoubleClickViewsIt) {
  Put("PLAIN.ZIP", Fixture("plain.zip"));  // DATA.DAT, MAIN.C, NOTES, README.TXT by name
  host.keyboard.mouse = true;
  host.keyboard.PushClick(20, kFirstRow + 2);   // NOTES
  host.keyboard.PushClick(20, kFirstRow + 8);   // no member there: nothing
  host.keyboard.PushClick(79, kFirstRow + 1);   // right of the window: nothing
  EXPECT_TRUE(Window("PLAIN.ZIP", ZipKind));
  EXPECT_EQ(CursorRow(), 3);
  EXPECT_EQ(Name(3), "NOTES       ");
  EXPECT_TRUE(host.exec.runs.empty());

  host.keyboard.PushDoubleClick(20, kFirstRow + 1);  // MAIN.C: the cursor there, then viewed
  EXPECT_TRUE(Window("PLAIN.ZIP", ZipKind));
  EXPECT_EQ(CursorRow(), 2);
  EXPECT_THAT(ViewLine(), HasSubstr("PKUNZIP -C C:\\PLAIN.ZIP MAIN.C | "));
}

TEST_F(MemberView, AZipInsideASelfExtractingExeUsesPkunzipWhateverHotSystemIs) {
  for (uint8_t hot : {kPkpak, kPkzip, kPak, kArca, kArc, kLharc}) {
    TestHost h;
    h.session.config.Set(cfg::kHotSystem, hot);
    h.WriteFile("SFX.EXE", AsText(Fixture("sfx-odd.exe")));
    h.Keys("SFX", "F7", "Enter");
    ASSERT_FALSE(RunProgram(h).ended);
    ASSERT_EQ(h.exec.runs.size(), 1u) << int(hot);
    EXPECT_THAT(h.exec.runs[0].params, HasSubstr("PKUNZIP -C C:\\SFX.EXE DATA.DAT | LIST.COM /S"))
        << int(hot);
    EXPECT_EQ(h.session.config.Get(cfg::kHotSystem), hot);
    // The plain screen came and went, with the free memory on it.
    EXPECT_THAT(h.dosScreen.transcript, HasSubstr(" bytes available.\r\n"));
    EXPECT_FALSE(h.dosScreen.active);
    EXPECT_EQ(h.clock.delays, std::vector<int>{300});
  }
  // Also while no system is in use: the program inside decides.
  host.session.archiveWindow.zipInProgram = true;
  host.session.config.Set(cfg::kHotSystem, kNoSystem);
  EXPECT_EQ(ArchiveWindowSystem(host.session), kPkzip);
}

TEST_F(MemberView, ThePrintCommandOfEachFamily) {
  Put("PLAIN.ARC", Fixture("plain.arc"));
  Put("PLAIN.ZIP", Fixture("plain.zip"));
  Put("PLAIN.LZH", Fixture("plain.lzh"));
  struct Case {
    std::string archive;
    ArchiveKind kind;
    uint8_t hot;
    std::string line;
  };
  // DATA.DAT sorts first in each.
  const std::vector<Case> cases = {
      {"PLAIN.ARC", ArcKind, kPkpak, "PKUNPAK -C C:\\PLAIN.ARC DATA.DAT | LIST.COM /S"},
      {"PLAIN.ARC", ArcKind, kPak, "PAK P C:\\PLAIN.ARC DATA.DAT | LIST.COM /S"},
      {"PLAIN.ARC", ArcKind, kArca, "ARCE C:\\PLAIN.ARC DATA.DAT /P | LIST.COM /S"},
      {"PLAIN.ARC", ArcKind, kArc, "ARC P C:\\PLAIN.ARC DATA.DAT | LIST.COM /S"},
      {"PLAIN.ZIP", ZipKind, kPkzip, "PKUNZIP -C C:\\PLAIN.ZIP DATA.DAT | LIST.COM /S"},
      // A family that cannot read the kind gives way to the one that can.
      {"PLAIN.ZIP", ZipKind, kLharc, "PKUNZIP -C C:\\PLAIN.ZIP DATA.DAT | LIST.COM /S"},
      {"PLAIN.LZH", LzhKind, kPkzip, "LHARC p C:\\PLAIN.LZH DATA.DAT | LIST.COM /S"},
  };
  for (const Case& c : cases) {
    host.exec.runs.clear();
    host.session.config.Set(cfg::kHotSystem, c.hot);
    host.Keys("Enter");
    ASSERT_TRUE(Window(c.archive, c.kind));
    EXPECT_THAT(ViewLine(), HasSubstr(c.line)) << c.archive << " " << int(c.hot);
  }
}

TEST_F(MemberView, WithAMouseTheListerGetsItsMouseSwitch) {
  Put("PLAIN.ZIP", Fixture("plain.zip"));
  host.session.mousePresent = true;
  host.Keys("MouseLeft");
  ASSERT_TRUE(Window("PLAIN.ZIP", ZipKind));
  EXPECT_THAT(ViewLine(), HasSubstr("PKUNZIP -C C:\\PLAIN.ZIP DATA.DAT | LIST.COM /M /S"));
}

TEST_F(MemberView, WithNoSystemTheMessageComesAndNothingRuns) {
  Put("PLAIN.ZIP", Fixture("plain.zip"));
  host.session.config.Set(cfg::kHotSystem, kNoSystem);
  host.Keys("Enter");
  ASSERT_TRUE(Window("PLAIN.ZIP", ZipKind));
  EXPECT_NE(host.ScreenDump().find("Archive system not in DOS path!"), std::string::npos);
  EXPECT_TRUE(host.exec.runs.empty());
}

TEST_F(MemberView, TheWindowComesBackOnTheSameMember) {
  Put("FORTY.ZIP", NumberedZip(40));
  host.Keys("PgDn", "Down", "Enter");
  ASSERT_TRUE(Window("FORTY.ZIP", ZipKind));
  EXPECT_EQ(CursorMember(), 17);
  EXPECT_EQ(Number(1), 16);
  EXPECT_THAT(ViewLine(), HasSubstr("PKUNZIP -C C:\\FORTY.ZIP M017.TXT"));
  EXPECT_EQ(host.session.triggerEvent, kListing);
}

// ARC, PAK and SDN files go to a family that is on the PATH (C:\BIN here): an ARC to the first of
// PKUNPAK, ARCE, ARC and PAK, a PAK or SDN only to PAK; with none of them nothing opens. HotSystem
// is back as it was afterwards.
TEST_F(MemberView, ArcAndPakFilesGoToAFamilyThatIsThere) {
  struct Case {
    std::string file;
    std::vector<std::string> programs;
    std::string line;  // "" when the window does not open
  };
  const std::vector<Case> cases = {
      {"X.ARC", {"ARC.EXE"}, "ARC P C:\\X.ARC DATA.DAT"},
      {"X.ARC", {"ARC.EXE", "ARCE.COM"}, "ARCE C:\\X.ARC DATA.DAT /P"},
      {"X.ARC", {"ARC.EXE", "PKUNPAK.EXE"}, "PKUNPAK -C C:\\X.ARC DATA.DAT"},
      {"X.ARC", {"PAK.EXE"}, "PAK P C:\\X.ARC DATA.DAT"},
      {"X.ARC", {}, ""},
      {"X.PAK", {"PAK.EXE", "ARC.EXE"}, "PAK P C:\\X.PAK DATA.DAT"},
      {"X.SDN", {"PAK.EXE"}, "PAK P C:\\X.SDN DATA.DAT"},
      {"X.PAK", {"ARC.EXE", "PKUNPAK.EXE"}, ""},
  };
  for (const Case& c : cases) {
    TestHost h;
    h.WriteFile(c.file, AsText(Fixture("plain.arc")));
    for (const std::string& program : c.programs) h.WriteFile("BIN/" + program, "MZ");
    h.Keys("X", "Enter", "Enter");
    ASSERT_FALSE(RunProgram(h).ended);
    const std::string what = c.file + " " + ::testing::PrintToString(c.programs);
    if (c.line.empty()) {
      EXPECT_TRUE(h.exec.runs.empty()) << what;
      EXPECT_EQ(h.ScreenDump().find(c.file + " "), std::string::npos) << what;
    } else {
      ASSERT_EQ(h.exec.runs.size(), 1u) << what;
      EXPECT_THAT(h.exec.runs[0].params, HasSubstr(c.line)) << what;
    }
    h.Keys("X", "Enter", "Esc");
    ASSERT_FALSE(RunProgram(h).ended);
    EXPECT_EQ(h.session.config.Get(cfg::kHotSystem), kPkzip) << what;
  }
}

// Auto UnArchive: the family of the cursor file for as long as the archive is open.
TEST_F(MemberView, AutoUnarchiveTakesTheFamilyOfTheCursorFile) {
  for (bool pkunzipThere : {true, false}) {
    TestHost h;
    h.session.config.Set(cfg::kAutoUnarchive, true);
    h.session.config.Set(cfg::kHotSystem, kLharc);
    h.WriteFile("PLAIN.ZIP", AsText(Fixture("plain.zip")));
    if (pkunzipThere) h.WriteFile("BIN/PKUNZIP.EXE", "MZ");
    h.Keys("PLAIN", "Enter", "Enter");
    ASSERT_FALSE(RunProgram(h).ended);
    if (pkunzipThere) {
      ASSERT_EQ(h.exec.runs.size(), 1u);
      EXPECT_THAT(h.exec.runs[0].params, HasSubstr("PKUNZIP -C C:\\PLAIN.ZIP DATA.DAT"));
    } else {
      // No PKUNZIP: no system for this archive, and the user is told.
      EXPECT_TRUE(h.exec.runs.empty());
      EXPECT_NE(h.ScreenDump().find("Archive system not in DOS path!"), std::string::npos);
    }
    h.Keys("PLAIN", "Enter", "Esc");
    ASSERT_FALSE(RunProgram(h).ended);
    EXPECT_EQ(h.session.config.Get(cfg::kHotSystem), kLharc) << pkunzipThere;
  }
}

// F7 on programs: the readers are tried in the order LZH, ZIP, ARC; the reader that finds the
// members decides the family that views them.
TEST_F(MemberView, F7OnSelfExtractingProgramsOfEachKind) {
  Bytes lzhCom(1263, 0x90);
  Append(lzhCom, Fixture("plain.lzh"));
  Bytes pakExe = Stub(8601);
  Append(pakExe, Fixture("plain.arc"));
  struct Case {
    std::string file;
    Bytes bytes;
    std::string line;
  };
  const std::vector<Case> cases = {
      {"LZHSFX.COM", lzhCom, "LHARC p C:\\LZHSFX.COM DATA.DAT"},
      // LHA 2.13's program: its archive at 1636, found by the search (sorted, ORDER.FRM comes first).
      {"LHA213.EXE", Fixture("lha213.exe"), "LHARC p C:\\LHA213.EXE ORDER.FRM"},
      {"PAKSFX.EXE", pakExe, "PAK P C:\\PAKSFX.EXE DATA.DAT"},
      {"ZIPSFX.EXE", Fixture("sfx-adjusted.exe"), "PKUNZIP -C C:\\ZIPSFX.EXE DATA.DAT"},
      {"PLAIN.EXE", Stub(20000), ""},
  };
  for (const Case& c : cases) {
    TestHost h;
    h.WriteFile(c.file, AsText(c.bytes));
    h.Keys(c.file.substr(0, 4), "F7");
    if (!c.line.empty()) h.Keys("Enter");
    ASSERT_FALSE(RunProgram(h).ended);
    const ArchiveWindowState& st = h.session.archiveWindow;
    if (c.line.empty()) {
      EXPECT_NE(h.TextAt(21, 27, 14), "Total Files  =") << c.file;  // no totals box
      continue;
    }
    ASSERT_EQ(h.exec.runs.size(), 1u) << c.file;
    EXPECT_THAT(h.exec.runs[0].params, HasSubstr(c.line)) << c.file;
    EXPECT_EQ(st.lzhInProgram, c.line.starts_with("LHARC"));
    EXPECT_EQ(st.pakInProgram, c.file == "PAKSFX.EXE");
    EXPECT_EQ(st.zipInProgram, c.file == "ZIPSFX.EXE");
    // Cleared once the window is left.
    h.Keys(c.file.substr(0, 4), "F7", "Esc");
    ASSERT_FALSE(RunProgram(h).ended);
    EXPECT_FALSE(st.lzhInProgram || st.pakInProgram || st.zipInProgram) << c.file;
  }
}

// --- printed listings ---

// The pages of a listing: split after each form feed.
std::vector<std::string> Pages(const std::string& text) {
  std::vector<std::string> pages;
  size_t start = 0;
  for (size_t ff; (ff = text.find('\f', start)) != std::string::npos; start = ff + 1)
    pages.push_back(text.substr(start, ff - start));
  if (start < text.size()) pages.push_back(text.substr(start));
  return pages;
}

std::vector<std::string> Lines(const std::string& page) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = page.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(page.substr(start, end - start));
  lines.push_back(page.substr(start));
  return lines;
}

TEST_F(ArchiveWindowTest, AListingOf120MembersPrintsPagesOf50And50And20) {
  Put("BIG120.ZIP", NumberedZip(120));
  host.Keys("Ctrl-P");
  ASSERT_TRUE(Window("BIG120.ZIP", ZipKind));
  const std::vector<std::string> pages = Pages(host.printer.output);
  ASSERT_EQ(pages.size(), 3u);
  const int entries[] = {50, 50, 20};
  int member = 0;
  for (size_t p = 0; p < 3; ++p) {
    const std::vector<std::string> lines = Lines(pages[p]);
    ASSERT_EQ(lines.size(), 57u) << p;
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], "Pelicrate directory listing for C:\\BIG120.ZIP");
    EXPECT_EQ(lines[2], "Listed 12-20-2026  02:05:pm");
    EXPECT_EQ(lines[3], "");
    for (int e = 0; e < entries[p]; ++e)
      EXPECT_EQ(lines[static_cast<size_t>(4 + e)], MemberRow(host.session.archive, ++member))
          << p << " " << e;
    for (size_t l = 4 + static_cast<size_t>(entries[p]); l < 56; ++l)
      EXPECT_EQ(lines[l], "") << p << " " << l;
    EXPECT_EQ(lines[56], "Page #" + std::to_string(p + 1));
  }
  EXPECT_EQ(host.printer.output.back(), '\f');
}

TEST_F(ArchiveWindowTest, AListingOfExactlyFiftyIsOnePage) {
  Put("FIFTY.ZIP", NumberedZip(50));
  host.Keys("Ctrl-P");
  ASSERT_TRUE(Window("FIFTY.ZIP", ZipKind));
  const std::vector<std::string> pages = Pages(host.printer.output);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(Lines(pages[0]).size(), 57u);
}

TEST_F(ArchiveWindowTest, CtrlPInAFileWindowPrintsItsRowsNumbered) {
  host.WriteFile("A.TXT", "12345");
  host.WriteFile("B.TXT", "1");
  RunOn("A", "Ctrl-P");
  const std::vector<std::string> lines = Lines(Pages(host.printer.output).at(0));
  ASSERT_EQ(lines.size(), 57u);
  EXPECT_EQ(lines[1], "Pelicrate directory listing for C:\\*.*");
  const auto& list = host.session.left.list;
  for (size_t j = 0; j < list.size(); ++j) {
    char number[24];
    std::snprintf(number, sizeof number, "%3zu", j + 1);
    EXPECT_EQ(lines[4 + j],
              std::string(number) + "  " + FormatEntryRow(host.session, list, static_cast<int>(j + 1)));
  }
  EXPECT_EQ(lines[56], "Page #1");
}

TEST_F(ArchiveWindowTest, APrinterThatIsNotReadyGetsNothingAndNoMessage) {
  Put("PLAIN.ZIP", Fixture("plain.zip"));
  host.printer.ready = false;
  RunOn("PLAIN", "Enter", "Ctrl-P");
  EXPECT_TRUE(host.printer.output.empty());
  EXPECT_EQ(host.ScreenDump().find("Critical Error"), std::string::npos);
  EXPECT_EQ(Totals(1), "Total Files  = 4         ");
  EXPECT_FALSE(PrinterReady(host.session));
}

// --- snapshots of the first page and the totals box ---

TEST_F(ArchiveWindowTest, GoldenZipWindow) {
  Put("PLAIN.ZIP", Fixture("plain.zip"));
  host.SetTime("PLAIN.ZIP", 1991, 1, 5, 9, 5);  // the status lines show its time, not the clock's
  RunOn("PLAIN", "Enter", "Down", "Space");
  EXPECT_TRUE(MatchesGolden(host.screen, "catalogue/zip_window", kBytesFree));
}

TEST_F(ArchiveWindowTest, GoldenLzhWindow) {
  Put("PLAIN.LZH", Fixture("plain.lzh"));
  host.SetTime("PLAIN.LZH", 1991, 1, 5, 9, 5);  // the status lines show its time, not the clock's
  RunOn("PLAIN", "Enter");
  EXPECT_TRUE(MatchesGolden(host.screen, "catalogue/lzh_window", kBytesFree));
}

TEST_F(ArchiveWindowTest, GoldenArcWindow) {
  Put("PLAIN.ARC", Fixture("plain.arc"));
  host.Keys("End");
  ASSERT_TRUE(Window("PLAIN.ARC", ArcKind));
  EXPECT_TRUE(MatchesGolden(host.screen, "catalogue/arc_window"));
}

TEST(ArchiveLimitCut, SaidOnceOverTheFirstPageOfTheArchive) {
  TestHost host;
  host.session.config.Set(cfg::kArchiveLimit, 100);  // in use from this start
  host.WriteFile("BIG.ZIP", AsText(NumberedZip(120)));
  host.Keys("Enter");
  ASSERT_FALSE(RunProgram(host).ended);
  EXPECT_EQ(host.TextAt(9, 17, 41), "Only the first 100 members are read here:");
  EXPECT_EQ(host.TextAt(10, 17, 45), "the aRchive file limit. To raise it: press /,");
  EXPECT_EQ(host.TextAt(4, 11, 8), "M001.TXT");  // the first page is drawn behind the box
  EXPECT_EQ(host.session.archive.Count(), 100);

  // The key takes the box away; the same archive opened again says nothing more.
  TestHost again;
  again.session.config.Set(cfg::kArchiveLimit, 100);
  again.WriteFile("BIG.ZIP", AsText(NumberedZip(120)));
  again.Keys("Enter", "Enter", "Esc", "Enter");
  ASSERT_FALSE(RunProgram(again).ended);
  EXPECT_EQ(again.RowText(13).find("Any key continues"), std::string::npos);
  EXPECT_EQ(again.TextAt(4, 11, 8), "M001.TXT");
  EXPECT_EQ(again.keyboard.queue.size(), 0u);
}

}  // namespace
}  // namespace pl::test
