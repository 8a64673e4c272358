// Tags and their totals: tagging by date, tags kept over a re-read, tag all.
#include "windows/tagging.h"

#include <gtest/gtest.h>

#include "support/file_fixtures.h"
#include "support/run_program.h"
#include "windows/display.h"

namespace pl {
namespace {

using test::RunProgram;
using test::TestHost;

// Five files around the turn of 1990, one byte each, in name order.
void DatedFiles(TestHost& host) {
  struct F {
    const char* name;
    int y, m, d;
  } files[] = {{"A1.TXT", 1989, 12, 30},
               {"A2.TXT", 1989, 12, 31},
               {"A3.TXT", 1990, 6, 1},
               {"A4.TXT", 1990, 12, 31},
               {"A5.TXT", 1991, 1, 1}};
  for (const auto& f : files) {
    // With one byte in each file, the tagged bytes must equal the tagged count, which TagByDate's
    // test relies on.
    host.WriteFile(f.name, "x");
    host.SetTime(f.name, f.y, f.m, f.d, 23, 59);
  }
}

// One character for each row of the left window, T for tagged; IsTagged counts rows from 1.
std::string Tagged(const Session& s) {
  std::string out;
  for (int i = 1; i <= s.left.Count(); ++i) out += IsTagged(s, i) ? 'T' : '.';
  return out;
}

TEST(TagByDate, TagsFromTheDateOnAndWrapsTheSixteenBitArithmetic) {
  // The packed numbers explain the month 13 case: 13-01-90 gives 10 << 9 | 13 << 5 | 1 = 5537,
  // just above December 31, 1990 (5535) and below January 1, 1991 (5665). So A4 stays untagged and
  // A5 is tagged.
  struct Case {
    const char* text;
    const char* tags;
  } cases[] = {
      {"12-31-89", ".TTTT"}, {"01-01-90", "..TTT"},
      {"13-01-90", "....T"},                         // month 13 packs beyond December 1990: only 1991 on
      {"01-01-80", "TTTTT"}, {"01-01-79", "....."},  // 79 is 2079
      {"12-31-8", "....."},                          // a one-digit year is 2008
  };
  for (const auto& c : cases) {
    // A new host for each case, so that no tags or totals carry over from the one before.
    TestHost host;
    DatedFiles(host);
    RunProgram(host);
    Session& s = host.session;
    EXPECT_TRUE(TagByDate(s, c.text)) << c.text;
    EXPECT_EQ(Tagged(s), c.tags) << c.text;
    int expected = 0;
    for (const char* t = c.tags; *t; ++t) expected += *t == 'T';
    EXPECT_EQ(s.win.taggedCount, expected) << c.text;
    EXPECT_EQ(s.win.taggedBytes, static_cast<uint64_t>(expected)) << c.text;
  }
}

TEST(TagByDate, AnImproperDateShowsMessage134AndKeepsTheTags) {
  for (const char* text : {"1a-01-90", "12/31/8x", "", "12-31"}) {
    TestHost host;
    DatedFiles(host);
    RunProgram(host);
    Session& s = host.session;
    // A tag set beforehand shows that a refused date changes nothing: with no tag, a cleared list
    // would look the same.
    TagEntry(s, 2);
    host.Keys("Enter");  // for the message box
    EXPECT_FALSE(TagByDate(s, text)) << text;
    EXPECT_EQ(Tagged(s), ".T...") << text;
    EXPECT_EQ(host.keyboard.queue.size(), 0u) << text;  // the box took its key
    EXPECT_EQ(host.sound.tones.at(0).hz, 400) << text;
  }
}

TEST(KeepTags, OffEveryListingOfTheLeftWindowUntagsOnTagsStayOnTheirPositions) {
  for (bool keep : {false, true}) {
    TestHost host;
    test::MakeNumberedFiles(host, 5);
    // Set before the program runs. The keys then move to row 2 and tag it, which both passes of
    // the loop start from.
    host.session.config.Set(cfg::kKeepTags, keep);
    host.Keys("Down", "Space");
    RunProgram(host);
    Session& s = host.session;
    ASSERT_EQ(Tagged(s), ".T...");
    // Deleted on the host, behind the program's back, so the list in memory still has five entries
    // until ShowWindow reads the directory again.
    std::filesystem::remove(host.Host("F001.TXT"));
    ShowWindow(s, Side::Left, true);
    if (!keep) {
      EXPECT_EQ(Tagged(s), "....") << keep;
      EXPECT_EQ(s.win.taggedCount, 0);
      continue;
    }
    // The tag stays on position 2, now F003.TXT; the totals are that file's.
    EXPECT_EQ(Tagged(s), ".T..");
    EXPECT_EQ(s.win.taggedCount, 1);
    // Tags are kept by position, not by name, so the byte total has to be worked out anew from the
    // file that moved up into row 2.
    EXPECT_EQ(s.win.taggedBytes, 30u);
    // The mark in the new entry must be set again as well, since the re-read replaced the entries.
    EXPECT_EQ(s.left.list[1].tagMark, kTagMark);
  }
}

TEST(KeepTags, TagsOnPositionsThatAreGoneAreDropped) {
  TestHost host;
  test::MakeNumberedFiles(host, 3);
  host.session.config.Set(cfg::kKeepTags, true);
  // End goes to row 3, the last, so the tag sits on the very position that the deletion removes.
  host.Keys("End", "Space");
  RunProgram(host);
  Session& s = host.session;
  ASSERT_EQ(s.win.taggedCount, 1);
  std::filesystem::remove(host.Host("F003.TXT"));
  ShowWindow(s, Side::Left, true);
  EXPECT_EQ(s.win.taggedCount, 0);
  EXPECT_EQ(s.win.taggedBytes, 0u);
  // Slot 2 belongs to row 3. It must be cleared too, or a tag could reappear when the list grows
  // again.
  EXPECT_EQ(s.win.tagArray[2], 0);
  EXPECT_EQ(host.TextAt(22, 3, 25), "Files Tagged =          0");
}

TEST(TagAll, AnEmptyWindowTagsNothing) {
  TestHost host;
  host.MakeDir("EMPTY");
  // With no entries, TagAll must leave both totals at zero.
  RunProgram(host, {"C:\\EMPTY", "C:\\EMPTY"});
  TagAll(host.session);
  EXPECT_EQ(host.session.win.taggedCount, 0);
  EXPECT_EQ(host.session.win.taggedBytes, 0u);
}

}  // namespace
}  // namespace pl
