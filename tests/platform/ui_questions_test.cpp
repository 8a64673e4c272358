/*
 * Checks how the number question and the yes/no question react to scripted keys. Each case builds
 * a fresh Fixture, queues keys on its fake keyboard, calls ReadNumber or AskYesNo, and then
 * compares the result or the characters and attributes left on the screen. When a question asks
 * for a key and the queue is empty, KeysExhausted is thrown, which lets a test stop a question
 * halfway and look at what it shows.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/questions.h"
#include "support/key_script.h"
#include "support/screen_text.h"

namespace pl {
namespace {

using test::AttrAt;
using test::FakeKeyboard;
using test::QueueKeys;
using test::TextAt;

struct Fixture {
  Screen screen{25};
  FakeKeyboard keyboard;
  UiContext ui;
  Fixture() {
    for (int r = 1; r <= 25; ++r) screen.FillChar(r, 1, 80, ' ', 0x1F);
  }
  // The " Set Limit " question: screen row 11, column 21, three digits, 1 to `high`.
  NumberLayout Limit(long high) const {
    NumberLayout s;
    s.row = 11;
    s.col = 21;
    s.prompt = "Enter maximum files: ";
    s.promptAttr = 0x1F;
    s.fieldAttr = 0x4F;
    s.width = 3;
    s.low = 1;
    s.high = high;
    s.helpTopic = 112;
    return s;
  }
};

// No key is queued for the message itself, so the wait for one throws and leaves the message on
// the screen to be read.
TEST(ReadNumber, NumberAboveTheUpperBoundIsRefusedWithTheMessage) {
  Fixture f;
  QueueKeys(f.keyboard, "Ctrl-Y", "701", "Enter");
  EXPECT_THROW(ReadNumber(f.screen, f.keyboard, f.ui, f.Limit(700), 350), KeysExhausted);
  EXPECT_EQ(TextAt(f.screen, 11, 21, 32), "Invalid number. Press any key...");
  EXPECT_EQ(AttrAt(f.screen, 11, 21), 0x1F);
}

TEST(ReadNumber, AfterTheMessageTheInputStartsAgain) {
  Fixture f;
  // Space only dismisses the message. The refused digits are still there to edit: Backspace turns
  // 701 into 70, and 0 makes it 700, which equals the upper bound and is accepted.
  QueueKeys(f.keyboard, "Ctrl-Y", "701", "Enter", "Space", "Backspace", "0", "Enter");
  NumberResult r = ReadNumber(f.screen, f.keyboard, f.ui, f.Limit(700), 350);
  EXPECT_EQ(r.value, 700);
  EXPECT_FALSE(r.escaped);
  // The message is gone: the prompt and the field are back, blanks after them as before.
  EXPECT_EQ(TextAt(f.screen, 11, 21, 32), "Enter maximum files: 700        ");
  // The prompt has 21 characters from column 21, so the field covers columns 42 to 44, and 45 is
  // the first column behind it.
  EXPECT_EQ(AttrAt(f.screen, 11, 45), 0x1F);
}

TEST(ReadNumber, BoundsEmptyFieldsAndCharactersThatAreNoDigits) {
  struct Case {
    std::vector<const char*> keys;
    long value;
    bool escaped;
  };
  // Bounds are 1 to 800 and the starting value is 350. Esc gives back 350 whatever was typed, even
  // after a refused 900.
  const Case cases[] = {
      // "x" after a refused number is the key the message waits for.
      {{"Enter"}, 350, false},
      {{"Ctrl-Y", "800", "Enter"}, 800, false},
      {{"Ctrl-Y", "1", "Enter"}, 1, false},
      {{"Ctrl-Y", "0", "Enter", "x", "Ctrl-Y", "5", "Enter"}, 5, false},
      {{"Ctrl-Y", "Enter", "x", "9", "Enter"}, 9, false},  // an empty field is no number
      {{"Ctrl-Y", "8a-0", "Enter"}, 80, false},            // only digits can be typed
      {{"Ctrl-Y", "99", "Esc"}, 350, true},
      {{"Ctrl-Y", "900", "Enter", "x", "Esc"}, 350, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys.size());
    Fixture f;
    for (const char* k : c.keys) QueueKeys(f.keyboard, k);
    NumberResult r = ReadNumber(f.screen, f.keyboard, f.ui, f.Limit(800), 350);
    EXPECT_EQ(r.value, c.value);
    EXPECT_EQ(r.escaped, c.escaped);
    // A leftover key would mean that the question returned too early.
    EXPECT_TRUE(f.keyboard.queue.empty());
  }
}

TEST(ReadNumber, NegativeLowerBoundAllowsTheMinusSign) {
  Fixture f;
  NumberLayout s = f.Limit(10);
  s.low = -10;
  // -12 lies below -10 and is refused, "x" dismisses the message, and Backspace leaves -1.
  QueueKeys(f.keyboard, "Ctrl-Y", "-12", "Enter", "x", "Backspace", "Enter");
  NumberResult r = ReadNumber(f.screen, f.keyboard, f.ui, s, 0);
  EXPECT_EQ(r.value, -1);
}

TEST(AskYesNo, AnswersAndThePresetAnswer) {
  struct Case {
    std::vector<KeyCode> keys;
    bool preset;
    bool yes;
    bool escaped;
  };
  // Enter and the left button take the preset; Esc and the right button answer no with escaped
  // set, even when the preset is yes. Keys that are no answer are skipped.
  const Case cases[] = {
      {{KeyForChar('y')}, false, true, false},
      {{KeyForChar('Y')}, false, true, false},
      {{KeyForChar('n')}, true, false, false},
      {{key::kEnter}, true, true, false},
      {{key::kEnter}, false, false, false},
      {{key::kMouseLeft}, true, true, false},
      {{key::kEsc}, true, false, true},
      {{key::kMouseRight}, true, false, true},
      {{KeyForChar('x'), key::kSpace, key::F(1), KeyForChar('N')}, true, false, false},
  };
  for (const Case& c : cases) {
    Fixture f;
    for (KeyCode k : c.keys) f.keyboard.Push(k);
    YesNoAnswer a = AskYesNo(f.screen, f.keyboard, f.ui, {17, 5, "Are these OK (Y/N)? ", 0x1F, c.preset, 0});
    EXPECT_EQ(a.yes, c.yes);
    EXPECT_EQ(a.escaped, c.escaped);
    EXPECT_TRUE(f.keyboard.queue.empty());
  }
}

TEST(AskYesNo, PromptWithThePresetLetterAndTheCursorOnIt) {
  Fixture f;
  EXPECT_THROW(AskYesNo(f.screen, f.keyboard, f.ui, {19, 10, "Terminate operation (Y/N)?", 0x1E, false, 0}),
               KeysExhausted);
  // The prompt's 26 characters start at column 10, so the preset letter stands at column 36.
  EXPECT_EQ(TextAt(f.screen, 19, 10, 27), "Terminate operation (Y/N)?N");
  EXPECT_EQ(AttrAt(f.screen, 19, 36), 0x1E);
  EXPECT_EQ(f.screen.CursorCol(), 36);
  EXPECT_EQ(f.screen.CursorRow(), 19);

  Fixture g;
  g.keyboard.Push(KeyForChar('y'));
  AskYesNo(g.screen, g.keyboard, g.ui, {17, 5, "Are these OK (Y/N)? ", 0x1F, false, 0});
  EXPECT_EQ(TextAt(g.screen, 17, 5, 21), "Are these OK (Y/N)? Y");  // the answer given stays
}

}  // namespace
}  // namespace pl
