/*
 * Runs the line editor on scripted keys and compares the text it returns, and the cells it paints,
 * with what is expected. Keys are queued before Edit is called: a script with an ending key such
 * as Enter or Esc makes Edit return, while one that runs dry raises KeysExhausted and leaves the
 * screen as it was in the middle of editing. The fixture keeps screen, keyboard and settings
 * between calls, so a second Edit starts on what the first one left there.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/line_editor.h"
#include "support/key_script.h"
#include "support/screen_text.h"

namespace pl {
namespace {

using test::AttrAt;
using test::FakeKeyboard;
using test::QueueKeys;
using test::TextAt;

// The help callback captures this, so a Fixture has to stay where it was built: a copy would still
// add its requests to the first object's helpCalls.
struct Fixture {
  Screen screen{25};
  FakeKeyboard keyboard;
  UiContext ui;
  std::vector<HelpRequest> helpCalls;
  Fixture() {
    for (int r = 1; r <= 25; ++r) screen.FillChar(r, 1, 80, 0xB0, 0x17);  // something to overwrite
    ui.help = [this](const HelpRequest& r) { helpCalls.push_back(r); };
  }
  // The " Entry? " field of the entry dialogs: row 9, column 10, 12 characters.
  LineEditLayout Entry(int maxLength = 12, int visible = 0) const {
    LineEditLayout s;
    s.row = 9;
    s.col = 10;
    s.prompt = "Entry? ";
    s.promptAttr = 0x1F;
    s.fieldAttr = 0x4F;
    s.maxLength = maxLength;
    s.visibleWidth = visible;
    s.helpTopic = 33;
    return s;
  }
  LineEditResult Edit(const LineEditLayout& layout, std::string initial) {
    LineEditor editor(screen, keyboard, ui);
    return editor.Edit(layout, std::move(initial));
  }
};

TEST(LineEditor, PromptAndFieldInTheirColoursWithTheCursorBehindTheText) {
  Fixture f;
  QueueKeys(f.keyboard, "x");
  EXPECT_THROW(f.Edit(f.Entry(), "QEDIT.EXE"), KeysExhausted);
  // The prompt is 7 characters from column 10, so the field covers columns 17 to 28. Nine
  // characters plus the typed one put the cursor on 17 + 10 = 27.
  EXPECT_EQ(TextAt(f.screen, 9, 10, 19), "Entry? QEDIT.EXEX  ");
  EXPECT_EQ(AttrAt(f.screen, 9, 10), 0x1F);
  EXPECT_EQ(AttrAt(f.screen, 9, 16), 0x1F);
  EXPECT_EQ(AttrAt(f.screen, 9, 17), 0x4F);
  EXPECT_EQ(AttrAt(f.screen, 9, 28), 0x4F);  // the twelfth cell of the field
  EXPECT_EQ(AttrAt(f.screen, 9, 29), 0x17);  // nothing after it
  EXPECT_EQ(f.screen.CursorCol(), 27);       // behind the typed X
  EXPECT_EQ(f.screen.CursorRow(), 9);
  EXPECT_EQ(f.screen.Cursor(), CursorShape::Normal);
}

TEST(LineEditor, UpperCaseModeAndItsExceptions) {
  {
    Fixture f;
    QueueKeys(f.keyboard, "list.com", "Enter");
    EXPECT_EQ(f.Edit(f.Entry(), "").text, "LIST.COM");
    EXPECT_EQ(TextAt(f.screen, 9, 17, 8), "LIST.COM");
  }
  {
    Fixture f;
    f.ui.upperCase = false;
    QueueKeys(f.keyboard, "list.com", "Enter");
    EXPECT_EQ(f.Edit(f.Entry(), "").text, "list.com");
  }
  {
    Fixture f;  // the initial text is kept as it is; only typed letters change
    QueueKeys(f.keyboard, "x", "Enter");
    EXPECT_EQ(f.Edit(f.Entry(), "a.b").text, "a.bX");
  }
}

TEST(LineEditor, PasswordShowsOneAsteriskPerCharacterAndKeepsCase) {
  Fixture f;
  LineEditLayout s = f.Entry(30);
  s.prompt = "Password? ";
  s.password = true;
  QueueKeys(f.keyboard, "Se", "cr3t");
  EXPECT_THROW(f.Edit(s, "ab"), KeysExhausted);
  // Two initial and six typed characters give eight asterisks. This prompt is 10 wide, so the
  // field starts at column 20.
  EXPECT_EQ(TextAt(f.screen, 9, 10, 20), "Password? ********  ");
  QueueKeys(f.keyboard, "Se", "cr3t", "Enter");
  LineEditResult r = f.Edit(s, "ab");
  EXPECT_EQ(r.text, "abSecr3t");
  EXPECT_FALSE(r.escaped);
  EXPECT_EQ(TextAt(f.screen, 9, 20, 9), "******** ");
}

TEST(LineEditor, LongFieldShownFiftyWideScrollsSideways) {
  Fixture f;
  LineEditLayout s = f.Entry(79, 50);
  std::string typed;
  for (int i = 0; i < 60; ++i) typed.push_back(static_cast<char>('A' + i % 26));
  QueueKeys(f.keyboard, typed);
  EXPECT_THROW(f.Edit(s, ""), KeysExhausted);
  // 60 characters and the cursor behind them: the last 49 show, then the cursor's cell.
  EXPECT_EQ(TextAt(f.screen, 9, 17, 50), typed.substr(11) + " ");
  EXPECT_EQ(f.screen.CursorCol(), 17 + 49);
  EXPECT_EQ(AttrAt(f.screen, 9, 67), 0x17);  // the field ends after 50 cells

  QueueKeys(f.keyboard, typed, "Home");
  EXPECT_THROW(f.Edit(s, ""), KeysExhausted);
  EXPECT_EQ(TextAt(f.screen, 9, 17, 50), typed.substr(0, 50));
  EXPECT_EQ(f.screen.CursorCol(), 17);

  // Filled to 79 and more typed: refused. The end shows the last 49 and a free cell.
  QueueKeys(f.keyboard, typed, typed, "End");
  EXPECT_THROW(f.Edit(s, ""), KeysExhausted);
  // Of the 120 letters typed, 79 fit. The view then starts at index 30: 79 - 30 = 49 characters
  // and the cursor's cell.
  std::string full = (typed + typed).substr(0, 79);
  EXPECT_EQ(TextAt(f.screen, 9, 17, 50), full.substr(30) + " ");
  // A full field can still be overwritten, because that adds no character: Home and Right put the
  // cursor on index 1, Ins leaves insert mode, and the two letters replace indexes 1 and 2.
  QueueKeys(f.keyboard, typed, typed, "Home", "Right", "Ins", "zz", "Enter");
  LineEditResult r = f.Edit(s, "");
  EXPECT_EQ(r.text, full.substr(0, 1) + "ZZ" + full.substr(3));
  EXPECT_EQ(r.text.size(), 79u);
  EXPECT_EQ(TextAt(f.screen, 9, 17, 50), r.text.substr(0, 50));  // shown from its start at the end
}

TEST(LineEditor, FieldNeverTakesMoreThanItsLength) {
  Fixture f;
  QueueKeys(f.keyboard, "ABCDEFGHIJKLMNOP", "Home", "x", "Enter");
  LineEditResult r = f.Edit(f.Entry(), "");
  EXPECT_EQ(r.text, "ABCDEFGHIJKL");  // full: the X in front is refused too
  QueueKeys(f.keyboard, "Enter");
  EXPECT_EQ(f.Edit(f.Entry(4), "TOOLONGTEXT").text, "TOOL");  // an initial text is cut to the length
}

TEST(LineEditor, EditingKeys) {
  struct Case {
    const char* initial;
    std::vector<const char*> keys;
    const char* expected;
  };
  // The cursor starts behind the text in insert mode. At the front Backspace has nothing to
  // remove, so in the second case Del alone takes the A. Right stops behind the last character,
  // and the word keys land on the T of TWO. After Ctrl-P the next control key is stored as a
  // character, Ctrl-A as 1. Keys without a meaning here are passed over and do not end the edit.
  const Case cases[] = {
      {"ABC", {"Backspace"}, "AB"},
      {"ABC", {"Home", "Backspace", "Del"}, "BC"},
      {"ABC", {"Left", "Left", "X"}, "AXBC"},
      {"ABC", {"Home", "Ins", "XY"}, "XYC"},
      {"ABC", {"Ins", "XY"}, "ABCXY"},  // overwrite at the end appends
      {"ABC", {"Ctrl-Y", "D"}, "D"},
      {"ABC", {"Home", "Right", "Right", "Right", "Right", "D"}, "ABCD"},
      {"ONE TWO", {"Ctrl-Left", "X"}, "ONE XTWO"},
      {"ONE TWO", {"Home", "Ctrl-Right", "X"}, "ONE XTWO"},
      {"A", {"Ctrl-P", "Ctrl-A"}, "A\x01"},
      {"", {"Tab", "Up", "PgDn", "F2", "Z"}, "Z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.initial + std::string(" ") + c.keys[0]);
    Fixture f;
    for (const char* k : c.keys) QueueKeys(f.keyboard, k);
    QueueKeys(f.keyboard, "Enter");
    LineEditResult r = f.Edit(f.Entry(), c.initial);
    EXPECT_EQ(r.text, c.expected);
    EXPECT_FALSE(r.escaped);
  }
}

TEST(LineEditor, ControlCharactersShowAsLettersInTheirOwnAttribute) {
  Fixture f;
  QueueKeys(f.keyboard, "Ctrl-P", "Ctrl-Z", "Enter");
  LineEditResult r = f.Edit(f.Entry(), "A");
  EXPECT_EQ(r.text, "A\x1A");
  // The stored byte stays 0x1A. It is drawn as 0x1A + 0x40 = 0x5A, the letter Z, and the attribute
  // 0x05 sets it apart from a typed Z.
  EXPECT_EQ(TextAt(f.screen, 9, 17, 2), "AZ");
  EXPECT_EQ(AttrAt(f.screen, 9, 17), 0x4F);
  EXPECT_EQ(AttrAt(f.screen, 9, 18), 0x05);
}

TEST(LineEditor, EscGivesBackTheInitialTextEnterTheEditedOne) {
  struct Case {
    std::vector<KeyCode> keys;
    const char* text;
    bool escaped;
  };
  // The left button acts like Enter and the right one like Esc. The escaped flag is checked too,
  // since an Enter on unchanged text would return the same string as Esc.
  const Case cases[] = {
      {{KeyForChar('X'), key::kEsc}, "OLD", true},
      {{KeyForChar('X'), key::kEnter}, "OLDX", false},
      {{KeyForChar('X'), key::kGreyEnter}, "OLDX", false},
      {{KeyForChar('X'), key::kMouseLeft}, "OLDX", false},
      {{KeyForChar('X'), key::kMouseRight}, "OLD", true},
  };
  for (const Case& c : cases) {
    Fixture f;
    for (KeyCode k : c.keys) f.keyboard.Push(k);
    LineEditResult r = f.Edit(f.Entry(), "OLD");
    EXPECT_EQ(r.text, c.text);
    EXPECT_EQ(r.escaped, c.escaped);
  }
}

TEST(LineEditor, CursorOnTheFirstCharacterWhenTheModeIsOff) {
  Fixture f;
  f.ui.cursorAtEnd = false;
  QueueKeys(f.keyboard, "X", "Enter");
  EXPECT_EQ(f.Edit(f.Entry(), "AB").text, "XAB");
}

TEST(LineEditor, HelpKeyGivesTheFieldsTopicOnlyWithAHelpFile) {
  Fixture f;
  QueueKeys(f.keyboard, "F1");
  // The middle button is a second help key. With helpAvailable still off, both requests are
  // dropped and the edit goes on to Enter.
  f.keyboard.Push(key::kMouseMiddle);
  QueueKeys(f.keyboard, "Enter");
  f.Edit(f.Entry(), "");
  EXPECT_TRUE(f.helpCalls.empty());

  f.ui.helpAvailable = true;
  QueueKeys(f.keyboard, "F1", "Enter");
  EXPECT_EQ(f.Edit(f.Entry(), "").text, "");
  // The topic is the one set in the layout by Entry. Enter is read after the help call, so asking
  // for help does not end the edit.
  ASSERT_EQ(f.helpCalls.size(), 1u);
  EXPECT_EQ(f.helpCalls[0].caller, HelpCaller::LineEdit);
  EXPECT_EQ(f.helpCalls[0].topic, 33);
}

TEST(LineEditor, CallersWindowAndCursorComeBack) {
  Fixture f;
  f.screen.SetWindow(9, 6, 71, 13);
  f.screen.GotoXY(3, 2);
  // Hidden differs from the Normal shape shown during editing, so the check below fails if the
  // editor leaves its own cursor behind.
  f.screen.SetCursor(CursorShape::Hidden);
  QueueKeys(f.keyboard, "AB", "Ins", "Enter");
  f.Edit(f.Entry(), "");
  EXPECT_EQ(f.screen.Window(), (Rect{9, 6, 71, 13}));
  EXPECT_EQ(f.screen.WhereX(), 3);
  EXPECT_EQ(f.screen.WhereY(), 2);
  EXPECT_EQ(f.screen.Cursor(), CursorShape::Hidden);
}

}  // namespace
}  // namespace pl
