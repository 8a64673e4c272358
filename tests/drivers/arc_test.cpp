// ARC and ARCA/ARCE over the recorder: the menus as the user works them, the command line, current
// directory and response file of every run, the archive date afterwards, and the menus' screens.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "drivers/arc.h"
#include "drivers/arc_family_host.h"
#include "drivers/pkpak.h"

namespace pl {
namespace {

using test::BuilderHost;
using test::EndsWithKeys;
using test::kFreeSpace;
using test::kResponse;
using test::MatchesGolden;
using test::ShowArcMembers;
using test::StoreArcPassword;

using test::WithResponse;

// The builder host with HotSystem set to the family under test.
struct ArcHost : BuilderHost {
  explicit ArcHost(std::vector<std::string> names, uint8_t system = kArc) : BuilderHost(std::move(names)) {
    // The base host is built first, so this overwrites whatever system its configuration started
    // with. Tests of ARCA and ARCE have to pass kArca, because the default is kArc.
    s.config.Set(cfg::kHotSystem, system);
  }
};

// A LEFT entry's date and time as DOS packs them.
void Date(Session& s, std::string_view name, int year, int month, int day, int hour, int minute) {
  // Changes the entry in the LEFT list and not the file on disk. A test that expects one of these
  // dates on an archive therefore shows that the builder took it from the list.
  for (FileEntry& e : s.left.list)
    if (EntryName(e) == name) {
      // The year counts from 1980 in the bits from 9 up, the month sits in bits 5 to 8 and the day
      // in bits 0 to 4. For example, 7 June 1993 is 13 << 9 | 6 << 5 | 7 = 6855.
      e.date = static_cast<uint16_t>((year - 1980) << 9 | month << 5 | day);
      // The low five bits, which hold the seconds in steps of two, stay zero. 8:10 becomes 8 << 11
      // | 10 << 5 = 16704.
      e.time = static_cast<uint16_t>(hour << 11 | minute << 5);
    }
}

// --- the menus' screens ---

TEST(ArcMenus, EachMenuAsItOpens) {
  struct Case {
    const char* golden;
    uint8_t system;
    // True for the compress builders, which ask for the archive's name before their menu. The
    // extract builders open the menu at once and would take the letters of a name as menu keys.
    bool namesArchive;
    OpResult (*builder)(Session&, const ArchiveRequest&);
  };
  const Case cases[] = {
      {"drivers/arc_compress_menu", kArc, true, ArcArchive},
      {"drivers/arc_extract_menu", kArc, false, ArcUnarchive},
      {"drivers/arca_menu", kArca, true, ArcaArchive},
      {"drivers/arce_menu", kArca, false, ArceUnarchive},
  };
  for (const Case& c : cases) {
    ArcHost b({"A.TXT", "B.ARC"}, c.system);
    b.Tag({"B.ARC"});
    if (c.namesArchive) b.host.Keys("NEW", "Enter");
    // No key is queued for the menu itself, so the builder runs out of keys there and EndsWithKeys
    // returns false. The screen is left as the menu drew it, ready for the comparison.
    EXPECT_FALSE(EndsWithKeys([&] { c.builder(b.s, b.Request()); })) << c.golden;
    EXPECT_TRUE(MatchesGolden(b.host.screen, c.golden, kFreeSpace)) << c.golden;
    EXPECT_TRUE(b.host.exec.runs.empty());
  }
}

// --- ARC, compress ---

TEST(ArcArchive, EachItemGivesItsSwitchBeforeTheArchiveAndTheResponseFile) {
  struct Case {
    std::vector<std::string> keys;  // after the name dialog
    const char* line;
    bool move;
  };
  // Enter alone takes the entry the menu opens on, which is add. End moves to the last entry,
  // which is move.
  const Case cases[] = {
      {{"a"}, "ARC -a D:\\OUT\\NEW", false},
      {{"f"}, "ARC -f D:\\OUT\\NEW", false},
      {{"u"}, "ARC -u D:\\OUT\\NEW", false},
      {{"m"}, "ARC -m D:\\OUT\\NEW", true},
      {{"Enter"}, "ARC -a D:\\OUT\\NEW", false},
      {{"End", "Enter"}, "ARC -m D:\\OUT\\NEW", true},
  };
  for (const Case& c : cases) {
    ArcHost b({"A.TXT", "B.TXT", "C.TXT"});
    b.Tag({"A.TXT", "C.TXT"});
    b.host.Keys("NEW", "Enter");
    for (const std::string& k : c.keys) b.host.QueueKeys(k);
    OpResult r = ArcArchive(b.s, b.Request());
    ASSERT_EQ(b.host.exec.runs.size(), 1u) << c.line;
    const test::ExecRecord& run = b.host.exec.runs[0];
    EXPECT_EQ(run.Line(), WithResponse(c.line));
    EXPECT_EQ(run.currentDir, "C:\\WORK");
    // B.TXT is not tagged and so is missing. The names carry no directory, which is why the run
    // has to start in C:\WORK, and the last name ends in CR LF like the others.
    EXPECT_EQ(run.responseFile, "A.TXT\r\nC.TXT\r\n");
    EXPECT_TRUE(r.rereadRight);
    // A move takes the files out of the LEFT directory, so that window has to be read again. The
    // other items leave its files where they are.
    EXPECT_EQ(r.rereadLeft, c.move) << c.line;
    // An empty queue shows that the builder read each key it was given and did not return early.
    EXPECT_TRUE(b.host.keyboard.queue.empty());
  }
}

TEST(ArcArchive, AStoredPasswordFollowsTheSwitchAfterAGAndReachesOnlyTheCommandLine) {
  ArcHost b({"A.TXT", "B.TXT"});
  b.Tag({"A.TXT", "B.TXT"});
  // The configuration holds the password scrambled, so the plain text expected on the command line
  // also shows that the builder turned it back.
  StoreArcPassword(b.s, "SECRET");
  b.host.Keys("NEW", "Enter", "a");
  ArcArchive(b.s, b.Request());
  // Switch, g and password form one word: -a, then g, then SECRET gives -agSECRET.
  ASSERT_EQ(b.Lines(), std::vector<std::string>{WithResponse("ARC -agSECRET D:\\OUT\\NEW")});
  EXPECT_EQ(b.host.exec.runs[0].responseFile, "A.TXT\r\nB.TXT\r\n");
  EXPECT_EQ(b.Transcript().find("SECRET"), std::string::npos);
  EXPECT_EQ(b.host.ScreenDump().find("SECRET"), std::string::npos);
}

TEST(ArcArchive, UsePasswordWithNoneStoredAsksAfterTheMenuAndWritesNoGWhenNoneIsGiven) {
  ArcHost b({"A.TXT"});
  b.Tag({"A.TXT"});
  b.s.config.Set(cfg::kUsePassword, true);
  // The menu's choice first, then the " Define Password " dialog, left with Esc.
  b.host.Keys("NEW", "Enter", "a");
  // The keys run out inside the password dialog, which leaves it on the screen for the next check.
  // The second host repeats the same keys and adds the Esc that closes it.
  EXPECT_FALSE(EndsWithKeys([&] { ArcArchive(b.s, b.Request()); }));
  EXPECT_NE(b.host.ScreenDump().find("Define Password"), std::string::npos);

  ArcHost c({"A.TXT"});
  c.Tag({"A.TXT"});
  c.s.config.Set(cfg::kUsePassword, true);
  c.host.Keys("NEW", "Enter", "a", "Esc");
  ArcArchive(c.s, c.Request());
  // Esc in the password dialog does not cancel the operation. The run goes ahead with the plain
  // -a.
  EXPECT_EQ(c.Lines(), std::vector<std::string>{WithResponse("ARC -a D:\\OUT\\NEW")});
}

TEST(ArcArchive, EscInTheNameDialogOrInTheMenuRunsNothing) {
  ArcHost b({"A.TXT"});
  b.Tag({"A.TXT"});
  b.host.Keys("Esc");
  // A cancelled builder returns a default OpResult, so the caller is asked neither to reread a
  // window nor to leave the archive window. The same host then serves the next two cases, each
  // with its own keys.
  EXPECT_EQ(ArcArchive(b.s, b.Request()), OpResult{});
  b.host.Keys("NEW", "Enter", "Esc");
  EXPECT_EQ(ArcArchive(b.s, b.Request()), OpResult{});
  b.host.Keys("NEW", "Enter", "PgDn");
  EXPECT_EQ(ArcArchive(b.s, b.Request()), OpResult{});
  EXPECT_TRUE(b.host.exec.runs.empty());
  EXPECT_TRUE(b.host.keyboard.queue.empty());
}

TEST(ArcArchive, SeparateArchivesGiveOneRunPerFileWithoutNameDialog) {
  ArcHost b({"A.TXT", "B.DOC", "C.TXT"});
  b.Tag({"A.TXT", "B.DOC"});
  b.mode = ArchiveMode::PerFile;
  b.s.config.Set(cfg::kTimeDateReset, true);
  // The menu key comes first because this mode asks for no name: each archive is named after its
  // file.
  b.host.Keys("m");
  OpResult r = ArcArchive(b.s, b.Request());
  // The runs go from the last tagged file back to the first, so B.DOC comes before A.TXT. The
  // archive takes the file's name without its extension, and the file stands on the command line
  // with its full path instead of in a response file.
  EXPECT_EQ(b.Lines(), (std::vector<std::string>{"ARC -m D:\\OUT\\B C:\\WORK\\B.DOC", "ARC -m D:\\OUT\\A C:\\WORK\\A.TXT"}));
  EXPECT_TRUE(r.rereadLeft);
  for (const auto& run : b.host.exec.runs) EXPECT_EQ(run.currentDir, "C:\\WORK");
}

TEST(ArcArchive, TheHotArchiveIsNamedAsItIsAndDatedLikeTheNewestTaggedFile) {
  ArcHost b({"A.TXT", "B.TXT", "C.TXT"});
  // A.TXT keeps the date the host gave it, which has to be older than this one for B.TXT to count
  // as the newest tagged file.
  Date(b.s, "B.TXT", 1993, 6, 7, 8, 10);
  Date(b.s, "C.TXT", 1995, 1, 1, 0, 0);  // newer, but not tagged
  b.Tag({"A.TXT", "B.TXT"});
  b.s.config.Set(cfg::kHotArchiveOn, true);
  b.s.config.Set(cfg::kHotArchivePath, "D:\\OUT\\HOT.ARC");
  b.s.config.Set(cfg::kTimeDateReset, true);
  // The recorder's hook plays the part of ARC and writes the archive during the run, so that there
  // is a file to date afterwards. The temporary stream closes at the end of its statement, before
  // the builder goes on.
  b.host.exec.onRun = [&](const test::ExecRecord&) {
    std::ofstream(b.host.DriveRoot('D') / "OUT" / "HOT.ARC") << "archive";
  };
  b.host.Keys("a");
  ArcArchive(b.s, b.Request());
  EXPECT_EQ(b.Lines(), std::vector<std::string>{WithResponse("ARC -a D:\\OUT\\HOT.ARC")});

  SearchRec hot;
  ASSERT_EQ(b.s.platform.dos.FindFirst("D:\\OUT\\HOT.ARC", attr::kArchive, hot), 0);
  EXPECT_EQ(hot.date, (1993 - 1980) << 9 | 6 << 5 | 7);
  EXPECT_EQ(hot.time, 8 << 11 | 10 << 5);
}

TEST(ArcArchive, WithoutTheDateResetTheArchiveKeepsTheDateTheRunGaveIt) {
  ArcHost b({"A.TXT"});
  b.Tag({"A.TXT"});
  b.host.exec.onRun = [&](const test::ExecRecord&) {
    std::ofstream(b.host.DriveRoot('D') / "OUT" / "NEW.ARC") << "archive";
  };
  b.host.Keys("NEW", "Enter", "a");
  ArcArchive(b.s, b.Request());
  SearchRec made, file;
  ASSERT_EQ(b.s.platform.dos.FindFirst("D:\\OUT\\NEW.ARC", attr::kArchive, made), 0);
  ASSERT_EQ(b.s.platform.dos.FindFirst("C:\\WORK\\A.TXT", attr::kArchive, file), 0);
  // This holds because the archive is written now, while A.TXT carries a date other than today's
  // on the disk.
  EXPECT_NE(made.date, file.date);
}

TEST(ArcFamilyDateReset, EachCompressBuilderDatesTheArchiveItMadeLikeTheNewestTaggedFile) {
  struct Case {
    uint8_t system;
    OpResult (*builder)(Session&, const ArchiveRequest&);
  };
  const Case cases[] = {{kArc, ArcArchive}, {kArca, ArcaArchive}, {kPkpak, PkpakArchive}};
  for (const Case& c : cases) {
    ArcHost b({"A.TXT", "B.TXT", "C.TXT"}, c.system);
    b.Tag({"A.TXT", "B.TXT"});
    Date(b.s, "A.TXT", 1996, 2, 3, 4, 6);
    Date(b.s, "C.TXT", 1999, 1, 1, 0, 0);  // newer, but not tagged
    b.s.config.Set(cfg::kTimeDateReset, true);
    b.host.exec.onRun = [&](const test::ExecRecord&) {
      std::ofstream(b.host.DriveRoot('D') / "OUT" / "NEW.ARC") << "archive";
    };
    b.host.Keys("NEW", "Enter", "a");
    c.builder(b.s, b.Request());
    // The system is a uint8_t, which a stream would print as a character; the cast makes the
    // message show its number.
    ASSERT_EQ(b.host.exec.runs.size(), 1u) << int(c.system);
    SearchRec made;
    ASSERT_EQ(b.s.platform.dos.FindFirst("D:\\OUT\\NEW.ARC", attr::kArchive, made), 0);
    EXPECT_EQ(made.date, (1996 - 1980) << 9 | 2 << 5 | 3) << int(c.system);
    EXPECT_EQ(made.time, 4 << 11 | 6 << 5) << int(c.system);
  }
}

TEST(ArcArchive, RunsInTheLeftDirectoryAndPutsTheCurrentOneBack) {
  ArcHost b({"A.TXT"});
  b.Tag({"A.TXT"});
  // The current directory has to differ from the LEFT one here, or the test could not tell a
  // change and its undoing from no change at all.
  b.s.platform.dos.ChangeDir("C:\\");
  b.host.Keys("NEW", "Enter", "a");
  ArcArchive(b.s, b.Request());
  ASSERT_EQ(b.host.exec.runs.size(), 1u);
  EXPECT_EQ(b.host.exec.runs[0].currentDir, "C:\\WORK");
  std::string dir;
  b.s.platform.dos.GetCurrentDir(-1, dir);
  EXPECT_EQ(dir, "C:\\");
}

// --- ARC, extract ---

TEST(ArcUnarchive, ExtractOfTwoTaggedArchivesRunsOncePerArchiveIntoTheRightDirectory) {
  ArcHost b({"A.ARC", "B.ARC", "C.TXT"});
  b.Tag({"A.ARC", "B.ARC"});
  b.host.Keys("x");
  OpResult r = ArcUnarchive(b.s, b.Request());
  // Extraction follows list order, unlike the runs for separate archives. The archives are named
  // without a path, since each run starts in their directory.
  EXPECT_EQ(b.Lines(), (std::vector<std::string>{"ARC e A.ARC D:\\OUT\\*.*", "ARC e B.ARC D:\\OUT\\*.*"}));
  for (const auto& run : b.host.exec.runs) EXPECT_EQ(run.currentDir, "C:\\WORK");
  EXPECT_TRUE(r.rereadRight);
  EXPECT_FALSE(r.leaveArchiveWindow);
}

TEST(ArcUnarchive, EachItemGivesItsLettersAndThePasswordAfterAG) {
  struct Case {
    const char* key;
    const char* letters;
  };
  const Case cases[] = {{"x", "e"}, {"o", "eo"}, {"t", "t"}, {"p", "p"}};
  for (const Case& c : cases) {
    ArcHost b({"A.ARC"});
    b.Tag({"A.ARC"});
    b.host.Keys(c.key);
    ArcUnarchive(b.s, b.Request());
    EXPECT_EQ(b.Lines(), std::vector<std::string>{"ARC " + std::string(c.letters) + " A.ARC D:\\OUT\\*.*"});

    ArcHost p({"A.ARC"});
    p.Tag({"A.ARC"});
    StoreArcPassword(p.s, "PW");
    p.host.Keys(c.key);
    ArcUnarchive(p.s, p.Request());
    // The g and the password join the item's letters without a blank, so o with the password PW
    // gives eogPW.
    EXPECT_EQ(p.Lines(), std::vector<std::string>{"ARC " + std::string(c.letters) + "gPW A.ARC D:\\OUT\\*.*"});
  }
}

TEST(ArcUnarchive, DeleteOfTaggedArchivesAsksForEachAndRunsOnlyWhereTheAnswerIsYes) {
  ArcHost b({"A.ARC", "B.ARC", "C.ARC"});
  b.Tag({"A.ARC", "B.ARC", "C.ARC"});
  b.s.win.taggedCount = 3;
  const int enters = b.host.dosScreen.enters;
  // After d picks delete, y accepts A.ARC. The q answers nothing, so B.ARC waits for the N, and
  // Esc counts as no for C.ARC.
  b.host.Keys("d", "y", "q", "N", "Esc");
  const OpResult r = ArcUnarchive(b.s, b.Request());
  // The archive shrank: its size in the LEFT window is read again.
  EXPECT_TRUE(r.rereadLeft);
  // The questions and the run share one DOS screen.
  EXPECT_EQ(b.host.dosScreen.enters, enters + 1);
  EXPECT_FALSE(b.host.dosScreen.active);
  EXPECT_EQ(b.Lines(), std::vector<std::string>{"ARC d A.ARC D:\\OUT\\*.*"});
  EXPECT_NE(b.Transcript().find("\r\nDelete ALL members of A.ARC (Y/N)?Y\r\n"), std::string::npos);
  EXPECT_NE(b.Transcript().find("\r\nDelete ALL members of B.ARC (Y/N)?N\r\n"), std::string::npos);
  EXPECT_NE(b.Transcript().find("\r\nDelete ALL members of C.ARC (Y/N)?N\r\n"), std::string::npos);
  // The archives left out are tagged again afterwards.
  EXPECT_EQ(b.s.win.tagArray[0] + b.s.win.tagArray[1] + b.s.win.tagArray[2], 3);
  EXPECT_EQ(b.s.win.taggedCount, 3);

  ArcHost n({"A.ARC"});
  n.Tag({"A.ARC"});
  n.host.Keys("d", "n");
  // With each archive refused the result is the same as for a cancelled menu, and the tag is still
  // there.
  EXPECT_EQ(ArcUnarchive(n.s, n.Request()), OpResult{});
  EXPECT_TRUE(n.host.exec.runs.empty());
  EXPECT_EQ(n.s.win.tagArray[0], 1);
}

TEST(ArcUnarchive, InTheArchiveWindowMembersAreNamedBehindTheRightDirectory) {
  ArcHost b({"X.ARC"});
  ShowArcMembers(b.s, "C:\\WORK\\X.ARC", {"A.TXT", "B.TXT"});
  b.host.Keys("o");
  OpResult r = ArcUnarchive(b.s, b.Request());
  // The members are given as target paths, one for each tagged member, in place of the *.* used
  // for whole archives.
  EXPECT_EQ(b.Lines(), std::vector<std::string>{"ARC eo C:\\WORK\\X.ARC D:\\OUT\\A.TXT D:\\OUT\\B.TXT"});
  EXPECT_EQ(b.host.exec.runs[0].currentDir, "C:\\WORK");
  EXPECT_TRUE(r.leaveArchiveWindow);
}

TEST(ArcUnarchive, DeleteInTheArchiveWindowNamesTheTaggedMembersInTheResponseFileWithoutTarget) {
  ArcHost b({"X.ARC"});
  ShowArcMembers(b.s, "C:\\WORK\\X.ARC", {"A.TXT", "B.TXT", "C.TXT"});
  // Takes the mark off B.TXT, the second member, since the index counts from 0. The extraction
  // count stays at 3, so the two names expected below have to come from the marks.
  b.s.archive.Tags()[1] = 0;
  StoreArcPassword(b.s, "PW");
  b.host.Keys("d");
  OpResult r = ArcUnarchive(b.s, b.Request());
  ASSERT_EQ(b.Lines(), std::vector<std::string>{WithResponse("ARC dgPW C:\\WORK\\X.ARC")});
  EXPECT_EQ(b.host.exec.runs[0].responseFile, "A.TXT\r\nC.TXT\r\n");
  EXPECT_EQ(b.Transcript().find("Delete ALL"), std::string::npos);
  EXPECT_TRUE(r.leaveArchiveWindow);
  EXPECT_TRUE(r.rereadLeft);
}

// --- ARCA ---

TEST(ArcaArchive, AddPutsTheTaggedNamesOnTheCommandLineAfterTheArchive) {
  ArcHost b({"A.TXT", "B.TXT", "C.TXT"}, kArca);
  b.Tag({"A.TXT", "B.TXT"});
  StoreArcPassword(b.s, "PW");  // ARCA takes none
  b.host.Keys("NEW", "Enter", "a");
  OpResult r = ArcaArchive(b.s, b.Request());
  // Each name is followed by a blank, the last one too, and there is no response file. A stored
  // password leaves no trace on the line.
  EXPECT_EQ(b.Lines(), std::vector<std::string>{"ARCA D:\\OUT\\NEW A.TXT B.TXT "});
  EXPECT_EQ(b.host.exec.runs[0].currentDir, "C:\\WORK");
  EXPECT_FALSE(r.rereadLeft);
  EXPECT_TRUE(b.host.keyboard.queue.empty());
}

TEST(ArcaArchive, MoveOfThirtyFilesGivesSeveralRunsEachEndingInTheDeleteSwitch) {
  std::vector<std::string> names;
  // The padding gives each name ten characters, FILE01.TXT to FILE30.TXT, so that all runs hold
  // the same number of names.
  for (int i = 1; i <= 30; ++i) names.push_back("FILE" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".TXT");
  ArcHost b(names, kArca);
  for (int i = 0; i < 30; ++i) b.s.win.tagArray[static_cast<size_t>(i)] = 1;
  b.host.Keys("NEW", "Enter", "m");
  OpResult r = ArcaArchive(b.s, b.Request());

  // "ARCA D:\OUT\NEW " and six names of ten characters stay below 90 characters; a seventh would not.
  std::vector<std::string> expected;
  // The start of the line takes 16 characters and each name 11 with its blank. Six names make 82
  // and a seventh would make 93, so thirty files need five runs.
  for (int run = 0; run < 5; ++run) {
    std::string line = "ARCA D:\\OUT\\NEW ";
    for (int k = 0; k < 6; ++k) line += names[static_cast<size_t>(run * 6 + k)] + " ";
    // The last name already leaves a blank and the switch brings its own, hence two blanks before
    // /D.
    expected.push_back(line + " /D");
  }
  EXPECT_EQ(expected[0], "ARCA D:\\OUT\\NEW FILE01.TXT FILE02.TXT FILE03.TXT FILE04.TXT FILE05.TXT FILE06.TXT  /D");
  EXPECT_EQ(b.Lines(), expected);
  EXPECT_TRUE(r.rereadLeft);
}

TEST(ArcaArchive, SeparateArchivesMoveEndsEveryRunInTheDeleteSwitch) {
  ArcHost b({"A.TXT", "B.DOC"}, kArca);
  b.Tag({"A.TXT", "B.DOC"});
  b.mode = ArchiveMode::PerFile;
  b.host.Keys("m");
  OpResult r = ArcaArchive(b.s, b.Request());
  // Here two blanks follow ARCA and one precedes /D, the reverse of the spacing in the runs for a
  // shared archive. The files again go last to first.
  EXPECT_EQ(b.Lines(), (std::vector<std::string>{"ARCA  D:\\OUT\\B C:\\WORK\\B.DOC /D", "ARCA  D:\\OUT\\A C:\\WORK\\A.TXT /D"}));
  EXPECT_TRUE(r.rereadLeft);

  ArcHost a({"A.TXT"}, kArca);
  a.Tag({"A.TXT"});
  a.mode = ArchiveMode::PerFile;
  a.host.Keys("a");
  ArcaArchive(a.s, a.Request());
  EXPECT_EQ(a.Lines(), std::vector<std::string>{"ARCA  D:\\OUT\\A C:\\WORK\\A.TXT"});
}

// --- ARCE ---

TEST(ArceUnarchive, EachItemEndsTheLineWithItsSwitchText) {
  struct Case {
    const char* key;
    const char* switchText;
  };
  // Plain extraction adds nothing, so its line ends at the directory. The other texts carry their
  // own leading blank.
  const Case cases[] = {{"x", ""}, {"r", " /R"}, {"p", " /P"}, {"t", " /T"}};
  for (const Case& c : cases) {
    ArcHost b({"A.ARC", "B.ARC"}, kArca);
    b.Tag({"A.ARC", "B.ARC"});
    StoreArcPassword(b.s, "PW");  // ARCE takes none
    b.host.Keys(c.key);
    ArceUnarchive(b.s, b.Request());
    const std::string sw(c.switchText);
    EXPECT_EQ(b.Lines(), (std::vector<std::string>{"ARCE A.ARC D:\\OUT" + sw, "ARCE B.ARC D:\\OUT" + sw}));
  }
}

TEST(ArceUnarchive, TestInTheArchiveWindowNamesTheMembersBareBeforeTheDirectoryAndSwitch) {
  ArcHost b({"X.ARC"}, kArca);
  ShowArcMembers(b.s, "C:\\WORK\\X.ARC", {"X", "Y"});
  b.host.Keys("t");
  OpResult r = ArceUnarchive(b.s, b.Request());
  // Unlike ARC, which puts the target directory before each member, ARCE gets the names alone and
  // the directory once after them.
  EXPECT_EQ(b.Lines(), std::vector<std::string>{"ARCE C:\\WORK\\X.ARC X Y D:\\OUT /T"});
  EXPECT_EQ(b.host.exec.runs[0].currentDir, "C:\\WORK");
  EXPECT_TRUE(r.leaveArchiveWindow);
}

TEST(ArceUnarchive, EscRunsNothing) {
  ArcHost b({"A.ARC"}, kArca);
  b.Tag({"A.ARC"});
  b.host.Keys("Esc");
  EXPECT_EQ(ArceUnarchive(b.s, b.Request()), OpResult{});
  EXPECT_TRUE(b.host.exec.runs.empty());
}

}  // namespace
}  // namespace pl
