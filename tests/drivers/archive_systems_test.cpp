// Which archive systems are found on the DOS PATH, which one is chosen, and which one unpacks an
// archive file. Fake programs are planted in C:\BIN, the test host's PATH and program directory: an
// executable host file without extension (as the stand-ins are) or a file with the DOS name itself.
#include <gtest/gtest.h>

#include <cctype>

#include <sys/stat.h>

#include <algorithm>
#include <initializer_list>
#include <string>

#include "core/archive_system.h"
#include "core/messages.h"
#include "drivers/archive_systems.h"
#include "drivers/external_programs.h"
#include "platform/dos/dos.h"
#include "support/run_program.h"
#include "support/test_host.h"

namespace pl {
namespace {

using test::TestHost;

// A program the PATH can find: "pkunzip" as an executable host file, "ARCE.COM" as a plain one.
void Plant(TestHost& host, std::string_view name) {
  std::string path = "BIN/" + std::string(name);
  host.WriteFile(path, "#!/bin/sh\n");
  chmod(host.Host(path).c_str(), 0755);
}

void PlantAll(TestHost& host) {
  for (std::string_view p : {"pkunzip", "lharc", "pkunpak", "pak", "arce", "arc"}) Plant(host, p);
}

// The stored flags, as the codes 0..5 of the systems found.
std::string PresentSystems(const Session& s) {
  std::string out;
  for (uint8_t system = 0; system <= kLharc; ++system)
    if (ArchiverPresent(s, system)) out += static_cast<char>('0' + system);
  return out;
}

TEST(CheckArchivers, AFirstStartTakesTheFirstSystemFoundInItsOwnOrder) {
  struct Case {
    std::initializer_list<std::string_view> programs;
    uint8_t stored;
    uint8_t hot;
    std::string present;
  } cases[] = {
      {{"pkunzip", "lharc", "pkunpak", "pak", "arce", "arc"}, kNoSystem, kPkzip, "012345"},
      // ARCE.COM is looked for before ARC.EXE.
      {{"ARC.EXE", "ARCE.COM"}, kNoSystem, kArca, "34"},
      {{"lharc", "arc"}, kNoSystem, kLharc, "45"},
      {{"PKUNPAK.EXE"}, kNoSystem, kPkpak, "0"},
      // A stored choice stays, found or not.
      {{"pkunzip"}, kPak, kPak, "1"},
      {{}, kArc, kArc, ""},
  };
  for (const Case& c : cases) {
    TestHost host;
    for (std::string_view p : c.programs) Plant(host, p);
    Session& s = host.session;
    // Flags of an earlier run are replaced, not added to.
    for (uint8_t system = 0; system <= kLharc; ++system) s.config.Set(ArchiverPresentField(system), true);
    s.config.Set(cfg::kHotSystem, c.stored);
    CheckArchivers(s);
    EXPECT_EQ(s.config.Get(cfg::kHotSystem), c.hot) << c.present;
    EXPECT_EQ(PresentSystems(s), c.present);
    EXPECT_EQ(host.sound.sounds, 0) << "no message: " << c.present;
  }
}

TEST(CheckArchivers, NothingFoundWithoutASystemSaysSoAndTheStatusLineShowsPkzip) {
  TestHost host;
  host.session.config.Set(cfg::kHotSystem, kNoSystem);
  host.Keys("Enter");  // closes the message box
  ASSERT_FALSE(test::RunProgram(host).ended);
  // The box came and went: the alarm sounded once; then the status line repaired the code.
  EXPECT_EQ(host.sound.sounds, 1);
  EXPECT_EQ(host.session.config.Get(cfg::kHotSystem), kPkzip);
  EXPECT_EQ(host.TextAt(23, 43, 33), "PKZIP is active                  ");
}

TEST(CheckArchivers, RunsBeforeTheStatusLineSoAStoredNoSystemTakesWhatIsFound) {
  TestHost host;
  Plant(host, "lharc");
  host.session.config.Set(cfg::kHotSystem, kNoSystem);
  ASSERT_FALSE(test::RunProgram(host).ended);
  EXPECT_EQ(host.session.config.Get(cfg::kHotSystem), kLharc);
  EXPECT_EQ(host.TextAt(23, 43, 15), "LHARC is active");
}

TEST(SelectHotSystem, AFoundSystemIsTakenAMissingOneIsReportedAndTheOldOneStays) {
  TestHost host;
  Plant(host, "arc");
  Session& s = host.session;
  s.config.Set(cfg::kHotSystem, kPkzip);
  // Item 1 is ARC.
  EXPECT_TRUE(SelectHotSystem(s, 1));
  EXPECT_EQ(s.config.Get(cfg::kHotSystem), kArc);
  EXPECT_TRUE(ArchiverPresent(s, kArc));

  // Item 6 is LHARC, whose flag said present: the check is made again and stored.
  s.config.Set(ArchiverPresentField(kLharc), true);
  EXPECT_THROW(SelectHotSystem(s, 6), KeysExhausted);  // the message box waits for its key
  EXPECT_EQ(host.TextAt(8, 22, 31), "Archive system not in DOS path!");
  EXPECT_EQ(host.sound.sounds, 1);
  host.Keys("Esc");
  EXPECT_FALSE(SelectHotSystem(s, 6));
  EXPECT_EQ(s.config.Get(cfg::kHotSystem), kArc);
  EXPECT_FALSE(ArchiverPresent(s, kLharc));

  // The menu's items map to their systems.
  PlantAll(host);
  const uint8_t systems[] = {kArc, kPkpak, kArca, kPkzip, kPak, kLharc};
  for (int item = 1; item <= 6; ++item) {
    EXPECT_TRUE(SelectHotSystem(s, item));
    EXPECT_EQ(s.config.Get(cfg::kHotSystem), systems[item - 1]) << item;
  }
  EXPECT_FALSE(SelectHotSystem(s, 0));
  EXPECT_FALSE(SelectHotSystem(s, 7));
  EXPECT_EQ(s.config.Get(cfg::kHotSystem), kLharc);
}

TEST(SystemForArchiveName, TheFirstExtensionTheNameHoldsDecides) {
  struct Case {
    std::initializer_list<std::string_view> programs;
    std::string_view name;
    uint8_t system;
  } cases[] = {
      {{"pkunzip", "lharc", "pkunpak", "pak", "arce", "arc"}, "X.ZIP", kPkzip},
      {{"pkunzip", "lharc", "pkunpak", "pak", "arce", "arc"}, "x.lzh", kLharc},
      {{"pkunzip", "lharc", "pkunpak", "pak", "arce", "arc"}, "X.ARC", kPkpak},
      {{"pkunzip", "lharc", "pkunpak", "pak", "arce", "arc"}, "X.PAK", kPak},
      {{"pkunzip", "lharc", "pkunpak", "pak", "arce", "arc"}, "X.SDN", kPak},
      {{"pkunzip", "lharc", "pkunpak", "pak", "arce", "arc"}, "X.CFG", kNoSystem},
      // By name ARC comes before ARCE.
      {{"ARC.EXE", "ARCE.COM"}, "X.ARC", kArc},
      {{"ARCE.COM"}, "X.ARC", kArca},
      {{"pak"}, "X.ARC", kPak},
      {{}, "X.ARC", kNoSystem},
      {{}, "X.ZIP", kNoSystem},
      {{"arc"}, "X.LZH", kNoSystem},
      // Self-extracting programs need no program of ours.
      {{}, "X.EXE", kSfxExe},
      {{}, "X.COM", kSfxCom},
      // "Contains", not "ends with": the first rule that matches wins.
      {{"pkunzip"}, "X.ZIP.EXE", kPkzip},
      {{}, "X.EXE.COM", kSfxExe},
  };
  for (const Case& c : cases) {
    TestHost host;
    for (std::string_view p : c.programs) Plant(host, p);
    CheckArchivers(host.session);
    EXPECT_EQ(SystemForArchiveName(host.session, c.name), c.system) << c.name;
  }
}

// A LEFT list of the given names, the ones marked with '*' tagged; the cursor on entry `cursor`.
void SetList(Session& s, std::initializer_list<std::string_view> names, int cursor = 1) {
  s.left.list.clear();
  s.win.tagArray.clear();
  for (std::string_view n : names) {
    FileEntry e;
    bool tagged = n.front() == '*';
    SetEntryName(e, tagged ? n.substr(1) : n);
    s.left.list.push_back(e);
    s.win.tagArray.push_back(tagged ? 1 : 0);
  }
  s.win.active = Side::Left;
  s.win.cursor = cursor;
}

TEST(SystemForTaggedFile, TheFirstLetterOfTheExtensionDecides) {
  struct Case {
    std::initializer_list<std::string_view> programs;
    std::string_view name;
    uint8_t system;
  } cases[] = {
      // For a tagged .ARC, ARCE comes before ARC (by name it is the other way round).
      {{"ARC.EXE", "ARCE.COM"}, "X.ARC", kArca},
      {{"pkunpak", "arce"}, "X.ARC", kPkpak},
      {{"arc"}, "X.ARC", kArc},
      {{"pak"}, "X.ARC", kPak},
      {{"pkunzip"}, "X.ZIP", kPkzip},
      {{"lharc"}, "X.LZH", kLharc},
      {{"pkunzip", "lharc", "pkunpak", "pak", "arce", "arc"}, "X.CFG", kNoSystem},
      {{}, "X.EXE", kSfxExe},
      {{}, "X.COM", kSfxCom},
      // The first letter only.
      {{"pkunzip"}, "X.ZZZ", kPkzip},
      {{"pkunzip", "lharc", "pkunpak", "pak", "arce", "arc"}, "README", kNoSystem},
  };
  for (const Case& c : cases) {
    TestHost host;
    for (std::string_view p : c.programs) Plant(host, p);
    CheckArchivers(host.session);
    SetList(host.session, {c.name});
    EXPECT_EQ(SystemForTaggedFile(host.session, true), c.system) << c.name;
  }
}

TEST(SystemForTaggedFile, PakIsLookedForAtThatMomentWhateverTheFlagSays) {
  TestHost host;
  Session& s = host.session;
  SetList(s, {"*X.SDN", "Y.PAK"});
  s.config.Set(ArchiverPresentField(kPak), true);
  EXPECT_EQ(SystemForTaggedFile(s, false), kNoSystem);
  EXPECT_EQ(SystemForTaggedFile(s, true), kNoSystem);
  Plant(host, "PAK.EXE");
  s.config.Set(ArchiverPresentField(kPak), false);
  EXPECT_EQ(SystemForTaggedFile(s, false), kPak);
  EXPECT_EQ(SystemForTaggedFile(s, true), kPak);
  // The moment's answer is not stored.
  EXPECT_FALSE(ArchiverPresent(s, kPak));
}

TEST(SystemForTaggedFile, TheCursorEntryOrTheFirstTaggedOneOrElseTheLastEntry) {
  TestHost host;
  PlantAll(host);
  Session& s = host.session;
  CheckArchivers(s);
  SetList(s, {"A.ZIP", "*B.LZH", "*C.ARC", "D.EXE"}, 1);
  EXPECT_EQ(SystemForTaggedFile(s, true), kPkzip);
  EXPECT_EQ(SystemForTaggedFile(s, false), kLharc);
  SetList(s, {"A.ZIP", "B.LZH", "C.ARC", "D.EXE"}, 2);
  EXPECT_EQ(SystemForTaggedFile(s, true), kLharc);
  EXPECT_EQ(SystemForTaggedFile(s, false), kSfxExe);
  SetList(s, {});
  EXPECT_EQ(SystemForTaggedFile(s, true), kNoSystem);
  EXPECT_EQ(SystemForTaggedFile(s, false), kNoSystem);
}

// The built program's own directory holds a stand-in for every archiver a command line names, and
// the presence check finds every family there.
TEST(ExternalPrograms, EveryArchiverWeRunHasAStandInBesideTheProgram) {
  PosixDosOptions o;
  o.drives = {{'C', PL_BIN_DIR}};
  o.hostPath = "/nonexistent-pl44-path";
  o.programPath = std::string(PL_BIN_DIR) + "/pl44";
  auto dos = MakePosixDos(o);
  for (std::string_view name : kArchiverPrograms) {
    bool found = dos->FindOnPath(std::string(name) + ".EXE") || dos->FindOnPath(std::string(name) + ".COM");
    EXPECT_TRUE(found) << name;
  }
  for (uint8_t system = 0; system <= kLharc; ++system) {
    std::string_view program = PresenceProgram(system);
    EXPECT_TRUE(dos->FindOnPath(program)) << program;
    std::string_view stem = program.substr(0, program.find('.'));
    EXPECT_NE(std::find(kArchiverPrograms.begin(), kArchiverPrograms.end(), stem), kArchiverPrograms.end())
        << stem;
  }
}

// The program's own directory lies on no drive: the stand-ins beside it are found all the same (by
// their host paths), as plcmd finds them there.
TEST(ExternalPrograms, TheStandInsBesideTheProgramAreFoundWhenItsDirectoryLiesOnNoDrive) {
  test::TestHost host;
  PosixDosOptions o;
  o.drives = {{'C', host.root.string()}};
  o.hostPath = "/nonexistent-pl44-path";
  o.programPath = std::string(PL_BIN_DIR) + "/pl44";
  auto dos = MakePosixDos(o);
  ASSERT_EQ(dos->ProgramDirectory(), "");
  for (uint8_t system = 0; system <= kLharc; ++system) {
    std::string_view program = PresenceProgram(system);
    std::string stem(program.substr(0, program.find('.')));
    for (char& c : stem) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(dos->FindOnPath(program), std::string(PL_BIN_DIR) + "/" + stem) << program;
  }
  EXPECT_EQ(dos->FindOnPath("LIST.COM"), std::string(PL_BIN_DIR) + "/list");
  EXPECT_EQ(dos->FindOnPath("NOSUCH.EXE"), std::nullopt);
  EXPECT_EQ(dos->FindOnPath("PL44"), std::string(PL_BIN_DIR) + "/pl44");
}

}  // namespace
}  // namespace pl
