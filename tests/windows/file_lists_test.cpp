/*
 * Checks how a directory on the test host becomes the rows of a window: which entries are listed,
 * in what order, how many, and what a failed search leaves behind. The tests put files on the
 * host, set masks or options on the session, then call ReadDirectory for the left window or
 * ReadBothWindows for the pair, and compare the rows with the expected ones. The host's fault hook
 * counts searches or makes some fail, and its keyboard and sound records show whether a message
 * box came up.
 */
#include "windows/file_lists.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "support/test_host.h"
#include "windows/display.h"

namespace pl {
namespace {

using test::TestHost;

// host is declared before s because s refers into it, and members are built in the order of their
// declaration.
struct ListedFixture : ::testing::Test {
  TestHost host;
  Session& s = host.session;
  void SetUp() override {
    s.fileLimit = 350;
    s.win.tagArray.assign(350, 0);
    s.left.SetPath("C:\\WORK\\*.*");
  }
  // Joins the left window's rows with blanks, in list order, so that one comparison checks the
  // names, their order and their number.
  std::string Names() {
    std::string out;
    for (const auto& e : s.left.list) out += (out.empty() ? "" : " ") + EntryName(e);
    return out;
  }
};

TEST_F(ListedFixture, ReadsUpToTheFileLimitAndNoMore) {
  for (int i = 0; i < 8; ++i) host.WriteFile("WORK/F" + std::to_string(i) + ".TXT");
  s.fileLimit = 5;
  EXPECT_EQ(ReadDirectory(s, Side::Left, true), 5);
  EXPECT_EQ(s.left.Count(), 5);
}

TEST_F(ListedFixture, AFileUnderTwoActiveMasksIsListedTwiceAndThePathKeepsTheLastMask) {
  host.WriteFile("WORK/A.PAS");
  host.WriteFile("WORK/B.TXT");
  s.left.SetMaskAt(2, {"*.PAS", true});
  s.config.Set(cfg::kSortType, 5);  // unsorted: mask by mask, in directory order
  // *.* gives A.PAS and B.TXT at places 0 and 1, then *.PAS gives A.PAS again at place 2: three
  // rows from two files.
  EXPECT_EQ(ReadDirectory(s, Side::Left, true), 3);
  EXPECT_EQ(s.left.list[2].Extension(), "PAS");
  EXPECT_EQ(s.left.Path(), "C:\\WORK\\*.PAS");
}

TEST_F(ListedFixture, HiddenFilesOnlyWithTheOptionExceptHiddenReadOnly) {
  host.WriteFile("WORK/PLAIN.TXT");
  host.WriteFile("WORK/.secret");  // hidden by its leading dot
  host.WriteFile("WORK/.ro");
  // The file .ro goes by RO in DOS names, without its dot. Setting both bits is what tells it from
  // .secret, which is hidden by its dot alone.
  ASSERT_EQ(host.dos->SetAttr("C:\\WORK\\RO", attr::kHidden | attr::kReadOnly), 0);
  s.config.Set(cfg::kSortType, 0);
  ReadDirectory(s, Side::Left, true);
  EXPECT_EQ(Names(), "PLAIN.TXT RO.");  // hidden plus read-only (03h) is always listed
  s.config.Set(cfg::kIncludeHidden, true);
  ReadDirectory(s, Side::Left, true);
  EXPECT_EQ(Names(), "PLAIN.TXT RO. SECRET.");
}

TEST_F(ListedFixture, DirectoriesAreListedOnlyWithTheArchiveBit) {
  host.MakeDir("WORK/PLAIN");
  host.MakeDir("WORK/MARKED");
  host.MakeDir("WORK/.git");
  host.MakeDir("WORK/LOCKED");
  ASSERT_EQ(host.dos->SetAttr("C:\\WORK\\MARKED", attr::kDirectory | attr::kArchive), 0);
  ASSERT_EQ(host.dos->SetAttr("C:\\WORK\\LOCKED", attr::kDirectory | attr::kReadOnly), 0);
  host.WriteFile("WORK/F.TXT");
  s.config.Set(cfg::kSortType, 0);
  // Plain (10h), hidden by its dot (12h) and read-only (11h) directories are never rows, not even
  // with hidden files shown; the one with the archive bit (30h) is, as a file of size 0.
  for (bool hidden : {false, true}) {
    s.config.Set(cfg::kIncludeHidden, hidden);
    ReadDirectory(s, Side::Left, true);
    EXPECT_EQ(Names(), "F.TXT MARKED.") << hidden;
    // 30h is the directory bit 10h plus the archive bit 20h.
    EXPECT_EQ(s.left.list[1].attr, 0x30);
    EXPECT_EQ(s.left.list[1].size, 0u);
  }
  host.dos->SetAttr("C:\\WORK\\LOCKED", attr::kDirectory);
}

// The order of the steps matters, since a cut is remembered between calls: 10 of 12 queues a
// notice, the same cut again stays silent, 12 of 12 clears the memory, and 11 of 12 then queues
// the second notice.
TEST_F(ListedFixture, AListingCutByTheLimitLeavesOneNoticeForTheLoop) {
  for (int i = 1; i <= 12; ++i) host.WriteFile("WORK/F" + std::to_string(i) + ".TXT");
  s.fileLimit = 10;
  EXPECT_EQ(ReadDirectory(s, Side::Left, true), 10);
  EXPECT_EQ(s.notices.queued.size(), 1u);
  EXPECT_EQ(s.notices.queued[0][0], "Only the first 10 files are listed here:");
  ReadDirectory(s, Side::Left, true);  // the same directory again: said once
  EXPECT_EQ(s.notices.queued.size(), 1u);
  s.fileLimit = 12;  // exactly full is not cut
  ReadDirectory(s, Side::Left, true);
  EXPECT_EQ(s.notices.queued.size(), 1u);
  s.fileLimit = 11;  // cut again after it fitted: said again
  ReadDirectory(s, Side::Left, true);
  EXPECT_EQ(s.notices.queued.size(), 2u);
}

TEST_F(ListedFixture, ReadmeShowsWithoutItsDotWhileItsEntryNameEndsInOne) {
  host.WriteFile("WORK/README", "12345");
  ReadDirectory(s, Side::Left, true);
  ASSERT_EQ(s.left.Count(), 1);
  EXPECT_EQ(EntryName(s.left.list[0]), "README.");
  EXPECT_EQ(FormatEntryRow(s, s.left.list, 1).substr(0, 15), "  README       ");
}

TEST_F(ListedFixture, AMissingDirectoryGivesNoEntriesAndNoMessage) {
  s.left.SetPath("C:\\NOSUCH\\*.*");
  int error = 0;
  EXPECT_EQ(ReadDirectory(s, Side::Left, true, &error), 0);
  EXPECT_EQ(error, 3);
  EXPECT_TRUE(host.sound.tones.empty());
}

TEST_F(ListedFixture, ADriveThatIsNotReadyShowsTheBoxOncePerMaskAndKeepsEarlierEntries) {
  host.WriteFile("WORK/A.TXT");
  s.left.SetMaskAt(2, {"*.PAS", true});
  s.left.SetMaskAt(3, {"*.BAT", true});
  int calls = 0;
  // Just the findfirst calls are counted, as && stops at other names. The *.* search is call 1 and
  // passes; *.PAS and *.BAT are calls 2 and 3 and fail, so A.TXT remains as the one row.
  host.fault = [&](std::string_view call, std::string_view) {
    return call == "findfirst" && ++calls > 1 ? ENOMEDIUM : 0;
  };
  host.Keys("Enter", "Enter");
  int error = 0;
  EXPECT_EQ(ReadDirectory(s, Side::Left, true, &error), 1);
  EXPECT_EQ(error, 152);
  EXPECT_EQ(host.keyboard.reads, 2);  // two boxes ("Undetermined error."), one key and one Alarm each
  EXPECT_EQ(host.sound.sounds, 2);
}

TEST_F(ListedFixture, EntriesCarryTheSearchRecord) {
  host.WriteFile("WORK/DATA.BIN", std::string(300, 'x'));
  host.SetTime("WORK/DATA.BIN", 1999, 12, 31, 23, 59, 58);
  ReadDirectory(s, Side::Left, true);
  ASSERT_EQ(s.left.Count(), 1);
  const FileEntry& e = s.left.list[0];
  EXPECT_EQ(e.size, 300u);
  // DOS packs the year from 1980 and the seconds in halves: 1999 gives 19, and 58 seconds give 29.
  EXPECT_EQ(e.date, (19 << 9) | (12 << 5) | 31);
  EXPECT_EQ(e.time, (23 << 11) | (59 << 5) | 29);
  EXPECT_EQ(e.attr & attr::kArchive, attr::kArchive);
  EXPECT_EQ(FormatDate(e.DateTime()), "12-31-99");
}

TEST_F(ListedFixture, AtStartTheRightWindowTakesTheLeftListOnlyWhenItWouldSearchTheSame) {
  host.WriteFile("WORK/B.TXT");
  host.WriteFile("WORK/A.PAS");
  host.WriteFile("WORK/C.BAT");
  int searches = 0;
  host.fault = [&](std::string_view call, std::string_view) {
    if (call == "findfirst") ++searches;
    return 0;
  };
  auto names = [](const std::vector<FileEntry>& list) {
    std::string out;
    for (const auto& e : list) out += (out.empty() ? "" : " ") + EntryName(e);
    return out;
  };
  s.config.Set(cfg::kSortType, 0);
  s.left.SetMaskAt(2, {"*.PAS", true});
  s.right.SetPath("C:\\WORK\\*.*");
  s.right.SetMaskAt(1, {"*.*", false});  // the same masks, in another slot
  s.right.SetMaskAt(3, {"*.*", true});
  s.right.SetMaskAt(4, {"*.PAS", true});
  ReadBothWindows(s);
  EXPECT_EQ(searches, 2);  // the LEFT window's two masks, and no more
  EXPECT_EQ(names(s.right.list), "A.PAS A.PAS B.TXT C.BAT");
  EXPECT_EQ(s.right.list, s.left.list);
  EXPECT_EQ(s.right.Path(), "C:\\WORK\\*.PAS");

  // Another mask, or another directory: a search of its own.
  s.right.SetMaskAt(4, {"*.BAT", true});
  searches = 0;
  ReadBothWindows(s);
  // Two masks for each window now: the right one has *.BAT where the left has *.PAS, and that
  // search lists C.BAT a second time.
  EXPECT_EQ(searches, 4);
  EXPECT_EQ(names(s.right.list), "A.PAS B.TXT C.BAT C.BAT");
  host.MakeDir("OTHER");
  host.WriteFile("OTHER/D.TXT");
  s.right.SetPath("C:\\OTHER\\*.*");
  s.right.SetMaskAt(4, {"*.PAS", true});
  ReadBothWindows(s);
  EXPECT_EQ(names(s.right.list), "D.TXT");

  // A LEFT search that failed with a box: the RIGHT window tries its own.
  s.right.SetPath("C:\\WORK\\*.*");
  // Calls 1 and 2 are the left window's *.* and *.PAS, and the second fails with one box. Calls 3
  // and 4 are the right window's own searches and pass, so its list has the second A.PAS row that
  // the left one lacks.
  int calls = 0;
  host.fault = [&](std::string_view call, std::string_view) {
    return call == "findfirst" && ++calls == 2 ? ENOMEDIUM : 0;
  };
  host.Keys("Enter");
  ReadBothWindows(s);
  EXPECT_EQ(host.keyboard.reads, 1);
  EXPECT_EQ(names(s.left.list), "A.PAS B.TXT C.BAT");  // its *.PAS search failed
  EXPECT_EQ(names(s.right.list), "A.PAS A.PAS B.TXT C.BAT");
}

}  // namespace
}  // namespace pl
