// PKZIP and PKUNZIP over the recorder: the menus as the user works them (keys), the command line,
// current directory and response file of every run they make, and the menus' screens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/archive_builders.h"
#include "config/settings_file.h"
#include "core/program_exit.h"
#include "drivers/builder_host.h"
#include "drivers/pkzip.h"

namespace pl {
namespace {

using test::BuilderHost;
using test::kFreeSpace;
using test::kResponse;
using test::MatchesGolden;

using test::WithResponse;

// Runs a builder until its keys are used up; false when it waited for one more.
template <class Fn>
bool RunsOut(Fn fn) {
  // Only running out of keys is caught here. Any other exception, such as ProgramExit, goes on to
  // the test. After a false result the menu that was waiting is still on the screen, and the tests
  // read it there.
  try {
    fn();
  } catch (const KeysExhausted&) {
    return false;
  }
  return true;
}

void StorePassword(Session& s, const std::string& plain) {
  // The flag and the text are both needed: with the flag on and no usable password, the command
  // stops to ask for one. The text is scrambled with the session's own key, since that is the form
  // in which the builders expect to find it.
  s.config.Set(cfg::kUsePassword, true);
  s.config.Set(cfg::kPassword, ScrambleText(s.settings.scrambleKey, plain));
}

// --- PKZIP ---

TEST(PkzipSettings, EachAtItsPlaceInTheBlockWithItsStoredDefault) {
  const ConfigRecord c(DefaultConfigBytes());
  struct Text {
    StringField field;
    uint16_t offset;
    std::string value;
  } texts[] = {
      {cfg::kZipMethod, 20, "-ex"}, {cfg::kZipAttrMask, 25, "-Jhsr"}, {cfg::kZipHiddenSystem, 32, "-Whs"},
      {cfg::kZipDate, 94, "010180"}, {cfg::kPassword, 102, ""},
  };
  // Offset and default are checked together, as a text read from the wrong place would give a
  // wrong value too.
  for (const Text& t : texts) {
    EXPECT_EQ(t.field.offset, t.offset);
    EXPECT_EQ(c.Get(t.field), t.value);
  }
  struct Flag {
    FlagField field;
    uint16_t offset;
    bool on;
  } flags[] = {
      {cfg::kFreshenMove, 39, false},    {cfg::kUpdateMove, 40, false},   {cfg::kRetainDate, 41, false},
      {cfg::kUpdateDate, 42, true},      {cfg::kFileComments, 43, false}, {cfg::kZipFileComment, 44, false},
      {cfg::kZipPaths, 82, false},       {cfg::kUnzipPaths, 83, false},   {cfg::kRecursiveZip, 84, false},
      {cfg::kUsePassword, 90, false},    {cfg::kTimeDateReset, 91, false}, {cfg::kImplodeOnly, 92, false},
      {cfg::kAuthenticate, 93, false},   {cfg::kVolumeLabel, 101, false}, {cfg::kPauseAfterOps, 483, true},
      {cfg::kBeeps, 868, true},
  };
  for (const Flag& f : flags) {
    EXPECT_EQ(f.field.offset, f.offset);
    EXPECT_EQ(c.Get(f.field), f.on) << f.offset;
  }
  // The extraction order is a single character, neither text nor flag, so it is checked apart from
  // both tables.
  EXPECT_EQ(cfg::kExtractionOrder.offset, 85);
  EXPECT_EQ(c.Get(cfg::kExtractionOrder), 'n');
}

TEST(PkzipArchive, DefaultsAddTwoTaggedFilesIntoTheNamedArchiveThroughTheResponseFile) {
  BuilderHost b({"A.TXT", "B.TXT", "C.TXT"});
  b.Tag({"A.TXT", "B.TXT"});
  EXPECT_EQ(b.s.config.Get(cfg::kZipMethod), "-ex");
  b.host.Keys("NEW", "Enter", "a");
  OpResult r = PkzipArchive(b.s, b.Request());

  ASSERT_EQ(b.host.exec.runs.size(), 1u);
  // The reference points into the list of runs, so no further command may be started while it is
  // in use.
  const test::ExecRecord& run = b.host.exec.runs[0];
  // The stored defaults -ex, -Jhsr and -Whs are not written at all. The two blanks before -o
  // belong to the line as it is built, and since the comparison is exact, tidying them away would
  // break it.
  EXPECT_EQ(run.Line(), WithResponse("PKZIP -a  -o D:\\OUT\\NEW"));
  EXPECT_EQ(run.currentDir, "C:\\WORK");
  EXPECT_EQ(run.responseFile, "A.TXT\r\nB.TXT\r\n");
  EXPECT_TRUE(r.rereadRight);
  // Adding leaves the tagged files where they are, so the left side needs no reread.
  EXPECT_FALSE(r.rereadLeft);
  // Implode, PKZIP's own default, is kept as no method at all once used.
  EXPECT_EQ(b.s.config.Get(cfg::kZipMethod), "");
  EXPECT_TRUE(b.host.keyboard.queue.empty());
}

TEST(PkzipArchive, TheOperationSwitchFollowsTheChoiceAndTheExclusiveMoveAndDateToggles) {
  // OTHER items are reached with Down from its first item: 9 Freshen Move, 10 Update Move,
  // 11 Retain Date, 12 Update Date.
  auto other = [](int item) {
    // The first item is already highlighted, so item 9 takes eight times "Down". These toggles
    // keep the OTHER menu open after Enter, and the Esc at the end is what returns to the PKZIP
    // menu.
    std::vector<std::string> keys{"o"};
    for (int i = 1; i < item; ++i) keys.push_back("Down");
    keys.push_back("Enter");
    keys.push_back("Esc");
    return keys;
  };
  // Strings the key lists of several menu visits into one. For instance other(9), other(10) and
  // "m" make two trips through the OTHER menu and then the Move item.
  auto join = [](std::vector<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  };
  struct Case {
    std::vector<std::string> keys;
    std::string line;
    bool move;
  } cases[] = {
      {{"f"}, "PKZIP -f  -o D:\\OUT\\NEW", false},
      {{"u"}, "PKZIP -u  -o D:\\OUT\\NEW", false},
      {{"Down", "Down", "Down", "Enter"}, "PKZIP -m  -o D:\\OUT\\NEW", true},
      {join({other(9), {"m"}}), "PKZIP -mf  -o D:\\OUT\\NEW", true},
      {join({other(10), {"m"}}), "PKZIP -mu  -o D:\\OUT\\NEW", true},
      // Update Move cannot go on while Freshen Move is on.
      {join({other(9), other(10), {"m"}}), "PKZIP -mf  -o D:\\OUT\\NEW", true},
      // Retain Date cannot go on while Update Date is; with Update Date off it can.
      {join({other(11), {"a"}}), "PKZIP -a  -o D:\\OUT\\NEW", false},
      {join({other(12), other(11), {"a"}}), "PKZIP -a  -k D:\\OUT\\NEW", false},
      {join({other(12), {"a"}}), "PKZIP -a  D:\\OUT\\NEW", false},
  };
  for (const Case& c : cases) {
    // A new host for each case brings the toggles back to their defaults: Update Date on, the
    // other three off.
    BuilderHost b({"A.TXT"});
    b.Tag({"A.TXT"});
    b.host.Keys("NEW", "Enter");
    for (const auto& k : c.keys) b.host.QueueKeys(k);
    OpResult r = PkzipArchive(b.s, b.Request());
    // The default Update Date writes -o. With item 12 switched off nothing takes its place, and
    // with item 11 then switched on -k does. Trying item 11 alone changes nothing, so -o stays.
    ASSERT_EQ(b.Lines(), std::vector<std::string>{WithResponse(c.line)}) << c.line;
    EXPECT_EQ(b.host.exec.runs[0].currentDir, "C:\\WORK");
    EXPECT_EQ(b.host.exec.runs[0].responseFile, "A.TXT\r\n");
    EXPECT_EQ(r.rereadLeft, c.move) << c.line;
    // The rule behind the lines above: whatever was pressed, the two moves are never both on, and
    // neither are the two date settings.
    EXPECT_FALSE(b.s.config.Get(cfg::kFreshenMove) && b.s.config.Get(cfg::kUpdateMove));
    EXPECT_FALSE(b.s.config.Get(cfg::kRetainDate) && b.s.config.Get(cfg::kUpdateDate));
  }
}

TEST(PkzipArchive, EverySwitchInItsOrder) {
  BuilderHost b({"A.TXT"});
  b.Tag({"A.TXT"});
  Session& s = b.s;
  s.config.Set(cfg::kZipDate, "123190");
  s.config.Set(cfg::kZipMethod, "-eb");
  s.config.Set(cfg::kZipAttrMask, "-jhsr");
  s.config.Set(cfg::kZipHiddenSystem, "-whs");
  // The settings are written directly here, past the menu that keeps the two dates apart, so the
  // test has to switch Update Date off itself before it sets Retain Date.
  s.config.Set(cfg::kUpdateDate, false);
  s.config.Set(cfg::kRetainDate, true);
  for (FlagField f : {cfg::kFileComments, cfg::kZipFileComment, cfg::kImplodeOnly, cfg::kVolumeLabel,
                      cfg::kAuthenticate})
    s.config.Set(f, true);
  StorePassword(s, "Pw");
  b.host.Keys("NEW", "Enter", "a");
  PkzipArchive(s, b.Request());
  // The order is fixed: operation, date, method, attribute mask, hidden files, then the flags, and
  // the password last before the archive. -k stands where -o would be. The C in -$C is the letter
  // of the left drive.
  EXPECT_EQ(b.Lines(),
            std::vector<std::string>{WithResponse("PKZIP -a -t123190 -eb -jhsr -whs -k -c -z -ei -$C -! -sPw D:\\OUT\\NEW")});
}

TEST(PkzipArchive, BackupModeRunsOnceWithoutAListAndStoresTheLeftDriveLabel) {
  BuilderHost b({"A.TXT", "B.TXT"});
  b.Tag({"A.TXT"});
  b.s.config.Set(cfg::kVolumeLabel, true);
  b.host.Keys("NEW", "Enter", "b");
  OpResult r = PkzipArchive(b.s, b.Request());
  ASSERT_EQ(b.host.exec.runs.size(), 1u);
  // The archive is the only name given, though A.TXT is tagged and B.TXT is not. Backup leaves
  // three blanks after -i where the plain "i" item below leaves two, and both are compared
  // exactly.
  EXPECT_EQ(b.host.exec.runs[0].Line(), "PKZIP -i   -o -$C D:\\OUT\\NEW");
  EXPECT_EQ(b.host.exec.runs[0].currentDir, "C:\\WORK");
  EXPECT_EQ(b.host.exec.runs[0].responseFile, "");
  EXPECT_EQ(b.host.clock.delays, std::vector<int>{1000});
  EXPECT_TRUE(r.rereadRight);

  // Add changed names the archive the same way, also without a list.
  BuilderHost c({"A.TXT"});
  c.Tag({"A.TXT"});
  c.host.Keys("NEW", "Enter", "i");
  PkzipArchive(c.s, c.Request());
  EXPECT_EQ(c.Lines(), std::vector<std::string>{"PKZIP -i  -o D:\\OUT\\NEW"});
}

TEST(PkzipArchive, RecursiveZipAndZipPathsTakeTheWholeDirectoryWithoutAResponseFile) {
  for (const char* toggle : {"r", "p"}) {
    BuilderHost b({"A.TXT"}, {}, true);
    b.Tag({"A.TXT"});
    // This Enter answers "any key continues" after the run. It is supplied during the run, apart
    // from the keys meant for the menus.
    b.KeysDuringRuns({"Enter"});
    b.host.Keys("NEW", "Enter", toggle, "a");
    OpResult r = PkzipArchive(b.s, b.Request());
    // The toggle is a plain character pointer, so it is compared through std::string. Comparing
    // with "r" directly would compare addresses, not letters.
    const std::string line = toggle == std::string("r") ? "PKZIP -a -r  -o D:\\OUT\\NEW" : "PKZIP -a -p  -o D:\\OUT\\NEW";
    EXPECT_EQ(b.Lines(), std::vector<std::string>{line});
    EXPECT_EQ(b.host.exec.runs[0].responseFile, "");
    EXPECT_EQ(b.Transcript(), "<clear>\r\n\r\nRecursive ZIP operation complete...any key continues\r\n");
    // Both sides are reread here, while a plain add rereads only the right.
    EXPECT_TRUE(r.rereadLeft && r.rereadRight);
    EXPECT_TRUE(b.host.keyboard.queue.empty());
  }
  // The toggles stay as they were left.
  BuilderHost b({"A.TXT"});
  b.host.Keys("NEW", "Enter", "r", "r", "p", "a");
  b.Tag({"A.TXT"});
  PkzipArchive(b.s, b.Request());
  // "r" was pressed twice and ends up off, "p" once and ends up on. Both values outlive the
  // command, unlike the sub-directory switch PAK borrows for a whole directory.
  EXPECT_FALSE(b.s.config.Get(cfg::kRecursiveZip));
  EXPECT_TRUE(b.s.config.Get(cfg::kZipPaths));
}

TEST(PkzipArchive, SeparateArchivesComeBeforeBackupAndRecursion) {
  for (const char* item : {"a", "b"}) {
    // Two files with different extensions show both that there is one run for each file and in
    // which order they come.
    BuilderHost b({"A.TXT", "B.DOC"});
    b.Tag({"A.TXT", "B.DOC"});
    b.mode = ArchiveMode::PerFile;
    b.s.config.Set(cfg::kRecursiveZip, true);
    b.host.Keys(item);  // no name is asked for
    // Backup and recursion each make a single run for one archive, but in this mode the split by
    // file wins. Their switches -i and -r are still written on each line.
    PkzipArchive(b.s, b.Request());
    const std::string op = item == std::string("a") ? "-a" : "-i";
    // In list order: the LEFT window groups its files by extension.
    EXPECT_EQ(b.Lines(), (std::vector<std::string>{"PKZIP " + op + " -r  -o D:\\OUT\\B C:\\WORK\\B.DOC",
                                                   "PKZIP " + op + " -r  -o D:\\OUT\\A C:\\WORK\\A.TXT"}));
  }
}

TEST(PkzipArchive, TheHotArchiveIsUsedWithoutAskingForAName) {
  BuilderHost b({"A.TXT"});
  b.Tag({"A.TXT"});
  b.s.config.Set(cfg::kHotArchiveOn, true);
  b.s.config.Set(cfg::kHotArchivePath, "D:\\OUT\\HOT.ZIP");
  b.host.Keys("u");
  PkzipArchive(b.s, b.Request());
  // The hot path goes out as it is stored, extension included. It is not cut and rebuilt as in the
  // PAK menu.
  EXPECT_EQ(b.Lines(), std::vector<std::string>{WithResponse("PKZIP -u  -o D:\\OUT\\HOT.ZIP")});
}

TEST(PkzipArchive, ACancelledNameOrMenuRunsNothing) {
  struct Case {
    std::vector<std::string> keys;
  } cases[] = {
      {{"Esc"}},
      {{"NEW", "Enter", "Esc"}},
      {{"NEW", "Enter", "PgDn"}},
      // The sub-menu's Esc comes back to the PKZIP menu, whose Esc ends the command.
      {{"NEW", "Enter", "o", "Esc", "Esc"}},
  };
  for (const Case& c : cases) {
    BuilderHost b({"A.TXT"});
    b.Tag({"A.TXT"});
    // The screen is taken before the command starts, so that whatever a cancelled menu or dialog
    // leaves behind shows up as a difference.
    const std::string before = b.host.ScreenDump(true);
    for (const auto& k : c.keys) b.host.QueueKeys(k);
    OpResult r = PkzipArchive(b.s, b.Request());
    EXPECT_TRUE(b.host.exec.runs.empty());
    EXPECT_EQ(r, OpResult{});
    // An empty queue shows that the last key listed was the one that ended the command, not an
    // earlier one.
    EXPECT_TRUE(b.host.keyboard.queue.empty());
    EXPECT_EQ(b.host.ScreenDump(true), before) << "every menu and dialog is erased";
  }
}

TEST(PkzipArchive, AltXEndsTheProgramFromTheMainMenuAndOnlyClosesTheOtherMenu) {
  BuilderHost b({"A.TXT"});
  b.Tag({"A.TXT"});
  // Alt-X closes the OTHER menu and the PKZIP menu is there again, so "a" can still start a run.
  b.host.Keys("NEW", "Enter", "o", "Alt-X", "a");
  PkzipArchive(b.s, b.Request());
  EXPECT_EQ(b.Lines().size(), 1u);

  b.host.Keys("Enter", "Alt-X", "Enter");  // the name typed last is offered; the farewell waits for a key
  // The exit is an exception and passes through the builder to the caller. The count below stays
  // at one, the run of the first command, as the second started none.
  EXPECT_THROW(PkzipArchive(b.s, b.Request()), ProgramExit);
  EXPECT_EQ(b.Lines().size(), 1u);
}

TEST(PkzipArchive, TheZipDateTakesOnlySixDigits) {
  BuilderHost b({"A.TXT"});
  b.Tag({"A.TXT"});
  // Item 18 is the last of the OTHER menu.
  b.host.Keys("NEW", "Enter", "o", "End", "Enter", "1231", "Enter");
  // Four digits are refused: the old date stays, and the OTHER menu still shows it while it waits
  // for a key.
  ASSERT_FALSE(RunsOut([&] { PkzipArchive(b.s, b.Request()); }));
  EXPECT_EQ(b.s.config.Get(cfg::kZipDate), "010180");
  EXPECT_EQ(b.host.TextAt(22, 26, 28), " -t  Date = 010180          ");

  // The leading Enter accepts the name typed for the earlier command, which is offered again. Six
  // digits are taken, and the menu shows the new date at once.
  b.host.Keys("Enter", "o", "End", "Enter", "123190", "Enter");
  ASSERT_FALSE(RunsOut([&] { PkzipArchive(b.s, b.Request()); }));
  EXPECT_EQ(b.s.config.Get(cfg::kZipDate), "123190");
  EXPECT_EQ(b.host.TextAt(22, 26, 28), " -t  Date = 123190          ");
  // Esc in the entry keeps the date.
  b.host.Keys("Enter", "o", "End", "Enter", "Esc", "Esc", "a");
  PkzipArchive(b.s, b.Request());
  EXPECT_EQ(b.s.config.Get(cfg::kZipDate), "123190");
  // There is just one line because the two earlier calls ended in the menu. The date is written
  // now that it is no longer the default 010180, which stayed out of the other lines.
  EXPECT_EQ(b.Lines(), std::vector<std::string>{WithResponse("PKZIP -a -t123190  -o D:\\OUT\\NEW")});
  EXPECT_EQ(b.host.exec.runs[0].currentDir, "C:\\WORK");
  EXPECT_EQ(b.host.exec.runs[0].responseFile, "A.TXT\r\n");
}

// The keys that open the OTHER menu and choose its item `item`.
std::vector<std::string> OtherItem(int item) {
  // No Esc follows the choice, unlike the helper in the toggle test above: choosing a text setting
  // closes the OTHER menu by itself.
  std::vector<std::string> keys{"o"};
  for (int i = 1; i < item; ++i) keys.push_back("Down");
  keys.push_back("Enter");
  return keys;
}

TEST(PkzipArchive, TheOtherMenuSetsTheTextSettingsAndShowsTheirValuesInTheHelpLine) {
  BuilderHost b({"A.TXT"});
  b.Tag({"A.TXT"});
  b.host.Keys("NEW", "Enter", "o");
  ASSERT_FALSE(RunsOut([&] { PkzipArchive(b.s, b.Request()); }));
  // The position counts from 0, so the help text must begin exactly in the 22nd column. The stored
  // method -ex is shown here although it is left out of the command line.
  EXPECT_EQ(b.host.RowText(1).find("Implode all files.  Setting is now -ex"), 21u);

  // Shrink, masked attributes and hidden files included: each choice closes the OTHER menu.
  b.host.Keys("Enter");
  // Items 2, 6 and 8 set -es, -jhsr and -whs. Each choice goes back to the PKZIP menu, so the key
  // list opens the OTHER menu afresh every time.
  for (int item : {2, 6, 8})
    for (const auto& k : OtherItem(item)) b.host.QueueKeys(k);
  b.host.Keys("a");
  PkzipArchive(b.s, b.Request());
  EXPECT_EQ(b.s.config.Get(cfg::kZipMethod), "-es");
  EXPECT_EQ(b.s.config.Get(cfg::kZipAttrMask), "-jhsr");
  EXPECT_EQ(b.s.config.Get(cfg::kZipHiddenSystem), "-whs");
  EXPECT_EQ(b.Lines(), std::vector<std::string>{WithResponse("PKZIP -a -es -jhsr -whs -o D:\\OUT\\NEW")});
}

TEST(PkzipArchive, AfterImplodeTheHelpLineShowsAnEmptyMethod) {
  BuilderHost b({"A.TXT"});
  b.Tag({"A.TXT"});
  b.host.Keys("NEW", "Enter", "a");
  PkzipArchive(b.s, b.Request());
  EXPECT_EQ(b.s.config.Get(cfg::kZipMethod), "");
  // The name from the first command is offered again and Enter takes it. The first run has already
  // replaced -ex in the settings, which is what the help line has to show now.
  b.host.Keys("Enter", "o");
  ASSERT_FALSE(RunsOut([&] { PkzipArchive(b.s, b.Request()); }));
  EXPECT_NE(b.host.RowText(1).find("Implode all files.  Setting is now  "), std::string::npos);
}

TEST(PkzipArchive, APasswordIsAskedForWhenNoneIsStoredAndReachesOnlyTheCommandLine) {
  BuilderHost b({"A.TXT"}, {}, true);
  b.Tag({"A.TXT"});
  b.s.config.Set(cfg::kUsePassword, true);
  b.host.Keys("NEW", "Enter", "a", "Secret", "Enter");
  // The keys end at the question whether the password is okay. Nothing has been confirmed yet, so
  // the next command has to ask for it again.
  ASSERT_FALSE(RunsOut([&] { PkzipArchive(b.s, b.Request()); }));
  EXPECT_NE(b.host.RowText(8).find(" Define Password "), std::string::npos);
  // Six letters were typed and six asterisks are shown, here and in the question below.
  EXPECT_EQ(b.host.TextAt(12, 10, 16), "Password? ******");
  EXPECT_EQ(b.host.TextAt(14, 10, 21), "Is ****** okay (Y/N)?");
  EXPECT_EQ(b.host.ScreenDump().find("Secret"), std::string::npos);

  b.KeysDuringRuns({"Enter"});
  b.host.Keys("Enter", "a", "Secret", "Enter", "y");
  // This time "y" confirms the password. It goes onto the line after -s, and the checks below make
  // sure it is in neither the response file, the transcript nor the screen.
  PkzipArchive(b.s, b.Request());
  ASSERT_EQ(b.host.exec.runs.size(), 1u);
  EXPECT_EQ(b.host.exec.runs[0].Line(), WithResponse("PKZIP -a  -o -sSecret D:\\OUT\\NEW"));
  EXPECT_EQ(b.host.exec.runs[0].responseFile.find("Secret"), std::string::npos);
  EXPECT_EQ(b.Transcript().find("Secret"), std::string::npos);
  EXPECT_EQ(b.host.ScreenDump().find("Secret"), std::string::npos);
  // Stored scrambled; the next command takes it without asking.
  EXPECT_NE(b.s.config.Get(cfg::kPassword), "Secret");
  // Scrambling the stored text once more with the same key gives the plain password back, so one
  // function serves both ways.
  EXPECT_EQ(ScrambleText(b.s.settings.scrambleKey, b.s.config.Get(cfg::kPassword)), "Secret");
  b.host.Keys("Enter", "a");
  PkzipArchive(b.s, b.Request());
  // The list still holds the first run, so the newest is taken from its end. No password was
  // queued for this command: had it asked, the keys would have run out.
  EXPECT_EQ(b.host.exec.runs.back().Line(), WithResponse("PKZIP -a  -o -sSecret D:\\OUT\\NEW"));
}

TEST(PkzipArchive, WithoutAPasswordGivenNoPasswordSwitchIsWritten) {
  BuilderHost b({"A.TXT"});
  b.Tag({"A.TXT"});
  b.s.config.Set(cfg::kUsePassword, true);
  // Esc in the password dialog drops the password and lets the command go on, the same as in the
  // PKPAK menu.
  b.host.Keys("NEW", "Enter", "a", "Esc");
  PkzipArchive(b.s, b.Request());
  EXPECT_EQ(b.Lines(), std::vector<std::string>{WithResponse("PKZIP -a  -o D:\\OUT\\NEW")});
}

// --- PKUNZIP ---

TEST(PkunzipUnarchive, ExtractRunsOncePerTaggedArchiveIntoTheRightDirectory) {
  BuilderHost b({"A.ZIP", "B.ZIP"});
  b.Tag({"A.ZIP", "B.ZIP"});
  b.host.Keys("x");
  OpResult r = PkunzipUnarchive(b.s, b.Request());
  // The switch is -e with the extraction order joined to it. The order is "n" by default, hence
  // -en.
  EXPECT_EQ(b.Lines(), (std::vector<std::string>{"PKUNZIP -en A.ZIP D:\\OUT", "PKUNZIP -en B.ZIP D:\\OUT"}));
  EXPECT_EQ(b.host.exec.runs[0].currentDir, "C:\\WORK");
  EXPECT_TRUE(r.rereadRight);
}

TEST(PkunzipUnarchive, NoExtractionOrderGivesTheSwitchAndTwoBlanks) {
  BuilderHost b({"A.ZIP"});
  b.Tag({"A.ZIP"});
  b.host.Keys("1", "x");
  // "1" opens the order menu and "x" chooses no order there. The PKUNZIP menu then waits again, so
  // this "x" does not extract.
  ASSERT_FALSE(RunsOut([&] { PkunzipUnarchive(b.s, b.Request()); }));
  EXPECT_EQ(b.s.config.Get(cfg::kExtractionOrder), ' ');
  EXPECT_EQ(b.host.TextAt(23, 29, 27), "  1   Extraction order is  ");

  b.host.Keys("x");
  PkunzipUnarchive(b.s, b.Request());
  // The order is a blank now and is still joined to -e, and the usual separator follows. That is
  // where the two blanks before A.ZIP come from.
  EXPECT_EQ(b.Lines(), std::vector<std::string>{"PKUNZIP -e  A.ZIP D:\\OUT"});
  EXPECT_EQ(b.host.exec.runs[0].currentDir, "C:\\WORK");
  EXPECT_EQ(b.host.exec.runs[0].responseFile, "");

  // Alt-X in the order menu only closes it.
  b.host.Keys("1", "Alt-X", "1", "d", "x");
  // Alt-X left the order alone and returned to the PKUNZIP menu. The second visit chose "d", which
  // gives -ed.
  PkunzipUnarchive(b.s, b.Request());
  EXPECT_EQ(b.host.exec.runs.back().Line(), "PKUNZIP -ed A.ZIP D:\\OUT");
}

TEST(PkunzipUnarchive, TheTechViewWritesTheListingOfTheCursorArchiveBesideIt) {
  BuilderHost b({"A.TXT", "DATA.ZIP"}, {}, true);
  b.Tag({"DATA.ZIP"});
  // The listing is made for the archive under the cursor, so the cursor is set as well as the tag.
  b.Cursor("DATA.ZIP");
  b.KeysDuringRuns({"Enter"});
  b.host.Keys("i", "s");
  OpResult r = PkunzipUnarchive(b.s, b.Request());
  ASSERT_EQ(b.host.exec.runs.size(), 1u);
  // The letter chosen forms both the switch and the extension: "s" gives -vts and DATA.vts. The
  // shell writes the file through ">", and so it lands in the run's directory, C:\WORK.
  EXPECT_EQ(b.host.exec.runs[0].Line(), "PKZIP -vts DATA > DATA.vts");
  EXPECT_EQ(b.host.exec.runs[0].currentDir, "C:\\WORK");
  EXPECT_EQ(b.host.exec.runs[0].responseFile, "");
  EXPECT_EQ(b.Transcript(),
            "<clear>\r\nCreating DATA.vts from data in DATA.ZIP\r\n\r\nOperation complete...any key continues\r\n");
  EXPECT_TRUE(r.rereadLeft);

  // Esc in the Tech View comes back to the PKUNZIP menu; Alt-X there only closes it.
  b.host.exec.onRun = nullptr;
  // With the run hook cleared nothing supplies the closing Enter any more, so it is queued last,
  // after the keys for the menus.
  b.host.Keys("i", "Esc", "i", "Alt-X", "i", "d", "Enter");  // Enter: the closing text
  PkunzipUnarchive(b.s, b.Request());
  EXPECT_EQ(b.host.exec.runs.back().Line(), "PKZIP -vtd DATA > DATA.vtd");
}

TEST(PkunzipUnarchive, TheSwitchesFollowTheOperationAndMaskAttributesIsOffAtEveryOpening) {
  BuilderHost b({"A.ZIP"});
  b.Tag({"A.ZIP"});
  b.s.config.Set(cfg::kVolumeLabel, true);
  StorePassword(b.s, "Pw");
  b.host.Keys("d", "J", "o");
  PkunzipUnarchive(b.s, b.Request());
  b.host.Keys("n");
  PkunzipUnarchive(b.s, b.Request());
  // "d" and "J" were both switched on for the first run. In the second -d is still there and -J is
  // gone, because one is a stored setting and the other belongs to a single opening of the menu.
  // Here -$ carries no drive letter, unlike in PKZIP.
  EXPECT_EQ(b.Lines(), (std::vector<std::string>{"PKUNZIP -o -$ -d -J -sPw A.ZIP D:\\OUT",
                                                 "PKUNZIP -n -$ -d -sPw A.ZIP D:\\OUT"}));
  EXPECT_TRUE(b.s.config.Get(cfg::kUnzipPaths));
}

TEST(PkunzipUnarchive, TaggedArchivesOfTheLeftWindow) {
  struct Case {
    std::string key;
    std::vector<std::string> lines;
  } cases[] = {
      {"t", {"PKUNZIP -t -$ -sPw A.ZIP D:\\OUT", "PKUNZIP -t -$ -sPw B.ZIP D:\\OUT"}},
      {"f", {"PKUNZIP -f -$ -sPw A.ZIP D:\\OUT", "PKUNZIP -f -$ -sPw B.ZIP D:\\OUT"}},
      {"a", {"PKUNZIP -pa -$ -sPw A.ZIP D:\\OUT", "PKUNZIP -pa -$ -sPw B.ZIP D:\\OUT"}},
      // View ZIP comments goes to PKZIP with its own switch and the password, once per archive.
      {"v", {"PKZIP -vc -sPw C:\\WORK\\A.ZIP", "PKZIP -vc -sPw C:\\WORK\\B.ZIP"}},
      // Change comments acts on the cursor archive alone, once, without the other switches.
      {"c", {"PKZIP -c B.ZIP"}},
      {"m", {"ZIP2EXE C:\\WORK\\A.ZIP", "ZIP2EXE C:\\WORK\\B.ZIP"}},
      {"s", {"ZIP2EXE -j C:\\WORK\\A.ZIP", "ZIP2EXE -j C:\\WORK\\B.ZIP"}},
  };
  for (const Case& c : cases) {
    // UnArchive has untagged what is no ZIP file.
    BuilderHost b({"A.ZIP", "B.ZIP", "C.TXT"});
    b.Tag({"A.ZIP", "B.ZIP"});
    // The cursor stands on B.ZIP while both archives are tagged, so an item that works on the
    // cursor archive can be told from one that works on the tags.
    b.Cursor("B.ZIP");
    b.s.config.Set(cfg::kVolumeLabel, true);
    StorePassword(b.s, "Pw");
    b.host.Keys(c.key);
    PkunzipUnarchive(b.s, b.Request());
    EXPECT_EQ(b.Lines(), c.lines) << c.key;
    for (const auto& run : b.host.exec.runs) {
      EXPECT_EQ(run.currentDir, "C:\\WORK");
      EXPECT_EQ(run.responseFile, "");
    }
  }
}

TEST(PkunzipUnarchive, EraseOutsideTheArchiveWindowEmptiesOnlyTheArchivesTheUserAgreesTo) {
  BuilderHost b({"A.ZIP", "B.ZIP", "C.TXT"}, {}, true);
  // Outside the archive window no members are loaded, so the builder has to read them from the
  // archive itself. It therefore needs a real ZIP file with entries in it.
  const test::Bytes zip = test::BuildZip({{.name = "ONE.TXT", .data = {'1'}}, {.name = "DIR/TWO.TXT", .data = {'2'}}});
  b.host.WriteFile("WORK/A.ZIP", std::string(zip.begin(), zip.end()));
  b.Tag({"A.ZIP", "B.ZIP", "C.TXT"});
  StorePassword(b.s, "Pw");
  b.s.config.Set(cfg::kVolumeLabel, true);
  b.KeysDuringRuns({"Enter"});
  // Reading the members of A.ZIP borrows the session's archive tables. Their limit is noted now so
  // that a table left behind would be seen.
  const int limit = b.s.archive.Limit();
  b.host.Keys("e", "y", "n");
  OpResult r = PkunzipUnarchive(b.s, b.Request());
  EXPECT_EQ(b.s.archive.Limit(), limit);  // the session's own tables are back

  ASSERT_EQ(b.host.exec.runs.size(), 1u);
  EXPECT_EQ(b.host.exec.runs[0].Line(), WithResponse("PKZIP -d -sPw C:\\WORK\\A.ZIP"));
  // DIR/TWO.TXT is listed as TWO.TXT, without its directory.
  EXPECT_EQ(b.host.exec.runs[0].responseFile, "ONE.TXT\r\nTWO.TXT\r\n");
  EXPECT_NE(b.Transcript().find("Delete ALL members of A.ZIP (Y/N)?Y\r\n"), std::string::npos);
  EXPECT_NE(b.Transcript().find("Delete ALL members of B.ZIP (Y/N)?N\r\n"), std::string::npos);
  // C.TXT is tagged too but is no ZIP file, so it must not even be asked about.
  EXPECT_EQ(b.Transcript().find("C.TXT"), std::string::npos);
  EXPECT_TRUE(r.rereadLeft);
  EXPECT_FALSE(r.leaveArchiveWindow);

  b.host.exec.runs.clear();
  // Esc at the question counts as "no" for A.ZIP only. B.ZIP is still asked about, which is why
  // another "n" is queued.
  b.host.Keys("e", "Esc", "n");
  PkunzipUnarchive(b.s, b.Request());
  EXPECT_TRUE(b.host.exec.runs.empty());
}

TEST(PkunzipUnarchive, TheArchiveWindowsMembersOfTheArchiveShown) {
  struct Case {
    std::string key;
    std::string line;
    std::string responseFile;
  } cases[] = {
      {"x", "PKUNZIP -en -$ C:\\WORK\\X.ZIP " + std::string(kResponse) + " D:\\OUT", "A.TXT\r\nB.TXT\r\n"},
      {"o", "PKUNZIP -o -$ C:\\WORK\\X.ZIP " + std::string(kResponse) + " D:\\OUT", "A.TXT\r\nB.TXT\r\n"},
      // Erase deletes the tagged members with PKZIP, and carries no other switch.
      {"e", "PKZIP -d C:\\WORK\\X.ZIP " + std::string(kResponse), "A.TXT\r\nB.TXT\r\n"},
      // Comments, view and the self-extracting programs act on the archive shown, not the cursor's.
      {"c", "PKZIP -c C:\\WORK\\X.ZIP " + std::string(kResponse) + " D:\\OUT", "A.TXT\r\nB.TXT\r\n"},
      {"v", "PKZIP -vc C:\\WORK\\X.ZIP", ""},
      {"m", "ZIP2EXE C:\\WORK\\X.ZIP", ""},
      {"s", "ZIP2EXE -j C:\\WORK\\X.ZIP", ""},
  };
  for (const Case& c : cases) {
    BuilderHost b({"X.ZIP", "Y.ZIP"});
    b.Cursor("Y.ZIP");
    b.s.config.Set(cfg::kVolumeLabel, true);
    // The window is filled by hand: BeginLoad first, then the entries in order. The tags and
    // counts set below must agree with them, three members of which two are tagged.
    b.s.archive.BeginLoad(ZipKind, true);
    for (const char* name : {"A.TXT", "C.TXT", "B.TXT"}) {
      ArchiveEntry e;
      e.name = name;
      b.s.archive.AppendZip(e);
    }
    b.s.archive.Tags()[0] = 1;
    // The tags count from 0 and follow the loading order A, C, B. Tagging 0 and 2 picks A.TXT and
    // B.TXT, and C.TXT between them must stay out of the response file.
    b.s.archive.Tags()[2] = 1;
    b.s.archiveWindow.memberExtractionCount = 2;
    b.s.archiveWindow.memberCount = 3;
    b.s.archiveWindow.archivePath = "C:\\WORK\\X.ZIP";
    b.host.Keys(c.key);
    OpResult r = PkunzipUnarchive(b.s, b.Request());
    ASSERT_EQ(b.host.exec.runs.size(), 1u) << c.key;
    EXPECT_EQ(b.host.exec.runs[0].Line(), c.line);
    EXPECT_EQ(b.host.exec.runs[0].responseFile, c.responseFile) << c.key;
    // Every item closes the archive window, even viewing, which changes nothing in the archive.
    EXPECT_TRUE(r.leaveArchiveWindow) << c.key;
  }
}

TEST(PkunzipUnarchive, F1AsksForTheHelpOfTheHighlightedItem) {
  BuilderHost b({"A.ZIP"});
  std::vector<std::pair<std::string, int>> asked;
  b.s.ui.helpAvailable = true;
  b.s.ui.help = [&](const HelpRequest& r) { asked.push_back({r.header, r.item}); };
  // Twice "Down" from item 1 makes item 3 the highlighted one for the first F1. "1" opens the
  // order menu, "End" goes to its last item for the second F1, and the two Esc close both menus.
  b.host.Keys("Down", "Down", "F1", "1", "End", "F1", "Esc", "Esc");
  PkunzipUnarchive(b.s, b.Request());
  EXPECT_EQ(asked, (std::vector<std::pair<std::string, int>>{{" PKUNZIP Options ", 3}, {" File Extraction Order ", 37}}));
}

TEST(Zip2Exe, EachTaggedZipInTurnEscBetweenThemEndsTheList) {
  BuilderHost b({"A.ZIP", "B.TXT", "C.ZIP", "D.ZIP"}, {}, true);
  b.Tag({"A.ZIP", "B.TXT", "C.ZIP"});
  b.host.Keys("m");  // Make FULL SFX file
  b.KeysDuringRuns({"Enter"});
  OpResult r = PkunzipUnarchive(b.s, b.Request());
  // B.TXT is tagged but is no ZIP file, and D.ZIP is a ZIP file but not tagged. Both are passed
  // over, and the count in the closing text is 2.
  EXPECT_EQ(b.Lines(), (std::vector<std::string>{"ZIP2EXE C:\\WORK\\A.ZIP", "ZIP2EXE C:\\WORK\\C.ZIP"}));
  EXPECT_EQ(b.Transcript(),
            "<clear>\r\n\r\nAny key converts next file, ESC quits<clear>\r\n\r\nProcessed 2 archive(d) files.\r\n\r\n"
            "Press any key to return to Pelicrate....\r\n");
  EXPECT_TRUE(r.rereadLeft);

  b.host.exec.runs.clear();
  // The transcript of the first command is dropped so that the search for the abort message sees
  // only the second.
  b.host.dosScreen.transcript.clear();
  b.host.Keys("s");  // Make MINI SFX file
  // Esc answers the question after A.ZIP and ends the list before C.ZIP. The Enter behind it
  // answers the message that the function was aborted.
  b.KeysDuringRuns({"Esc", "Enter"});
  PkunzipUnarchive(b.s, b.Request());
  EXPECT_EQ(b.Lines(), std::vector<std::string>{"ZIP2EXE -j C:\\WORK\\A.ZIP"});
  EXPECT_NE(b.Transcript().find("This function is aborted...press any key to continue..."), std::string::npos);
  EXPECT_TRUE(b.host.keyboard.queue.empty());
}

TEST(PkzipFix, RunsInTheLeftDirectoryAndWaitsForAKeyWithoutABeep) {
  BuilderHost b({"A.TXT", "X.ZIP"}, {}, false);
  // Beeps are switched on so that the count of zero sounds below says something about this command
  // and not about the setting.
  b.s.config.Set(cfg::kBeeps, true);
  b.s.platform.dos.ChangeDir("C:\\");
  b.host.Keys("Enter");
  PkzipFix(b.s, b.Index("X.ZIP"));
  ASSERT_EQ(b.host.exec.runs.size(), 1u);
  EXPECT_EQ(b.host.exec.runs[0].Line(), "PKZIPFIX C:\\WORK\\X.ZIP");
  EXPECT_EQ(b.host.exec.runs[0].currentDir, "C:\\WORK");
  EXPECT_EQ(b.Transcript(), "<clear>\r\nAny key returns to Pelicrate....\r\n");
  EXPECT_EQ(b.host.sound.sounds, 0);
  EXPECT_TRUE(b.host.keyboard.queue.empty());
  std::string dir;
  b.s.platform.dos.GetCurrentDir(-1, dir);
  // The run took place in C:\WORK, yet the directory from before the command is current again.
  EXPECT_EQ(dir, "C:\\");
  // Not on a ZIP file: nothing.
  PkzipFix(b.s, b.Index("A.TXT"));
  // The count is still 1, so the call on A.TXT added no run. No key was queued for it either: a
  // wait would have found the queue empty.
  EXPECT_EQ(b.host.exec.runs.size(), 1u);
}

// --- the menus on the screen ---

TEST(PkzipMenus, EveryMenuAsTheUserSeesIt) {
  struct Case {
    bool unzip;
    std::vector<std::string> keys;
    std::string golden;
  } cases[] = {
      {false, {"NEW", "Enter"}, "drivers/pkzip_menu"},
      {false, {"NEW", "Enter", "r", "Down", "Down"}, "drivers/pkzip_menu_toggled"},
      {false, {"NEW", "Enter", "o"}, "drivers/other_menu"},
      {true, {}, "drivers/pkunzip_menu"},
      {true, {"i"}, "drivers/tech_view_menu"},
      {true, {"1"}, "drivers/extraction_order_menu"},
  };
  for (const Case& c : cases) {
    BuilderHost b({"A.TXT", "DATA.ZIP"});
    b.Tag({"A.TXT"});
    for (const auto& k : c.keys) b.host.QueueKeys(k);
    // Each case has to stop in a waiting menu. Had the builder returned, its menu would already be
    // erased and the comparison would be made on the wrong screen.
    ASSERT_FALSE(RunsOut([&] {
      if (c.unzip)
        PkunzipUnarchive(b.s, b.Request());
      else
        PkzipArchive(b.s, b.Request());
    }));
    // The PKUNZIP menu's frame stands where the free space begins.
    const test::GoldenMasks masks = c.unzip ? test::GoldenMasks{{21, 57, 19}} : kFreeSpace;
    EXPECT_TRUE(MatchesGolden(b.host.screen, c.golden, masks));
  }
}

TEST(PkzipMenus, ThePkunzipMenuIsWholeOnATerminalOf24Lines) {
  test::TestHostOptions o;
  o.display.terminalLines = 24;
  BuilderHost b({"A.TXT", "DATA.ZIP"}, o);
  // Checked first, as the rows below would prove nothing if the host had not taken the terminal
  // size.
  ASSERT_EQ(b.host.screen.Rows(), 24);
  ASSERT_FALSE(RunsOut([&] { PkunzipUnarchive(b.s, b.Request()); }));
  EXPECT_EQ(b.host.TextAt(23, 28, 29), "│  1   Extraction order is N│");
  // The frame's lower edge falls on row 24, the very last one. One more item in the menu would no
  // longer fit at this position.
  EXPECT_EQ(b.host.TextAt(24, 28, 29), "└───────────────────────────┘");
}

TEST(PkzipMenus, AMonochromeDisplayShowsThemInTheMonochromeMenuColours) {
  test::TestHostOptions mono;
  mono.display = {0, 7};
  BuilderHost b({"A.TXT"}, mono);
  b.host.Keys("NEW", "Enter");
  ASSERT_FALSE(RunsOut([&] { PkzipArchive(b.s, b.Request()); }));
  EXPECT_TRUE(MatchesGolden(b.host.screen, "drivers/pkzip_menu_mono", kFreeSpace));
  // Besides the picture, the settings themselves must hold the monochrome set of menu colours
  // after the command has run on such a display.
  EXPECT_EQ(b.s.config.MenuColours(), kMonoMenuColours);
}

}  // namespace
}  // namespace pl
