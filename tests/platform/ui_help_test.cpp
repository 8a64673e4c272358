#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/help_file.h"
#include "platform/ui/help_viewer.h"
#include "support/key_script.h"
#include "support/screen_text.h"

namespace pl {
namespace {

using test::AttrAt;
using test::PeekingKeyboard;
using test::QueueKeys;
using test::RowText;
using test::ScreenDump;
using test::TextAt;

const std::string kSample = std::string(PL_SOURCE_DIR) + "/tests/fixtures/help/sample.hlp";

// The program's placement: column 7, row 3 to row RowsPerWindow + 4 (15 + 4 on 25 lines).
constexpr Rect kProgramWindow{7, 3, 74, 19};
constexpr HelpColourSet kColours{0x1A, 0x1E, 0x1F, 0x1B, 0x4F, 0x70, 0x1C, 0x00};

HelpFile Sample() {
  std::optional<HelpFile> file = LoadHelpFile(kSample);
  if (!file) ADD_FAILURE() << "cannot read " << kSample;
  return file ? *file : HelpFile{};
}

struct Viewer {
  Screen screen{25};
  PeekingKeyboard keyboard{screen};
  HelpFile file = Sample();
  HelpViewer viewer{
      screen, keyboard, file, {kProgramWindow, kColours, kDoubleFrame, " Pelicrate Help Topics "}};
  Viewer() {
    for (int r = 1; r <= 25; ++r) screen.FillChar(r, 1, 80, 0xB1, 0x07);
  }
  // Shows a topic until the queued keys are used up; `seen` is the screen at that wait.
  void ShowWaiting(int topic) {
    EXPECT_THROW(viewer.ShowTopic(topic), KeysExhausted);
    seen = keyboard.AtWait();
  }
  std::string Inside(int row) const { return TextAt(seen, row, 8, 66); }
  Screen seen{25};
  static std::string Pad(std::string s, size_t n = 66) {
    s.resize(n, ' ');
    return s;
  }
};

TEST(HelpFile, SampleTopicsTitlesAndReferences) {
  HelpFile f = Sample();
  EXPECT_TRUE(f.Problems().empty()) << f.Problems().front();
  std::vector<int> numbers;
  for (const HelpTopic& t : f.Topics()) numbers.push_back(t.number);
  EXPECT_EQ(numbers, (std::vector<int>{1, 29, 63, 7, 81, 110}));
  const HelpTopic* main = f.Find(63);
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->title, "The main screen");
  ASSERT_EQ(main->lines.size(), 5u);
  EXPECT_EQ(main->lines[2].text, "See Archive and Sorting.");
  ASSERT_EQ(main->lines[2].refs.size(), 2u);
  EXPECT_EQ(main->lines[2].refs[0].start, 4);
  EXPECT_EQ(main->lines[2].refs[0].length, 7);
  EXPECT_EQ(main->lines[2].refs[0].topic, 1);
  EXPECT_EQ(main->lines[2].refs[1].start, 16);
  EXPECT_EQ(main->lines[2].refs[1].topic, 7);
  EXPECT_EQ(main->lines[3].text, "@ at the start of a line is written \"@@\".");
  EXPECT_EQ(main->lines[4].text, "A {brace} is written \"{\".");
  EXPECT_EQ(f.Find(1)->lines.size(), 4u);  // the blank line before the next topic is dropped
  EXPECT_EQ(f.Find(2), nullptr);
}

TEST(HelpFile, DamagedLinesAreSkippedAndNamed) {
  struct Case {
    const char* text;
    const char* problem;  // part of the one problem reported
    size_t topics;
  };
  const Case cases[] = {
      {"@topic x Title\ntext\n", "line 1: a topic line", 0},
      {"@topic 0 Zero\n", "line 1: a topic line", 0},
      {"@topic 70000 Big\n", "line 1: a topic line", 0},
      {"@topic 5 A\n@topic 5 B\nlost\n", "line 2: topic 5 is already defined on line 1", 1},
      {"@topic 5\n", "line 1: topic 5 has no title", 1},
      {"stray\n@topic 5 A\n", "line 1: text before the first topic", 1},
      {"@topic 5 A\n@include x\n", "line 2: unknown directive", 1},
      {"@topic 5 A\nsee {other\n", "line 2: a \"{\" without \"}\"", 1},
      {"@topic 5 A\nsee {other}\n", "line 2: a cross reference is written", 1},
      {"@topic 5 A\nsee {other|x}\n", "line 2: a cross reference is written", 1},
      {"@topic 5 A\nsee {other|9}\n", "line 2: cross reference to topic 9, which does not exist", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    HelpFile f = HelpFile::Parse(c.text);
    ASSERT_EQ(f.Problems().size(), 1u);
    EXPECT_NE(f.Problems()[0].find(c.problem), std::string::npos) << f.Problems()[0];
    EXPECT_EQ(f.Topics().size(), c.topics);
  }
  // What stays usable: the first of two topics 5, a reference kept as text.
  HelpFile f = HelpFile::Parse("@topic 5 A\r\nfirst\r\n@topic 5 B\r\nsecond\r\n@topic 6 C\r\nsee {x}\r\n");
  ASSERT_NE(f.Find(5), nullptr);
  EXPECT_EQ(f.Find(5)->title, "A");
  ASSERT_EQ(f.Find(5)->lines.size(), 1u);
  EXPECT_EQ(f.Find(5)->lines[0].text, "first");
  EXPECT_EQ(f.Find(6)->lines[0].text, "see {x}");
  EXPECT_TRUE(HelpFile::Parse("").Topics().empty());
}

TEST(HelpFile, TextIsTurnedIntoScreenCharacters) {
  HelpFile f = HelpFile::Parse("@topic 1 Caf\xC3\xA9\n\xE2\x94\x82 x\xE2\x82\xAC\ta\n\x82 raw\n");
  ASSERT_NE(f.Find(1), nullptr);
  EXPECT_EQ(f.Find(1)->title, "Caf\x82");
  EXPECT_EQ(f.Find(1)->lines[0].text, "\xB3 x?    a");  // box line, no euro sign, tab to column 8
  EXPECT_EQ(f.Find(1)->lines[1].text, "\x82 raw");
}

TEST(HelpFile, MissingFileIsNoHelpFile) {
  EXPECT_FALSE(LoadHelpFile(std::string(PL_SOURCE_DIR) + "/tests/fixtures/help/no-such.hlp").has_value());
  EXPECT_FALSE(LoadHelpFile(std::string(PL_SOURCE_DIR) + "/tests/fixtures/help").has_value());
}

TEST(HelpViewer, TopicShownInItsFramedWindowAndTheScreenComesBack) {
  Viewer v;
  std::string before = ScreenDump(v.screen, true);
  const ScreenSnapshot untouched = v.screen.SaveAll();
  v.ShowWaiting(63);
  const Screen& s = v.seen;
  EXPECT_EQ(TextAt(s, 3, 7, 1), "╔");
  EXPECT_EQ(TextAt(s, 3, 74, 1), "╗");
  EXPECT_EQ(TextAt(s, 19, 7, 1), "╚");
  EXPECT_EQ(TextAt(s, 19, 74, 1), "╝");
  EXPECT_EQ(TextAt(s, 20, 7, 1), "▒");
  EXPECT_EQ(AttrAt(s, 3, 7), 0x1A);
  EXPECT_EQ(TextAt(s, 3, 32, 17), " The main screen ");
  EXPECT_EQ(AttrAt(s, 3, 32), 0x1E);
  EXPECT_EQ(v.Inside(4), Viewer::Pad("Two file windows: LEFT is the source, RIGHT the destination."));
  EXPECT_EQ(v.Inside(6), Viewer::Pad("See Archive and Sorting."));
  EXPECT_EQ(v.Inside(9), Viewer::Pad(""));
  EXPECT_EQ(AttrAt(s, 6, 8), 0x1F);
  EXPECT_EQ(AttrAt(s, 6, 12), 0x4F);  // the first reference, selected
  EXPECT_EQ(AttrAt(s, 6, 18), 0x4F);
  EXPECT_EQ(AttrAt(s, 6, 19), 0x1F);
  EXPECT_EQ(AttrAt(s, 6, 24), 0x1B);  // the second one
  EXPECT_NE(RowText(s, 19).find("F1 Index"), std::string::npos);
  EXPECT_EQ(s.Cursor(), CursorShape::Hidden);

  // The wait above ended by an exception, which leaves the screen as it was; start clean.
  v.screen.RestoreAll(untouched);
  v.keyboard.Push(key::kEsc);
  EXPECT_TRUE(v.viewer.ShowTopic(63));
  EXPECT_EQ(ScreenDump(v.screen, true), before);
}

TEST(HelpViewer, MissingTopicIsReportedAndNothingIsShown) {
  Viewer v;
  std::string before = ScreenDump(v.screen, true);
  EXPECT_FALSE(v.viewer.ShowTopic(64));
  EXPECT_EQ(v.keyboard.reads, 0);
  EXPECT_EQ(ScreenDump(v.screen, true), before);
}

TEST(HelpViewer, CrossReferencesAreFollowedAndBackspaceGoesBack) {
  Viewer v;
  QueueKeys(v.keyboard, "Tab", "Enter");
  v.ShowWaiting(63);
  EXPECT_EQ(TextAt(v.seen, 3, 36, 9), " Sorting ");
  // Back on 63 the first reference is selected again.
  QueueKeys(v.keyboard, "Tab", "Enter", "Backspace", "Enter");
  v.ShowWaiting(63);
  EXPECT_EQ(TextAt(v.seen, 3, 36, 9), " Archive ");
  EXPECT_EQ(v.Inside(4), Viewer::Pad("Archive packs the tagged files of the LEFT window into an archive"));
  QueueKeys(v.keyboard, "Shift-Tab", "Enter");  // Shift-Tab wraps round to the last reference
  v.ShowWaiting(1);
  EXPECT_EQ(TextAt(v.seen, 3, 34, 14), " Option menus ");

  // A click on a reference follows it.
  v.keyboard.PushMouse(key::kMouseLeft, 13, 6);
  v.ShowWaiting(63);
  EXPECT_EQ(TextAt(v.seen, 3, 36, 9), " Archive ");
}

TEST(HelpViewer, LongTopicScrollsAndShowsWhereMoreIs) {
  Viewer v;
  v.ShowWaiting(7);
  EXPECT_EQ(v.Inside(4), Viewer::Pad("Line 1 of the sorting topic."));
  EXPECT_EQ(v.Inside(18), Viewer::Pad("Line 15 of the sorting topic."));
  EXPECT_EQ(TextAt(v.seen, 19, 71, 2), "═↓");
  struct Case {
    const char* key;  // added to the keys of the cases before it
    const char* firstRow;
    const char* marks;
  };
  const Case cases[] = {
      {"Down", "Line 2 of the sorting topic.", "↑↓"}, {"PgDn", "Line 6 of the sorting topic.", "↑═"},
      {"End", "Line 6 of the sorting topic.", "↑═"},  {"Up", "Line 5 of the sorting topic.", "↑↓"},
      {"Home", "Line 1 of the sorting topic.", "═↓"}, {"PgUp", "Line 1 of the sorting topic.", "═↓"},
  };
  std::vector<const char*> keys;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    keys.push_back(c.key);
    for (const char* k : keys) QueueKeys(v.keyboard, k);
    v.ShowWaiting(7);
    EXPECT_EQ(v.Inside(4), Viewer::Pad(c.firstRow));
    EXPECT_EQ(TextAt(v.seen, 19, 71, 2), c.marks);
  }
  // At the end the last line's reference is the one Enter follows.
  QueueKeys(v.keyboard, "End", "Enter");
  v.ShowWaiting(7);
  EXPECT_EQ(TextAt(v.seen, 3, 32, 17), " The main screen ");
}

TEST(HelpViewer, LongLinesAreWrappedAtABlank) {
  Viewer v;
  v.ShowWaiting(81);
  EXPECT_EQ(v.Inside(4), Viewer::Pad("Every archiver has an option menu. A long line follows that is"));
  EXPECT_EQ(v.Inside(5), Viewer::Pad("wider than the help window, so that it has to be wrapped at a"));
  EXPECT_EQ(v.Inside(6), Viewer::Pad("blank."));
}

TEST(HelpViewer, IndexInTwoColumnsUnderItsHeader) {
  // A small window so that six topics fill both columns and a second page.
  Screen screen(25);
  PeekingKeyboard keyboard(screen);
  Screen seen(25);
  HelpFile file = Sample();
  HelpViewer viewer(screen, keyboard, file, {{10, 5, 50, 8}, kColours, kDoubleFrame});
  EXPECT_EQ(viewer.IndexHeader(), " Topics ");
  EXPECT_THROW(viewer.ShowIndex(), KeysExhausted);
  seen = keyboard.AtWait();
  EXPECT_EQ(TextAt(seen, 5, 26, 8), " Topics ");
  // 39 columns inside: two columns of 19, each entry a blank and the title, cut to 18.
  EXPECT_EQ(TextAt(seen, 6, 11, 39),
            " Archive           "
            " The main screen    ");
  EXPECT_EQ(TextAt(seen, 7, 11, 39),
            " Default archive s "
            " Sorting            ");
  EXPECT_EQ(AttrAt(seen, 6, 11), 0x70);
  EXPECT_EQ(AttrAt(seen, 6, 28), 0x70);
  EXPECT_EQ(AttrAt(seen, 6, 30), 0x1F);
  EXPECT_EQ(TextAt(seen, 8, 47, 2), "═↓");

  QueueKeys(keyboard, "Right", "Down", "Enter");  // the second column's second entry: Sorting
  EXPECT_THROW(viewer.ShowIndex(), KeysExhausted);
  seen = keyboard.AtWait();
  EXPECT_EQ(TextAt(seen, 5, 26, 9), " Sorting ");
  QueueKeys(keyboard, "PgDn");  // the index again, its bar where it was left; the next page
  EXPECT_THROW(viewer.ShowIndex(), KeysExhausted);
  seen = keyboard.AtWait();
  EXPECT_EQ(TextAt(seen, 6, 11, 39),
            " Option menus      "
            "                    ");
  EXPECT_EQ(TextAt(seen, 7, 11, 19), " Choosing the arch ");
  EXPECT_EQ(TextAt(seen, 8, 47, 2), "↑═");
  QueueKeys(keyboard, "d", "Enter");  // a letter moves to the next title that begins with it
  EXPECT_THROW(viewer.ShowIndex(), KeysExhausted);
  seen = keyboard.AtWait();
  EXPECT_EQ(TextAt(seen, 5, 18, 24), " Default archive system ");
}

TEST(HelpViewer, IndexFromATopicAndBack) {
  Viewer v;
  QueueKeys(v.keyboard, "F1");
  v.ShowWaiting(63);
  EXPECT_EQ(TextAt(v.seen, 3, 29, 23), " Pelicrate Help Topics ");
  EXPECT_EQ(v.Inside(4).substr(0, 33), Viewer::Pad(" Archive", 33));
  EXPECT_EQ(v.Inside(9).substr(0, 33), Viewer::Pad(" Choosing the archive system", 33));
  // Esc in the index goes back to the topic, Esc there leaves.
  QueueKeys(v.keyboard, "F1", "Esc");
  v.ShowWaiting(63);
  EXPECT_EQ(TextAt(v.seen, 3, 32, 17), " The main screen ");
  QueueKeys(v.keyboard, "F1", "Esc", "Esc");
  EXPECT_TRUE(v.viewer.ShowTopic(63));
  // On its own, the index is left with Esc, from the index or from a topic chosen in it.
  QueueKeys(v.keyboard, "Esc");
  v.viewer.ShowIndex();
  QueueKeys(v.keyboard, "Enter", "Esc");
  v.viewer.ShowIndex();
  EXPECT_TRUE(v.keyboard.queue.empty());
}

TEST(HelpViewer, IndexHeaderIsCutTo39Characters) {
  Viewer v;
  v.viewer.SetIndexHeader(std::string(50, 'h'));
  EXPECT_EQ(v.viewer.IndexHeader(), std::string(39, 'h'));
}

}  // namespace
}  // namespace pl
