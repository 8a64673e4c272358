// PAK over the recorder: the PAK and UNPAK menus as the user works them, the command line, current
// directory and response file of every run, the archive's date afterwards, and the menus' screens.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "catalogue/archive_builders.h"
#include "config/settings_file.h"
#include "drivers/arc_family_host.h"
#include "drivers/pak.h"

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

// A PAK host starts with PAK as the hot system, set in the constructor so that it holds before any
// menu opens. The tests share no state: each builds its own host, tags entries of the LEFT list,
// and queues the keys for the whole command before calling PakArchive or PakUnarchive. They then
// read what the call left behind: the recorded runs, the OpResult that says which windows to
// reread, the settings and the screen.
struct PakHost : BuilderHost {
  explicit PakHost(std::vector<std::string> names) : BuilderHost(std::move(names)) {
    s.config.Set(cfg::kHotSystem, kPak);
  }
  // The archive a run makes, as PAK would leave it.
  void RunMakes(const std::string& name) {
    // The recorder starts no real program, so a test that looks for the archive afterwards needs
    // this hook to write one. The name is captured by value but the host by pointer, so the host
    // must stay where it is while the hook is set. The hook fires on each run, and a later
    // assignment to onRun replaces it.
    host.exec.onRun = [this, name](const test::ExecRecord&) {
      std::ofstream(host.DriveRoot('D') / "OUT" / name) << "archive";
    };
  }
};

// A LEFT entry's date and time, as the list holds them.
void Dated(BuilderHost& b, std::string_view name, uint16_t date, uint16_t time) {
  // Index counts from 1 and the list from 0. Only the list entry is changed, not the file on disk,
  // so an archive that later carries this date must have got it from the list.
  FileEntry& e = b.s.left.list[static_cast<size_t>(b.Index(name) - 1)];
  e.date = date;
  e.time = time;
}

TEST(PakSettings, EachAtItsPlaceInTheBlockAndOffByDefault) {
  const ConfigRecord c(DefaultConfigBytes());
  struct Flag {
    FlagField field;
    uint16_t offset;
  } flags[] = {{cfg::kPakAddRemarks, 86}, {cfg::kPakIncludeSubdirs, 87}, {cfg::kPakPathRestore, 88},
               {cfg::kUsePassword, 90}};
  // The offset is where a flag's byte lies in the settings block, so moving a field would make an
  // existing block be read at the wrong place.
  for (const Flag& f : flags) {
    EXPECT_EQ(f.field.offset, f.offset);
    EXPECT_FALSE(c.Get(f.field)) << f.offset;
  }
}

// --- the menus' screens ---

TEST(PakMenus, EachMenuAsItOpensAndWithItsTogglesOn) {
  struct Case {
    const char* golden;
    bool compress;
    bool togglesOn;
  } cases[] = {
      {"drivers/pak_menu", true, false},
      {"drivers/pak_menu_toggled", true, true},
      {"drivers/unpak_menu", false, false},
      {"drivers/unpak_menu_toggled", false, true},
  };
  for (const Case& c : cases) {
    PakHost b({"A.TXT", "B.PAK"});
    b.Tag({c.compress ? "A.TXT" : "B.PAK"});
    // PAK asks for the archive's name before its menu opens, so the name and Enter go first. UNPAK
    // opens its menu at once and needs no such keys.
    if (c.compress) b.host.Keys("NEW", "Enter");
    // The toggles flipped in the menu itself: it stays open and shows their new texts.
    if (c.togglesOn) c.compress ? b.host.Keys("r", "i") : b.host.Keys("p");
    // False is the wanted answer: the queued keys ran out while the menu was still waiting for
    // one. That leaves the menu on the screen for the golden comparison below.
    EXPECT_FALSE(EndsWithKeys([&] { c.compress ? PakArchive(b.s, b.Request()) : PakUnarchive(b.s, b.Request()); }));
    EXPECT_TRUE(MatchesGolden(b.host.screen, c.golden, kFreeSpace)) << c.golden;
    EXPECT_TRUE(b.host.exec.runs.empty());
  }
}

// --- PAK, compress ---

TEST(PakArchive, EachItemGivesItsCommandBeforeTheArchiveWithPakAndTheResponseFile) {
  struct Case {
    const char* key;
    const char* line;
    bool move;
  } cases[] = {
      {"a", "PAK a D:\\OUT\\NEW.PAK", false},   {"f", "PAK f D:\\OUT\\NEW.PAK", false},
      {"u", "PAK u D:\\OUT\\NEW.PAK", false},   {"m", "PAK m D:\\OUT\\NEW.PAK", true},
      {"x", "PAK a /exe D:\\OUT\\NEW.PAK", false}, {"Enter", "PAK a D:\\OUT\\NEW.PAK", false},
  };
  for (const Case& c : cases) {
    // B.TXT is in the list but not tagged, so it would show up in the response file if the builder
    // took the whole list.
    PakHost b({"A.TXT", "B.TXT", "C.TXT"});
    b.Tag({"A.TXT", "C.TXT"});
    b.s.platform.dos.ChangeDir("C:\\");
    b.host.Keys("NEW", "Enter", c.key);
    OpResult r = PakArchive(b.s, b.Request());
    ASSERT_EQ(b.host.exec.runs.size(), 1u) << c.key;
    EXPECT_EQ(b.host.exec.runs[0].Line(), WithResponse(c.line)) << c.key;
    EXPECT_EQ(b.host.exec.runs[0].currentDir, "C:\\WORK");
    // One bare name to a line, each ended by CR LF, the last one too. The names need no path
    // because the run starts in C:\WORK.
    EXPECT_EQ(b.host.exec.runs[0].responseFile, "A.TXT\r\nC.TXT\r\n");
    EXPECT_TRUE(r.rereadRight);
    // The archive lands in D:\OUT, so the right side is reread for every item. The left side is
    // reread only for "m", the item that takes the packed files away.
    EXPECT_EQ(r.rereadLeft, c.move) << c.key;
    EXPECT_TRUE(b.host.keyboard.queue.empty());
    std::string dir;
    b.s.platform.dos.GetCurrentDir(-1, dir);
    EXPECT_EQ(dir, "C:\\");
  }
}

// With the sub-directory switch on, the tagged names reach PAK neither on the line nor in a file,
// although A.TXT is tagged and B.TXT is not.
TEST(PakArchive, AddWithRemarksAndSubDirsRunsOnceDirectlyWithoutAResponseFile) {
  PakHost b({"A.TXT", "B.TXT"});
  b.Tag({"A.TXT"});
  b.s.config.Set(cfg::kPakAddRemarks, true);
  b.s.config.Set(cfg::kPakIncludeSubdirs, true);
  b.host.Keys("NEW", "Enter", "a");
  OpResult r = PakArchive(b.s, b.Request());
  ASSERT_EQ(b.Lines(), std::vector<std::string>{"PAK a /R /I D:\\OUT\\NEW.PAK"});
  EXPECT_EQ(b.host.exec.runs[0].currentDir, "C:\\WORK");
  EXPECT_EQ(b.host.exec.runs[0].responseFile, "");
  // An empty record alone would not show a leftover file, so the disk is checked as well.
  EXPECT_FALSE(std::filesystem::exists(b.host.Host("pl44resp.$!$")));
  // This direct run makes one delay of 1000. The runs for separate archives further down make
  // none.
  EXPECT_EQ(b.host.clock.delays, std::vector<int>{1000});
  EXPECT_TRUE(r.rereadRight);
}

TEST(PakArchive, TheTogglesFlipInTheMenuAndThePasswordGoesBetweenThemAfterGEquals) {
  PakHost b({"A.TXT"});
  b.Tag({"A.TXT"});
  StoreArcPassword(b.s, "SECRET");
  // Starting from off, one "r" leaves remarks on, and three times "i" goes on, off, on. Both
  // switches are therefore written, and "u" then starts the run.
  b.host.Keys("NEW", "Enter", "r", "i", "i", "i", "u");
  PakArchive(b.s, b.Request());
  EXPECT_EQ(b.Lines(), std::vector<std::string>{"PAK u /R /G=SECRET /I D:\\OUT\\NEW.PAK"});
  EXPECT_TRUE(b.s.config.Get(cfg::kPakAddRemarks));
  EXPECT_TRUE(b.s.config.Get(cfg::kPakIncludeSubdirs));
  // The password may stand on the command line, but neither in the DOS transcript nor anywhere on
  // the screen.
  EXPECT_EQ(b.Transcript().find("SECRET"), std::string::npos);
  EXPECT_EQ(b.host.ScreenDump().find("SECRET"), std::string::npos);

  // Flipped twice, a toggle is as it was.
  PakHost c({"A.TXT"});
  c.Tag({"A.TXT"});
  c.host.Keys("NEW", "Enter", "r", "r", "a");
  PakArchive(c.s, c.Request());
  EXPECT_EQ(c.Lines(), std::vector<std::string>{WithResponse("PAK a D:\\OUT\\NEW.PAK")});
  EXPECT_FALSE(c.s.config.Get(cfg::kPakAddRemarks));
}

TEST(PakArchive, AHotArchiveLosesItsExtensionAndGetsItBackFromTheLine) {
  PakHost b({"A.TXT", "B.TXT", "C.TXT"});
  // DOS packs a date as (year - 1980) * 512 + month * 32 + day, so 7 June 1993 is 13 * 512 + 6 *
  // 32 + 7 = 6855 and a later date is a larger number. A.TXT keeps the fixture's date, which must
  // not be later than this one if B.TXT is to be the newest tagged file.
  Dated(b, "B.TXT", test::DosDate(1993, 6, 7), test::DosTime(8, 10));
  Dated(b, "C.TXT", test::DosDate(1995, 1, 1), 0);  // newer, but not tagged
  b.Tag({"A.TXT", "B.TXT"});
  b.s.config.Set(cfg::kHotArchiveOn, true);
  b.s.config.Set(cfg::kHotArchivePath, "D:\\OUT\\HOT.PAK");
  b.s.config.Set(cfg::kTimeDateReset, true);
  // Without a file at D:\OUT\HOT.PAK there would be nothing to date, and FindFirst below would
  // fail.
  b.RunMakes("HOT.PAK");
  b.host.Keys("a");  // no name is asked for
  PakArchive(b.s, b.Request());
  // HOT.PAK is cut to HOT and .PAK is put on again. Without the cut the line would end in
  // HOT.PAK.PAK.
  EXPECT_EQ(b.Lines(), std::vector<std::string>{WithResponse("PAK a D:\\OUT\\HOT.PAK")});
  EXPECT_TRUE(b.host.keyboard.queue.empty());

  SearchRec hot;
  ASSERT_EQ(b.s.platform.dos.FindFirst("D:\\OUT\\HOT.PAK", attr::kArchive, hot), 0);
  EXPECT_EQ(hot.date, test::DosDate(1993, 6, 7));
  EXPECT_EQ(hot.time, test::DosTime(8, 10));

  // Only the last four characters go: a name with another dot keeps it.
  PakHost d({"A.TXT"});
  d.Tag({"A.TXT"});
  d.s.config.Set(cfg::kHotArchiveOn, true);
  d.s.config.Set(cfg::kHotArchivePath, "D:\\OUT\\V1.2.PAK");
  d.host.Keys("a");
  PakArchive(d.s, d.Request());
  // V1.2.PAK loses .PAK and becomes V1.2, then gets .PAK back. Cutting at the first dot would have
  // given V1.PAK.
  EXPECT_EQ(d.Lines(), std::vector<std::string>{WithResponse("PAK a D:\\OUT\\V1.2.PAK")});
}

TEST(PakArchive, TheTypedArchiveWithPakIsDatedLikeTheNewestTaggedFile) {
  PakHost b({"A.TXT", "B.TXT"});
  Dated(b, "A.TXT", test::DosDate(1996, 2, 3), test::DosTime(4, 6));
  b.Tag({"A.TXT", "B.TXT"});
  b.s.config.Set(cfg::kTimeDateReset, true);
  // The user types NEW, but the file the run leaves must be called NEW.PAK, the name on the
  // command line, or the date step would not find it.
  b.RunMakes("NEW.PAK");
  b.host.Keys("NEW", "Enter", "a");
  PakArchive(b.s, b.Request());
  SearchRec made;
  ASSERT_EQ(b.s.platform.dos.FindFirst("D:\\OUT\\NEW.PAK", attr::kArchive, made), 0);
  EXPECT_EQ(made.date, test::DosDate(1996, 2, 3));
  EXPECT_EQ(made.time, test::DosTime(4, 6));
}

TEST(PakArchive, SeparateArchivesComeBeforeSubDirsAndAreNotDated) {
  PakHost b({"A.TXT", "B.DOC"});
  Dated(b, "A.TXT", test::DosDate(1996, 2, 3), test::DosTime(4, 6));
  b.Tag({"A.TXT", "B.DOC"});
  b.mode = ArchiveMode::PerFile;
  b.s.config.Set(cfg::kPakIncludeSubdirs, true);
  b.s.config.Set(cfg::kTimeDateReset, true);
  b.RunMakes("A.PAK");
  b.host.Keys("a");  // no name is asked for
  PakArchive(b.s, b.Request());
  // B.DOC comes before A.TXT because the LEFT list groups files by extension. Each run names its
  // own archive, here without .PAK, and the file by its full path. The /I setting is still written
  // but no longer turns this into a single run.
  EXPECT_EQ(b.Lines(), (std::vector<std::string>{"PAK a /I D:\\OUT\\B C:\\WORK\\B.DOC", "PAK a /I D:\\OUT\\A C:\\WORK\\A.TXT"}));
  EXPECT_TRUE(b.host.clock.delays.empty());
  SearchRec made;
  ASSERT_EQ(b.s.platform.dos.FindFirst("D:\\OUT\\A.PAK", attr::kArchive, made), 0);
  // Time and date reset is on and A.TXT carries this date, so finding it on A.PAK would mean the
  // reset had run for separate archives too.
  EXPECT_NE(made.date, test::DosDate(1996, 2, 3));
}

TEST(PakArchive, WholeDirectorySwitchesIncludeSubDirsOnForTheCommandOnly) {
  PakHost b({"A.TXT"});  // nothing tagged: Ctrl-F9 packs the directory as it is
  b.mode = ArchiveMode::WholeDirectory;
  b.host.Keys("NEW", "Enter");
  // The call ends here because the keys run out, not through a menu choice. The borrowed setting
  // has to be put back on that way out as well.
  EXPECT_FALSE(EndsWithKeys([&] { PakArchive(b.s, b.Request()); }));
  EXPECT_NE(b.host.ScreenDump().find("i   Include Subdirs =  ON"), std::string::npos);
  EXPECT_FALSE(b.s.config.Get(cfg::kPakIncludeSubdirs));  // back off when the menu was left

  PakHost c({"A.TXT"});
  c.mode = ArchiveMode::WholeDirectory;
  c.host.Keys("NEW", "Enter", "a");
  PakArchive(c.s, c.Request());
  EXPECT_EQ(c.Lines(), std::vector<std::string>{"PAK a /I D:\\OUT\\NEW.PAK"});
  EXPECT_FALSE(c.s.config.Get(cfg::kPakIncludeSubdirs));

  // A setting that was on already stays on.
  PakHost d({"A.TXT"});
  d.mode = ArchiveMode::WholeDirectory;
  d.s.config.Set(cfg::kPakIncludeSubdirs, true);
  d.host.Keys("NEW", "Enter", "a");
  PakArchive(d.s, d.Request());
  // The old value is restored, not simply cleared: a plain "off" at the end would lose the user's
  // own choice.
  EXPECT_TRUE(d.s.config.Get(cfg::kPakIncludeSubdirs));
}

TEST(PakArchive, BackspaceEscAndPgDnEndTheMenuAndACancelledNameEndsTheCommand) {
  for (const char* key : {"Backspace", "Esc", "PgDn"}) {
    PakHost b({"A.TXT"});
    b.Tag({"A.TXT"});
    b.host.Keys("NEW", "Enter", key);
    // An empty OpResult asks for no reread and no change of window, so a cancelled command leaves
    // both sides as they are.
    EXPECT_EQ(PakArchive(b.s, b.Request()), OpResult{}) << key;
    EXPECT_TRUE(b.host.exec.runs.empty()) << key;
    EXPECT_TRUE(b.host.keyboard.queue.empty()) << key;
  }
  PakHost b({"A.TXT"});
  b.Tag({"A.TXT"});
  // This Esc answers the question for the name, so the menu never opens and no second key is
  // needed.
  b.host.Keys("Esc");
  EXPECT_EQ(PakArchive(b.s, b.Request()), OpResult{});
  EXPECT_TRUE(b.host.exec.runs.empty());
}

// --- UNPAK ---

TEST(PakUnarchive, EachItemRunsOncePerTaggedArchiveIntoTheRightDirectory) {
  struct Case {
    const char* key;
    const char* command;
    bool left;
  } cases[] = {
      {"e", "E /WP", false}, {"x", "X /WP", true}, {"n", "E /WO", false}, {"o", "E /WA", false},
      {"v", "V /R", false},  {"t", "T", false},    {"s", "C /EXE", true}, {"Enter", "E /WP", false},
  };
  for (const Case& c : cases) {
    PakHost b({"A.PAK", "B.ARC", "C.TXT"});
    b.Tag({"A.PAK", "B.ARC"});
    b.s.platform.dos.ChangeDir("C:\\");
    b.host.Keys(c.key);
    OpResult r = PakUnarchive(b.s, b.Request());
    const std::string cmd = "PAK " + std::string(c.command);
    // B.ARC runs first because the list is grouped by extension and ARC sorts before PAK. The
    // archives go by their bare names, which works because each run starts in C:\WORK.
    EXPECT_EQ(b.Lines(), (std::vector<std::string>{cmd + " B.ARC D:\\OUT", cmd + " A.PAK D:\\OUT"})) << c.key;
    for (const auto& run : b.host.exec.runs) EXPECT_EQ(run.currentDir, "C:\\WORK");
    EXPECT_TRUE(r.rereadRight);
    EXPECT_EQ(r.rereadLeft, c.left) << c.key;
    EXPECT_FALSE(r.leaveArchiveWindow);
  }
}

TEST(PakUnarchive, PathRestoreAndThePasswordFollowTheCommandOutsideTheArchiveWindow) {
  PakHost b({"X.PAK"});
  b.Tag({"X.PAK"});
  StoreArcPassword(b.s, "PW");
  b.host.Keys("p", "e");
  PakUnarchive(b.s, b.Request());
  // UNPAK joins the password straight to /G, giving /GPW, while the PAK menu writes /G= before it.
  // The path switch comes ahead of the password.
  EXPECT_EQ(b.Lines(), std::vector<std::string>{"PAK E /WP /PATH /GPW X.PAK D:\\OUT"});
  EXPECT_TRUE(b.s.config.Get(cfg::kPakPathRestore));
}

TEST(PakUnarchive, InTheArchiveWindowPathRestoreIsLeftOutAndMembersNameTheirTarget) {
  PakHost b({"X.PAK"});
  // The members come up tagged, which is why the delete case below has to clear a tag to leave one
  // out.
  ShowArcMembers(b.s, "C:\\WORK\\X.PAK", {"A.TXT", "B.TXT"});
  b.s.config.Set(cfg::kPakPathRestore, true);
  StoreArcPassword(b.s, "PW");
  b.host.Keys("e");
  OpResult r = PakUnarchive(b.s, b.Request());
  // Path restore is on, yet no /PATH is written, as each member already names its full target
  // under D:\OUT. The archive is given by its full path.
  EXPECT_EQ(b.Lines(), std::vector<std::string>{"PAK E /WP /GPW C:\\WORK\\X.PAK D:\\OUT\\A.TXT D:\\OUT\\B.TXT"});
  EXPECT_EQ(b.host.exec.runs[0].currentDir, "C:\\WORK");
  EXPECT_TRUE(r.leaveArchiveWindow);

  // Delete there names only the tagged members, and asks nothing.
  PakHost d({"X.PAK"});
  ShowArcMembers(d.s, "C:\\WORK\\X.PAK", {"A.TXT", "B.TXT", "C.TXT"});
  d.s.archive.Tags()[0] = 0;
  d.host.Keys("d");
  r = PakUnarchive(d.s, d.Request());
  EXPECT_EQ(d.Lines(), std::vector<std::string>{"PAK D C:\\WORK\\X.PAK D:\\OUT\\B.TXT D:\\OUT\\C.TXT"});
  EXPECT_EQ(d.Transcript().find("Delete ALL"), std::string::npos);
  EXPECT_TRUE(r.rereadLeft && r.leaveArchiveWindow);
}

TEST(PakUnarchive, PgDnCarriesOutTheHighlightedItem) {
  PakHost b({"X.PAK"});
  b.Tag({"X.PAK"});
  // "Down" moves from the first item to the second, and PgDn then acts like Enter on it. In the
  // PAK menu above the same key leaves without a run.
  b.host.Keys("Down", "PgDn");
  PakUnarchive(b.s, b.Request());
  EXPECT_EQ(b.Lines(), std::vector<std::string>{"PAK X /WP X.PAK D:\\OUT"});

  // On the toggle it flips it, and the menu stays open.
  PakHost t({"X.PAK"});
  t.Tag({"X.PAK"});
  t.host.Keys("End", "PgDn", "Esc");
  // The flipped setting stays although the command itself did nothing, so the result is still
  // empty.
  EXPECT_EQ(PakUnarchive(t.s, t.Request()), OpResult{});
  EXPECT_TRUE(t.s.config.Get(cfg::kPakPathRestore));
  EXPECT_TRUE(t.host.exec.runs.empty());
  EXPECT_TRUE(t.host.keyboard.queue.empty());
}

TEST(PakUnarchive, DeleteOfTaggedArchivesAsksForEachAndEscRunsNothing) {
  PakHost b({"A.PAK", "B.PAK"});
  b.Tag({"A.PAK", "B.PAK"});
  b.host.Keys("d", "y", "n");
  OpResult r = PakUnarchive(b.s, b.Request());
  // "y" answers for A.PAK and "n" for B.PAK, so one run remains. The left side is reread because
  // A.PAK changed there.
  EXPECT_EQ(b.Lines(), std::vector<std::string>{"PAK D A.PAK D:\\OUT"});
  EXPECT_NE(b.Transcript().find("Delete ALL members of A.PAK (Y/N)?Y"), std::string::npos);
  EXPECT_NE(b.Transcript().find("Delete ALL members of B.PAK (Y/N)?N"), std::string::npos);
  EXPECT_TRUE(r.rereadLeft);

  PakHost n({"A.PAK"});
  n.Tag({"A.PAK"});
  n.host.Keys("d", "n");
  // With every archive refused there is nothing left to run, and the result is the same as for Esc
  // in the menu.
  EXPECT_EQ(PakUnarchive(n.s, n.Request()), OpResult{});
  EXPECT_TRUE(n.host.exec.runs.empty());

  PakHost e({"A.PAK"});
  e.Tag({"A.PAK"});
  e.host.Keys("Esc");
  EXPECT_EQ(PakUnarchive(e.s, e.Request()), OpResult{});
  EXPECT_TRUE(e.host.exec.runs.empty());
}

}  // namespace
}  // namespace pl
