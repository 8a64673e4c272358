// The settings dialogs: the drive (F3), the masks (Ctrl-M, Alt-K), the limits, the start paths and
// the information box, on the screen and in the settings they leave.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "config/drive_dialog.h"
#include "config/information_box.h"
#include "config/limit_dialog.h"
#include "config/masks_dialog.h"
#include "config/path_defaults_dialog.h"
#include "support/file_fixtures.h"
#include "support/golden.h"
#include "support/run_program.h"

namespace pl {
namespace {

namespace fs = std::filesystem;
using test::GoldenMasks;
using test::RunProgram;
using test::TestHost;
using test::TestHostOptions;

// Every golden comparison in these tests passes this one list, so a change to it changes what each
// of them compares.
const GoldenMasks kBytesFree = {{21, 56, 25}};

// The Alarm's two tones.
bool AlarmSounded(const TestHost& host) {
  // The two tones must follow each other directly: 400, 800 counts, 400, 600, 800 does not. The
  // bound is written i + 1 < size() because size() - 1 would wrap to a huge number when no tone
  // was played.
  for (size_t i = 0; i + 1 < host.sound.tones.size(); ++i)
    if (host.sound.tones[i].hz == 400 && host.sound.tones[i + 1].hz == 800) return true;
  return false;
}

// One list for all tests of the program, and RecordHelp only adds to it, so a test that looks at
// it clears it first.
std::vector<int> helpAsked;
bool RecordHelp(Session&, int topic) {
  helpAsked.push_back(topic);
  return true;
}

// Runs `op` until the queued keys are used up; false when it waited for one more.
template <class Op>
bool Until(Op op) {
  // KeysExhausted leaves op in the middle of its wait, with the dialog still drawn. That is why
  // the tests can read the dialog from the screen after a false.
  try {
    op();
  } catch (const KeysExhausted&) {
    return false;
  }
  return true;
}

// --- Change Drive ---

TestHostOptions WithDriveD() {
  TestHostOptions o;
  o.moreDrives = "D";
  return o;
}

// The lower-case d is taken as D:. D: holds one file and C: three, so a count of 1 shows that the
// new drive was really read and not just named in the path.
TEST(ChangeDrive, ALetterOfADriveThereShowsThatDrive) {
  TestHost host(WithDriveD());
  test::MakeThreeFiles(host);
  // An ofstream creates no directories and fails without a word, so the root of D: has to be there
  // before the file is written.
  std::filesystem::create_directories(host.DriveRoot('D'));
  std::ofstream(host.DriveRoot('D') / "ON_D.TXT") << "d";
  host.Keys("F3", "d");
  RunProgram(host);
  const Session& s = host.session;
  EXPECT_EQ(s.left.Drive(), "D:");
  EXPECT_EQ(s.left.Path(), "D:\\*.*");
  EXPECT_EQ(s.left.Count(), 1);
  EXPECT_EQ(s.loop.previousPath[0], "C:\\*.*");
  EXPECT_EQ(host.TextAt(3, 4, 6), "D:\\*.*");
}

TEST(ChangeDrive, TheDialogOfEachWindow) {
  TestHost host;
  test::MakeThreeFiles(host);
  host.Keys("F3");
  RunProgram(host);
  EXPECT_TRUE(test::MatchesGolden(host.screen, "config/change_drive", kBytesFree));
  EXPECT_EQ(host.screen.CursorRow(), 11);
  EXPECT_EQ(host.screen.CursorCol(), 21);

  // The RIGHT dialog has the layout of the LEFT one moved 40 columns: its "Active drive" line
  // starts at column 50 instead of 10, and its question at 50 puts the answer at 61 instead of 21.
  TestHost right;
  test::MakeThreeFiles(right);
  right.Keys("Tab", "F3");
  RunProgram(right);
  EXPECT_EQ(right.TextAt(7, 48, 25), "╒════ Change Drive ═════╕");
  EXPECT_EQ(right.TextAt(9, 50, 18), "Active drive is C:");
  EXPECT_EQ(right.TextAt(11, 50, 11), "New Drive? ");
}

TEST(ChangeDrive, RefusalsKeepTheOldDrive) {
  struct Case {
    const char* letter;
    bool removeD;
    const char* message;
  } cases[] = {
      {"q", false, "Invalid drive designator."},
      // D: is mapped, but its directory is gone (a stick taken out).
      {"d", true, "Drive not ready."},
  };
  for (const Case& c : cases) {
    // Each refusal is run twice on a fresh host. Without the Enter the program stops at the
    // message, which can then be read from the screen; with it the run goes on, and the window
    // must still show C: and its three files.
    for (bool answered : {false, true}) {
      TestHost host(WithDriveD());
      test::MakeThreeFiles(host);
      if (c.removeD) fs::remove_all(host.DriveRoot('D'));
      host.Keys("F3", c.letter);
      if (answered) host.Keys("Enter");  // the message's key
      RunProgram(host);
      if (!answered) {
        EXPECT_EQ(host.TextAt(8, 22, static_cast<int>(std::string(c.message).size())), c.message) << c.letter;
        EXPECT_TRUE(AlarmSounded(host));
        continue;
      }
      EXPECT_EQ(host.session.left.Drive(), "C:") << c.letter;
      EXPECT_EQ(host.session.left.Path(), "C:\\*.*") << c.letter;
      EXPECT_EQ(host.session.left.Count(), 3) << c.letter;
      // These 18 cells held "Active drive is C:" while the dialog stood.
      EXPECT_EQ(host.TextAt(9, 10, 18), std::string(18, ' ')) << "the dialog is gone";
    }
  }
}

// The dialog is called directly here, so its answer can be seen in letter: true and 'D' after a
// lower-case d, false and an unchanged letter after Esc. Backspace alone leaves a topic in
// helpAsked; 1 and F9 do nothing, and the question goes on waiting.
TEST(ChangeDrive, BackspaceShowsHelpAndEscChangesNothing) {
  TestHost host(WithDriveD());
  RunProgram(host);
  Session& s = host.session;
  s.shell.showHelp = RecordHelp;
  helpAsked.clear();
  char letter = 'C';
  // Other keys are not answers: the question waits for a letter.
  host.Keys("Backspace", "1", "F9", "d");
  EXPECT_TRUE(ChangeDriveDialog(s, letter));
  EXPECT_EQ(letter, 'D');
  EXPECT_EQ(helpAsked, std::vector<int>{12});

  const std::string before = host.ScreenDump(true);
  host.Keys("Esc");
  EXPECT_FALSE(ChangeDriveDialog(s, letter));
  EXPECT_EQ(letter, 'D');
  EXPECT_EQ(host.ScreenDump(true), before);
}

// --- Select/Change Masks ---

// The masks dialog of the LEFT window: row k (1..6) is screen row 7 + k, its marker at column 9,
// its text from column 11.
std::string MaskRow(const TestHost& host, int k) {
  // The 15 cells are the marker at column 9, a blank, and columns 11 to 23 for the mask with its
  // padding.
  return host.TextAt(7 + k, 9, 15);
}
// Finds the bar by its colour, 0x4F, at the first cell of each mask's text, and gives 0 when no
// row has it. It works on a colour screen only: in monochrome the bar is 0x70.
int BarRow(const TestHost& host) {
  for (int k = 1; k <= 6; ++k)
    if (host.AttrAt(7 + k, 11) == 0x4F) return k;
  return 0;
}

struct MasksHost {
  MasksHost() {
    for (const char* name : {"A.PAS", "B.TXT", "C.DOC"}) {
      host.WriteFile(name, "x");
      // A fixed time, so that no golden screen can depend on when the files were made.
      host.SetTime(name, 1991, 1, 5, 9, 5);
    }
    ConfigRecord& c = host.session.config;
    const char* masks[] = {"*.*", "*.PAS", "*.TXT", "*.ZIP", "*.WKS", "*.BAT"};
    for (int k = 1; k <= 6; ++k) c.SetMask(cfg::kLeftMasks, k, {masks[k - 1], k == 1});
  }
  MaskEntry Entry(int k) const { return host.session.left.MaskAt(k); }
  TestHost host;
};

TEST(MasksDialog, TheDialogAndItsEditField) {
  MasksHost m;
  m.host.Keys("Ctrl-M");
  RunProgram(m.host);
  EXPECT_TRUE(test::MatchesGolden(m.host.screen, "config/masks", kBytesFree));

  MasksHost e;
  // The first Down still moves in the file window; the second moves the bar to *.PAS. Enter opens
  // the field, three Backspaces take away PAS, and the keys end there, so the golden screen shows
  // the field still open with the new extension.
  e.host.Keys("Down", "Ctrl-M", "Down", "Enter", "Backspace", "Backspace", "Backspace", "doc");
  RunProgram(e.host);
  EXPECT_TRUE(test::MatchesGolden(e.host.screen, "config/masks_edit", kBytesFree));

  // Monochrome: the bar and the edit field in reverse video.
  MasksHost mono;
  mono.host.Keys("Ctrl-M", "Down", "Enter");
  RunProgram(mono.host, {"m"});
  // Row 2 of the dialog is screen row 9. Columns 11 to 22 are 12 cells, the length of the longest
  // mask (8 + 1 + 3), and the bar reaches one cell further.
  EXPECT_EQ(mono.host.AttrAt(9, 11), 0x70);
  EXPECT_EQ(mono.host.AttrAt(9, 22), 0x70);
  EXPECT_EQ(mono.host.AttrAt(9, 23), 0x70) << "the bar's last cell";

  // The RIGHT window's dialog stands over the RIGHT window.
  MasksHost r;
  r.host.Keys("Tab", "Ctrl-M");
  RunProgram(r.host);
  EXPECT_EQ(r.host.TextAt(7, 47, 26), "╒═ Select/Change Masks ══╕");
}

// The row of the bar after the dialog was opened and these keys pressed.
int BarAfter(const std::vector<std::string>& keys) {
  // A fresh dialog for each call, so the bar starts at row 1 every time. The keys must leave the
  // dialog open, because BarRow reads the bar from the screen.
  MasksHost m;
  m.host.Keys("Ctrl-M");
  for (const auto& k : keys) m.host.QueueKeys(k);
  RunProgram(m.host);
  return BarRow(m.host);
}

// Space does two things, switching the row's mask and moving the bar down one row. So =, Grey+ and
// Down go from row 1 over 2 and 3 to 4, and a Space on row 6 ends on row 1.
TEST(MasksDialog, DownAndUpWrapAndSpaceOnTheLastRowGoesToTheFirst) {
  EXPECT_EQ(BarAfter({}), 1);
  EXPECT_EQ(BarAfter({"Up"}), 6);
  EXPECT_EQ(BarAfter({"Up", "Down"}), 1);
  EXPECT_EQ(BarAfter({"Up", "Space"}), 1);
  // The "=+" key and grey + switch as Space does.
  EXPECT_EQ(BarAfter({"=", "Grey+", "Down"}), 4);
  // The first Enter opens the field and the second takes the text unchanged; unlike Space, editing
  // leaves the bar on its row.
  EXPECT_EQ(BarAfter({"Down", "Enter", "Enter"}), 2);

  MasksHost m;
  m.host.Keys("Ctrl-M", "Up", "Space");
  RunProgram(m.host);
  EXPECT_EQ(m.host.TextAt(13, 9, 1), "♦") << "row 6 is on";
  EXPECT_EQ(m.host.TextAt(8, 9, 1), "♦");
  EXPECT_EQ(m.host.TextAt(9, 9, 1), " ");

  MasksHost n;
  // Up wraps to row 6, Space switches it on and wraps to row 1, Down passes row 1 without touching
  // it, = switches row 2 on and Grey+ row 3. Row 1 was on from the start and stays so.
  n.host.Keys("Ctrl-M", "Up", "Space", "Down", "=", "Grey+", "Esc");
  RunProgram(n.host);
  EXPECT_TRUE(n.Entry(2).active);
  EXPECT_TRUE(n.Entry(3).active);
  EXPECT_TRUE(n.Entry(6).active);
  EXPECT_TRUE(n.Entry(1).active);
}

// Three Spaces switch row 1 off and rows 2 and 3 on, and leave the bar on row 4; Up takes it back
// to row 3, whose *.TXT becomes the window's mask. Of the three files only C.DOC then has no
// active mask.
TEST(MasksDialog, EscTakesTheCursorRowsMaskAndTheFirstRowsPath) {
  MasksHost m;
  // *.* off, *.PAS and *.TXT on, Esc on row 3.
  m.host.Keys("Ctrl-M", "Space", "Space", "Space", "Up", "Esc");
  RunProgram(m.host);
  const Session& s = m.host.session;
  EXPECT_EQ(s.left.Mask(), "*.TXT");
  EXPECT_FALSE(m.Entry(1).active);
  EXPECT_EQ(s.left.Count(), 2) << "read again with the two masks";
  EXPECT_EQ(test::LeftRow(m.host, 1).substr(0, 14), "  A        PAS");

  // Nothing changed: the window is not read again, but the mask still follows the cursor.
  MasksHost n;
  // Row 3 is never switched on here, yet its *.TXT becomes the window's mask. The count of 3 shows
  // that the list itself was left alone.
  n.host.Keys("Ctrl-M", "Down", "Down", "Esc");
  RunProgram(n.host);
  EXPECT_EQ(n.host.session.left.Mask(), "*.TXT");
  EXPECT_EQ(n.host.session.left.Count(), 3);
}

// The dialog hands back two texts: mask gets the one on the bar's row, the window's path the one
// on row 1. Its result is false after mere movement and true after an edit. The second call starts
// at row 1 again, although mask holds *.TXT by then, so its Enter edits *.* into *.C and both
// texts change.
TEST(MasksDialog, TheDialogItselfLeavesThePathWithTheFirstMask) {
  MasksHost m;
  RunProgram(m.host);
  Session& s = m.host.session;
  std::string mask = s.left.Mask();
  m.host.Keys("Down", "Down", "Esc");
  EXPECT_FALSE(MasksDialog(s, mask));
  EXPECT_EQ(mask, "*.TXT");
  EXPECT_EQ(s.left.Path(), "C:\\*.*");
  m.host.Keys("Enter", "Ctrl-Y", "*.C", "Enter", "Esc");
  EXPECT_TRUE(MasksDialog(s, mask));
  EXPECT_EQ(s.left.Path(), "C:\\*.C");
}

TEST(MasksDialog, EditedMasksAreStoredOrRefusedWithTheAlarm) {
  struct Case {
    int row;
    std::string typed;
    std::string stored;  // of that row afterwards
    bool alarm;
  } cases[] = {
      {2, "*.doc", "*.DOC", false},  // typed in capitals
      {4, "a?c.txt", "A?C.TXT", false},
      {4, "*.", "*.", false},
      {2, "*.*", "*.PAS", true},       // all files belong to the first row only
      {1, "*.*", "*.*", false},        // the same text again
      {2, "*.TXT", "*.PAS", true},     // another row holds it
      {2, "..\\*.*", "*.PAS", true},   // masks never leave the directory
      {2, "C:*.*", "*.PAS", true},
      {2, "\\*.*", "*.PAS", true},
      {2, "TOOLONGNAME.*", "*.PAS", true},
      {2, "A.TEXT", "*.PAS", true},
      {2, "A B", "*.PAS", true},
      {2, "", "*.PAS", false},         // an emptied field changes nothing
  };
  // From row 1 it takes row - 1 Downs to reach the row. Ctrl-Y empties the field before the new
  // text, and an empty text queues nothing, so Enter finds the field empty. A refusal closes the
  // field by itself and waits for no key, so the same final Esc ends the dialog in every case.
  for (const Case& c : cases) {
    MasksHost m;
    m.host.Keys("Ctrl-M");
    for (int i = 1; i < c.row; ++i) m.host.Keys("Down");
    m.host.Keys("Enter", "Ctrl-Y");
    if (!c.typed.empty()) m.host.QueueKeys(c.typed);
    m.host.Keys("Enter", "Esc");
    RunProgram(m.host);
    EXPECT_EQ(AlarmSounded(m.host), c.alarm) << c.typed;
    EXPECT_EQ(m.Entry(c.row).mask, c.stored) << c.typed;
  }
  // The edit's line goes with it.
  MasksHost e;
  // No Esc is queued, so the dialog is still on the screen after the refusal and its rows can be
  // read.
  e.host.Keys("Ctrl-M", "Down", "Enter", "Ctrl-Y", "*.*", "Enter");
  RunProgram(e.host);
  EXPECT_EQ(e.host.TextAt(14, 11, 14), std::string(14, ' '));
  EXPECT_EQ(MaskRow(e.host, 2), "  *.PAS        ");
  // Esc in the field keeps the mask.
  MasksHost m;
  // The first Esc leaves the field, the second the dialog.
  m.host.Keys("Ctrl-M", "Down", "Enter", "X", "Esc", "Esc");
  RunProgram(m.host);
  EXPECT_EQ(m.Entry(2).mask, "*.PAS");
}

// Ctrl-M and Enter are the same character, 13, on a terminal, so the dialog needs a second key.
// The first Space switches *.* off and the next one *.PAS on, which leaves A.PAS as the only file
// shown.
TEST(MasksDialog, AltKOpensItWhereCtrlMArrivesAsEnter) {
  MasksHost m;
  m.host.Keys("Alt-K", "Space", "Space", "Esc");
  RunProgram(m.host);
  EXPECT_FALSE(m.Entry(1).active);
  EXPECT_TRUE(m.Entry(2).active);
  EXPECT_EQ(m.host.session.left.Count(), 1);
}

// F1 and the middle button each ask for topic 5. Down comes before the left button, so row 2 is
// the one edited, and the right button ends the dialog there: mask gets the new *.X.
TEST(MasksDialog, HelpAndTheMouse) {
  MasksHost m;
  RunProgram(m.host);
  Session& s = m.host.session;
  s.shell.showHelp = RecordHelp;
  helpAsked.clear();
  std::string mask = s.left.Mask();
  // The left button edits, the middle one asks for help, the right one ends.
  m.host.Keys("F1", "Down", "MouseLeft", "Ctrl-Y", "*.X", "Enter", "MouseMiddle", "MouseRight");
  EXPECT_TRUE(MasksDialog(s, mask));
  EXPECT_EQ(helpAsked, (std::vector<int>{5, 5}));
  EXPECT_EQ(m.Entry(2).mask, "*.X");
  EXPECT_EQ(mask, "*.X");
}

// A pattern is a name of 1 to 8 characters, then at most one dot with 0 to 3 characters after it.
// "*." passes with an empty extension and ".TXT" fails for want of a name; ABCDEFGHI has 9
// characters and ABCD 4, one too many each.
TEST(MasksDialog, MaskPatterns) {
  for (const char* ok : {"*.*", "*", "A", "*.", "????????.???", "F~1.$$$", "{A}-B.()"})
    EXPECT_TRUE(IsMaskPattern(ok)) << ok;
  for (const char* bad : {"", ".TXT", "A.B.C", "ABCDEFGHI", "A.ABCD", "..", "A\\B", "A:B", "A/B", "A+B", "A;B"})
    EXPECT_FALSE(IsMaskPattern(bad)) << bad;
}

// --- Set Limit ---

TEST(SetLimit, TheDialogOfEachLimit) {
  TestHost host;
  test::MakeThreeFiles(host);
  RunProgram(host);
  Session& s = host.session;
  // With no keys queued the dialog is left at its prompt and stays drawn for the comparison. The
  // call after it gets an Esc and ends in the ordinary way.
  EXPECT_FALSE(Until([&] { SetLimitDialog(s, kFileLimitDialog); }));
  EXPECT_TRUE(test::MatchesGolden(host.screen, "config/set_limit", kBytesFree));
  host.Keys("Esc");
  SetLimitDialog(s, kFileLimitDialog);
  s.config.Set(cfg::kArchiveLimit, 800);
  EXPECT_FALSE(Until([&] { SetLimitDialog(s, kArchiveLimitDialog); }));
  // The prompt takes 31 cells and the number 5, enough for 65535, so 800 is followed by two
  // blanks.
  EXPECT_EQ(host.TextAt(11, 21, 36), "Enter maximum ARChive entries: 800  ");
}

// After a refused number the next Enter only answers "Press any key...", and then the field is
// open again. 65536 is the first number a 16-bit word cannot hold: cut to 16 bits it would be
// stored as 0. An empty field is refused in the same way, while Esc in the field keeps the 5000.
TEST(SetLimit, TheWholeRangeOfTheWordIsAcceptedAndNothingOutsideIt) {
  struct Case {
    std::vector<std::string> keys;
    uint16_t stored;
  } cases[] = {
      {{"Ctrl-Y", "65535", "Enter"}, 65535},
      {{"Ctrl-Y", "1", "Enter"}, 1},
      {{"Ctrl-Y", "65536", "Enter", "Enter", "Ctrl-Y", "700", "Enter"}, 700},
      {{"Ctrl-Y", "0", "Enter", "Enter", "Ctrl-Y", "20000", "Enter"}, 20000},
      {{"Ctrl-Y", "Enter", "Enter", "Esc"}, 5000},
      {{"Ctrl-Y", "12", "Esc"}, 5000},
  };
  for (const Case& c : cases) {
    for (int which : {kFileLimitDialog, kArchiveLimitDialog}) {
      TestHost host;
      RunProgram(host);
      Session& s = host.session;
      for (const auto& k : c.keys) host.QueueKeys(k);
      SetLimitDialog(s, which);
      WordField field = which == kFileLimitDialog ? cfg::kFileLimit : cfg::kArchiveLimit;
      EXPECT_EQ(s.config.Get(field), c.stored) << c.keys[1] << " " << which;
      // The dialog writes to the settings block only; the limits the session works with stay as
      // they were set at the start.
      EXPECT_EQ(s.fileLimit, 5000);
      EXPECT_EQ(s.archiveLimit, 5000);
    }
  }
  // A refused number says so where it was typed.
  TestHost host;
  RunProgram(host);
  host.Keys("Ctrl-Y", "65536", "Enter");
  EXPECT_FALSE(Until([&] { SetLimitDialog(host.session, kFileLimitDialog); }));
  EXPECT_EQ(host.TextAt(11, 21, 32), "Invalid number. Press any key...");
}

TEST(SetLimit, TheNewLimitActsFromTheNextStart) {
  TestHost first;
  test::MakeNumberedFiles(first, 8);
  RunProgram(first);
  first.Keys("Ctrl-Y", "5", "Enter");
  SetLimitDialog(first.session, kFileLimitDialog);
  EXPECT_EQ(first.session.left.Count(), 8);

  TestHost next;
  test::MakeNumberedFiles(next, 8);
  // The block must be in place before RunProgram, which takes the session's limits from it. Of the
  // 8 files the window then reads 5.
  next.session.config = first.session.config;
  RunProgram(next);
  EXPECT_EQ(next.session.fileLimit, 5);
  EXPECT_EQ(next.session.left.Count(), 5);

  // A stored 0 counts as the shipped limit.
  TestHost zero;
  test::MakeNumberedFiles(zero, 8);
  zero.session.config.Set(cfg::kFileLimit, 0);
  zero.session.config.Set(cfg::kArchiveLimit, 0);
  RunProgram(zero);
  EXPECT_EQ(zero.session.fileLimit, 5000);
  EXPECT_EQ(zero.session.archiveLimit, 5000);
  EXPECT_EQ(zero.session.left.Count(), 8);
  // A bare Enter takes the number the field offers, and that is 5000, not 0.
  zero.Keys("Enter");
  SetLimitDialog(zero.session, kFileLimitDialog);
  EXPECT_EQ(zero.session.config.Get(cfg::kFileLimit), 5000);
}

// --- Path Defaults ---

struct PathsHost {
  PathsHost() {
    host.WriteFile("ONE/A.TXT", "a");
    host.WriteFile("TWO/B.TXT", "b");
    RunProgram(host);
    s.shell.showHelp = RecordHelp;
  }
  std::string Left() const { return s.config.Get(cfg::kStartPathLeft); }
  std::string Right() const { return s.config.Get(cfg::kStartPathRight); }
  bool Run() {
    return Until([&] { PathDefaultsDialog(s); });
  }
  // host has to stand before s: members are built in the order they are declared, and s is bound
  // to host.session.
  TestHost host;
  Session& s = host.session;
};

TEST(PathDefaults, TheDialogAtItsQuestion) {
  PathsHost p;
  p.s.config.Set(cfg::kStartPathLeft, "C:\\ONE");
  // One Enter takes C:\ONE on the left, the other the empty path on the right. The keys then run
  // out at the question that follows the two fields.
  p.host.Keys("Enter", "Enter");
  EXPECT_FALSE(p.Run());
  EXPECT_TRUE(test::MatchesGolden(p.host.screen, "config/path_defaults", kBytesFree));
}

TEST(PathDefaults, WhatIsTakenAndWhatIsRefused) {
  struct Case {
    std::string typed;
    std::string stored;  // "" with alarm: refused, and the field typed again
    bool alarm;
  } cases[] = {
      {"", "", false},
      {"C:", "C:", false},
      {"C:\\", "C:\\", false},
      {"c:\\one", "C:\\ONE", false},
      {"\\ONE\\", "C:\\ONE", false},  // a trailing backslash is dropped, the path given in full
      {"TWO", "C:\\TWO", false},      // from the current directory
      {"C:\\ONE\\A.TXT", "", true},   // a file is no directory
      {"C:\\NOWHERE", "", true},
      {"C:\\ON?", "", true},
      {"Q:", "", true},               // no such drive
      {"Q:\\WORK", "", true},
  };
  // The keys fill the left field, then empty the right one and answer y. A refused path opens the
  // left field again, already emptied, so it needs one more Enter before the right field is
  // reached; without it every later key would go to the wrong place.
  for (const Case& c : cases) {
    PathsHost p;
    p.host.Keys("Ctrl-Y");
    if (!c.typed.empty()) p.host.QueueKeys(c.typed);
    p.host.Keys("Enter");
    if (c.alarm) p.host.Keys("Enter");  // the field, emptied, is taken empty
    p.host.Keys("Ctrl-Y", "Enter", "y");
    ASSERT_TRUE(p.Run()) << c.typed;
    EXPECT_EQ(AlarmSounded(p.host), c.alarm) << c.typed;
    EXPECT_EQ(p.Left(), c.stored) << c.typed;
  }
}

TEST(PathDefaults, EscAnywhereAndNLeaveTheStoredPaths) {
  for (std::vector<std::string> keys : {std::vector<std::string>{"\\ONE", "Esc"},
                                        {"\\ONE", "Enter", "\\TWO", "Esc"},
                                        {"\\ONE", "Enter", "\\TWO", "Enter", "Esc"},
                                        {"\\ONE", "Enter", "\\TWO", "Enter", "n", "Esc"}}) {
    PathsHost p;
    p.s.config.Set(cfg::kStartPathRight, "C:\\");
    p.host.Keys("Ctrl-Y");
    for (const auto& k : keys) p.host.QueueKeys(k);
    ASSERT_TRUE(p.Run()) << keys.size();
    EXPECT_EQ(p.Left(), "") << keys.size();
    EXPECT_EQ(p.Right(), "C:\\") << keys.size();
  }
  // N starts again from the stored paths; Y stores both.
  PathsHost p;
  // N brings the left field back with the stored path, which is empty here, and not with the \ONE
  // just typed. The keys end there, so that the field can be read.
  p.host.Keys("\\ONE", "Enter", "Enter", "n");
  EXPECT_FALSE(p.Run());
  EXPECT_EQ(p.host.TextAt(10, 5, 12), "Left:       ");
  // The last Enter answers the question and counts as Y.
  p.host.Keys("\\TWO", "Enter", "\\ONE", "Enter", "Enter");
  ASSERT_TRUE(p.Run());
  EXPECT_EQ(p.Left(), "C:\\TWO");
  EXPECT_EQ(p.Right(), "C:\\ONE");
}

TEST(PathDefaults, AStoredPathLongerThanTheFieldStartsItEmptyAndF1AsksForHelp) {
  PathsHost p;
  std::string deep = "C:\\" + std::string(8, 'D') + "\\" + std::string(8, 'E') + "\\" + std::string(8, 'F') +
                     "\\" + std::string(8, 'G') + "\\" + std::string(8, 'H') + "\\" + std::string(8, 'I') + "\\" + std::string(8, 'J');
  // 3 + 7 * 8 + 6 = 65 characters. Cut to 60, the path would name another directory, and a bare
  // Enter could store that one.
  ASSERT_GT(deep.size(), 60u);
  p.s.config.Set(cfg::kStartPathLeft, deep);
  helpAsked.clear();
  // The fields ask the line editor's help hook.
  p.s.ui.helpAvailable = true;
  p.s.ui.help = [](const HelpRequest& r) { helpAsked.push_back(r.topic); };
  p.host.Keys("F1");
  EXPECT_FALSE(p.Run());
  EXPECT_EQ(p.host.TextAt(10, 5, 20), "Left:               ");
  EXPECT_EQ(helpAsked, std::vector<int>{31});
}

// Unlike the fields of the path dialog, which refuse C:\ONE\A.TXT, this accepts a file as well as
// a directory. A path without a drive is looked up on the current one, and a drive that is not
// there gives false.
TEST(PathExists, FilesAndDirectoriesAlike) {
  PathsHost p;
  EXPECT_TRUE(PathExists(p.s, "C:\\ONE"));
  EXPECT_TRUE(PathExists(p.s, "C:\\ONE\\A.TXT"));
  EXPECT_TRUE(PathExists(p.s, "\\TWO"));
  EXPECT_FALSE(PathExists(p.s, "C:\\THREE"));
  EXPECT_FALSE(PathExists(p.s, "Q:\\ONE"));
}

// --- Information ---

TEST(InformationBox, OneLineAndAKey) {
  TestHost host;
  test::MakeThreeFiles(host);
  RunProgram(host);
  EXPECT_FALSE(Until([&] { InformationBox(host.session, kNewerFilesInformation); }));
  EXPECT_TRUE(test::MatchesGolden(host.screen, "config/information_box", kBytesFree));
  EXPECT_EQ(host.sound.sounds, 0);

  TestHost again;
  test::MakeThreeFiles(again);
  RunProgram(again);
  const std::string before = again.ScreenDump(true);
  again.Keys("x");
  InformationBox(again.session, kNewerFilesInformation);
  EXPECT_EQ(again.ScreenDump(true), before);
  // A kind without a text shows nothing and waits for nothing.
  InformationBox(again.session, 1);
  // The only key went to the first box, so a wait in this last call would have thrown
  // KeysExhausted and failed the test.
  EXPECT_EQ(again.ScreenDump(true), before);
}

}  // namespace
}  // namespace pl
