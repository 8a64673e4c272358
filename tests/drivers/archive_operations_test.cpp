// The Archive, UnArchive, update and self-extracting commands over the recorder: what the family in
// use is asked to run, in which directory, with which names, and what the windows and settings are
// afterwards. The main screen's keys where the command loop's share matters (the temporary tag), the
// commands themselves elsewhere.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "catalogue/archive_builders.h"
#include "catalogue/archive_files.h"
#include "config/settings_file.h"
#include "core/program_exit.h"
#include "core/archive_system.h"
#include "drivers/archive_command.h"
#include "drivers/archive_systems.h"
#include "drivers/builder_host.h"
#include "drivers/hot_archive.h"
#include "drivers/unarchive_command.h"
#include "support/file_fixtures.h"
#include "windows/status.h"
#include "windows/tagging.h"
#include "windows/window_helpers.h"

namespace pl {
namespace {

using test::BuilderHost;
using test::kResponse;

using test::WithResponse;

void StorePassword(Session& s, const std::string& plain) {
  s.config.Set(cfg::kUsePassword, true);
  s.config.Set(cfg::kPassword, ScrambleText(s.settings.scrambleKey, plain));
}

std::string CurrentDir(Session& s) {
  std::string dir;
  s.platform.dos.GetCurrentDir(-1, dir);
  return dir;
}

// The current directory somewhere else than the LEFT window, so that a command must change it.
void LeaveLeftDirectory(Session& s) {
  s.platform.dos.SetCurrentDrive(3);
  s.platform.dos.ChangeDir("D:\\OUT");
}

// Writes a file into the RIGHT directory, D:\OUT, after the windows were read.
void WriteRight(BuilderHost& b, const std::string& name, const std::string& content = "x") {
  std::ofstream(b.host.DriveRoot('D') / "OUT" / name, std::ios::binary) << content;
}

// Tags LEFT entries by name, with their counts.
void Tag(BuilderHost& b, std::initializer_list<std::string_view> names) {
  for (auto n : names)
    if (int i = b.Index(n); i > 0 && !IsTagged(b.s, i)) TagEntry(b.s, i);
}

bool Tagged(BuilderHost& b, std::string_view name) {
  int i = b.Index(name);
  return i > 0 && b.s.win.tagArray[static_cast<size_t>(i - 1)] != 0;
}

// A system's decompress program on the DOS PATH, and its presence noted.
void MakePresent(BuilderHost& b, uint8_t system) {
  b.host.WriteFile("BIN/" + std::string(PresenceProgram(system)), "x");
  CheckArchiverNow(b.s, system);
}

// A self-extracting ZIP program: a stub, the archive where the ZIP programs put it.
test::Bytes ZipProgram() {
  test::Bytes b = test::Stub(2934);
  test::Append(b, test::BuildZip({{"INSIDE.TXT", test::Text("inside")}}, 2934));
  return b;
}

void WriteBytes(const std::filesystem::path& path, const test::Bytes& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

// --- Archive ---

TEST(ArchiveKeys, F9WithNothingTaggedArchivesTheCursorFileAloneAndLeavesItUntagged) {
  test::TestHostOptions o;
  o.moreDrives = "D";
  test::TestHost host(o);
  host.WriteFile("WORK/A.TXT", "a");
  host.WriteFile("WORK/B.TXT", "b");
  std::filesystem::create_directories(host.DriveRoot('D') / "OUT");
  host.keyboard.typeAhead = false;
  host.exec.onRun = [&](const test::ExecRecord&) {
    std::ofstream(host.DriveRoot('D') / "OUT" / "new.zip") << "PK";
  };
  // The name, Add, and the key that closes the DOS screen.
  host.Keys("F9", "NEW", "Enter", "a", "Enter");
  test::RunProgram(host, {"C:\\WORK", "D:\\OUT"});

  ASSERT_EQ(host.exec.runs.size(), 1u);
  EXPECT_EQ(host.exec.runs[0].Line(), WithResponse("PKZIP -a  -o D:\\OUT\\NEW"));
  EXPECT_EQ(host.exec.runs[0].responseFile, "A.TXT\r\n");
  EXPECT_EQ(host.exec.runs[0].currentDir, "C:\\WORK");
  Session& s = host.session;
  EXPECT_EQ(s.win.taggedCount, 0);
  EXPECT_FALSE(s.loop.temporaryTag);
  EXPECT_EQ(test::LeftRow(host, 1).substr(0, 3), "  A");  // no tag mark
  // The RIGHT window was read again: the new archive is listed.
  EXPECT_NE(test::RightRow(host, 1).find(" NEW      ZIP "), std::string::npos) << test::RightRow(host, 1);
  EXPECT_EQ(CurrentDir(s), s.startDir);
}

TEST(ArchiveCommand, RunsTheFamilyInUseInTheLeftDirectoryAndComesBack) {
  BuilderHost b({"A.TXT", "B.TXT"});
  Tag(b, {"A.TXT", "B.TXT"});
  LeaveLeftDirectory(b.s);
  b.host.Keys("NEW", "Enter", "a");
  OpResult r = ArchiveCommand(b.s, b.Request());
  ASSERT_EQ(b.Lines(), std::vector<std::string>{WithResponse("PKZIP -a  -o D:\\OUT\\NEW")});
  EXPECT_EQ(b.host.exec.runs[0].currentDir, "C:\\WORK");
  EXPECT_EQ(b.host.exec.runs[0].responseFile, "A.TXT\r\nB.TXT\r\n");
  EXPECT_TRUE(r.rereadRight);
  EXPECT_EQ(b.s.triggerEvent, kCompress);
  EXPECT_EQ(CurrentDir(b.s), "D:\\OUT");
}

TEST(ArchiveCommand, AnEmptyLeftWindowAsksNothingUnlessTheWholeDirectoryIsMeant) {
  BuilderHost b({});
  b.host.Keys("Esc");
  EXPECT_EQ(ArchiveCommand(b.s, b.Request()), OpResult{});
  EXPECT_EQ(b.host.keyboard.queue.size(), 1u);  // no name was asked for

  b.mode = ArchiveMode::WholeDirectory;
  ArchiveCommand(b.s, b.Request());  // the name dialog takes the Esc
  EXPECT_TRUE(b.host.keyboard.queue.empty());
  EXPECT_TRUE(b.host.exec.runs.empty());
}

TEST(ArchiveCommand, SeparateArchivesWithPkzipRunOnceForEachFileAndLastOneCommand) {
  BuilderHost b({"A.TXT", "B.DOC", "C.TXT"});
  Tag(b, {"A.TXT", "B.DOC"});
  b.mode = ArchiveMode::PerFile;
  b.host.Keys("a");  // no name is asked for: each file names its own archive
  OpResult r = ArchiveCommand(b.s, b.Request());
  // In list order: by extension first.
  EXPECT_EQ(b.Lines(), (std::vector<std::string>{"PKZIP -a  -o D:\\OUT\\B C:\\WORK\\B.DOC",
                                                 "PKZIP -a  -o D:\\OUT\\A C:\\WORK\\A.TXT"}));
  EXPECT_TRUE(r.rereadRight);
}

TEST(ArchiveCommand, WholeDirectoryTurnsRecursiveZipOnForItsRunOnly) {
  BuilderHost b({"A.TXT"}, {}, true);
  b.mode = ArchiveMode::WholeDirectory;
  b.KeysDuringRuns({"Enter"});
  b.host.Keys("NEW", "Enter", "a");
  ArchiveCommand(b.s, b.Request());
  EXPECT_EQ(b.Lines(), std::vector<std::string>{"PKZIP -a -r  -o D:\\OUT\\NEW"});
  EXPECT_EQ(b.host.exec.runs[0].responseFile, "");  // PKZIP takes the whole directory itself
  // The menu showed it on; the setting stays as it was.
  EXPECT_FALSE(b.s.config.Get(cfg::kRecursiveZip));

  // A setting that was on before stays on.
  BuilderHost on({"A.TXT"});
  on.s.config.Set(cfg::kRecursiveZip, true);
  on.mode = ArchiveMode::WholeDirectory;
  on.host.Keys("Esc");
  ArchiveCommand(on.s, on.Request());
  EXPECT_TRUE(on.s.config.Get(cfg::kRecursiveZip));
}

TEST(ArchiveCommand, TheHotArchiveIsAddedToWithoutAName) {
  BuilderHost b({"A.TXT"});
  Tag(b, {"A.TXT"});
  b.s.config.Set(cfg::kHotArchiveOn, true);
  b.s.config.Set(cfg::kHotArchivePath, "D:\\OUT\\FOO.ZIP");
  b.host.Keys("a");
  ArchiveCommand(b.s, b.Request());
  EXPECT_EQ(b.Lines(), std::vector<std::string>{WithResponse("PKZIP -a  -o D:\\OUT\\FOO.ZIP")});
}

TEST(HotArchive, TakesTheSystemsExtensionAndStaysOffWhenItsPathWouldBeCut) {
  BuilderHost b({"A.TXT"});
  WriteRight(b, "FOO.LZH");
  RelistBoth(b.s, true, false);
  ToggleHotArchive(b.s, 1);
  EXPECT_TRUE(b.s.config.Get(cfg::kHotArchiveOn));
  EXPECT_EQ(b.s.config.Get(cfg::kHotArchivePath), "D:\\OUT\\FOO.ZIP");
  b.s.config.Set(cfg::kHotSystem, kLharc);
  RebuildHotArchivePath(b.s);
  EXPECT_EQ(b.s.config.Get(cfg::kHotArchivePath), "D:\\OUT\\FOO.LZH");
  ToggleHotArchive(b.s, 1);
  EXPECT_FALSE(b.s.config.Get(cfg::kHotArchiveOn));

  // A RIGHT directory of 75 characters leaves no room for a name of eight and an extension.
  std::string deep = "D:";
  std::filesystem::path dir = b.host.DriveRoot('D');
  for (int i = 0; i < 8; ++i) {
    deep += "\\DIRECTRY";
    dir /= "DIRECTRY";
  }
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "LONGNAME.ZIP") << "x";
  b.s.right.SetPath(deep + "\\*.*");
  RelistBoth(b.s, true, false);
  ASSERT_EQ(b.s.right.Count(), 1);
  int sounds = b.host.sound.sounds;
  ToggleHotArchive(b.s, 1);
  EXPECT_FALSE(b.s.config.Get(cfg::kHotArchiveOn));
  EXPECT_EQ(b.host.sound.sounds, sounds + 1);  // the beep still comes
}

// --- UnArchive ---

TEST(UnarchiveCommand, AutoUnarchiveTakesTheFirstTaggedFilesFamilyAndPutsTheSystemBack) {
  // The list runs by extension: X.ZIP is the first tagged file.
  BuilderHost b({"X.ZIP", "Y.ZOO"});
  MakePresent(b, kPkzip);
  b.s.config.Set(cfg::kHotSystem, kArc);
  b.s.config.Set(cfg::kAutoUnarchive, true);
  Tag(b, {"X.ZIP", "Y.ZOO"});
  b.host.Keys("x");
  OpResult r = UnarchiveCommand(b.s, b.Request());
  EXPECT_EQ(b.Lines(), std::vector<std::string>{"PKUNZIP -en X.ZIP D:\\OUT"});
  EXPECT_EQ(b.host.exec.runs[0].currentDir, "C:\\WORK");
  EXPECT_TRUE(r.rereadRight);
  EXPECT_FALSE(Tagged(b, "Y.ZOO"));  // PKUNZIP does not unpack it
  EXPECT_EQ(b.s.config.Get(cfg::kHotSystem), kArc);
  ShowStatus(b.s, Side::Right);
  EXPECT_EQ(b.host.TextAt(23, 43, 13), "ARC is active");
  EXPECT_EQ(b.s.triggerEvent, kDecompress);
}

TEST(UnarchiveCommand, EachSystemKeepsOnlyTheArchivesItUnpacks) {
  struct Case {
    uint8_t system;
    std::vector<std::string> kept;
  } cases[] = {
      {kPkzip, {"A.ZIP"}},
      {kPak, {"B.ARC", "C.LZH", "D.PAK", "E.SDN"}},
      {kLharc, {"C.LZH"}},
      {kArc, {"B.ARC"}},
      {kArca, {"B.ARC"}},
      {kPkpak, {"B.ARC"}},
  };
  for (const Case& c : cases) {
    BuilderHost b({"A.ZIP", "B.ARC", "C.LZH", "D.PAK", "E.SDN"});
    b.s.config.Set(cfg::kHotSystem, c.system);
    Tag(b, {"A.ZIP", "B.ARC", "C.LZH", "D.PAK", "E.SDN"});
    UntagForeignArchives(b.s, c.system);
    std::vector<std::string> kept;
    for (const char* n : {"A.ZIP", "B.ARC", "C.LZH", "D.PAK", "E.SDN"})
      if (Tagged(b, n)) kept.push_back(n);
    EXPECT_EQ(kept, c.kept) << int(c.system);
    EXPECT_EQ(b.s.win.taggedCount, c.kept.size()) << int(c.system);
  }
}

TEST(UnarchiveCommand, PakUntagsAZipAndExtractsTheArc) {
  BuilderHost b({"A.ZIP", "B.ARC"});
  b.s.config.Set(cfg::kHotSystem, kPak);
  b.s.config.Set(cfg::kAutoUnarchive, false);
  Tag(b, {"A.ZIP", "B.ARC"});
  b.host.Keys("e");
  OpResult r = UnarchiveCommand(b.s, b.Request());
  EXPECT_EQ(b.Lines(), std::vector<std::string>{"PAK E /WP B.ARC D:\\OUT"});
  EXPECT_FALSE(Tagged(b, "A.ZIP"));
  EXPECT_TRUE(Tagged(b, "B.ARC"));
  EXPECT_TRUE(r.rereadRight);
}

TEST(UnarchiveCommand, NothingOfTheSystemsKindTaggedSaysSoAndUntagsAll) {
  // Without Auto UnArchive nothing is of PKZIP's kind; with it the first tagged file's family (an
  // LZH file's) is not on the PATH.
  for (bool autoUnarchive : {false, true}) {
    BuilderHost b({"B.TXT", "C.LZH"});
    b.s.config.Set(cfg::kAutoUnarchive, autoUnarchive);
    Tag(b, {"B.TXT", "C.LZH"});
    // The box waits for its key: read it there.
    EXPECT_THROW(UnarchiveCommand(b.s, b.Request()), KeysExhausted);
    EXPECT_NE(b.host.ScreenDump().find("Incompatible UnArchive system."), std::string::npos) << b.host.ScreenDump();
    EXPECT_TRUE(b.host.exec.runs.empty());
    EXPECT_EQ(b.s.win.taggedCount, 0);
    EXPECT_FALSE(Tagged(b, "C.LZH"));
  }
}

TEST(UnarchiveKeys, MembersTaggedInTheArchiveWindowGoToTheFamilyThatReadsItOnLeaving) {
  test::TestHostOptions o;
  o.moreDrives = "D";
  test::TestHost host(o);
  host.MakeDir("WORK");
  host.WriteFile("BIN/PKUNZIP.EXE", "x");  // Auto UnArchive finds the family of the cursor file
  WriteBytes(host.Host("WORK/PLAIN.ZIP"),
             test::BuildZip({{"A.TXT", test::Text("aaa")}, {"B.TXT", test::Text("bbb")}}));
  std::filesystem::create_directories(host.DriveRoot('D') / "OUT");
  host.keyboard.typeAhead = false;
  // Open, tag the first member, leave: the PKUNZIP menu, Extract, the closing key.
  host.Keys("Enter", "Space", "Esc", "x", "Enter");
  test::RunProgram(host, {"C:\\WORK", "D:\\OUT"});
  ASSERT_EQ(host.exec.runs.size(), 1u) << host.ScreenDump();
  EXPECT_EQ(host.exec.runs[0].Line(), "PKUNZIP -en C:\\WORK\\PLAIN.ZIP " + std::string(kResponse) + " D:\\OUT");
  EXPECT_EQ(host.exec.runs[0].responseFile, "A.TXT\r\n");
  EXPECT_EQ(host.exec.runs[0].currentDir, "C:\\WORK");
  EXPECT_EQ(host.session.archiveWindow.memberExtractionCount, 0);
  EXPECT_EQ(host.session.config.Get(cfg::kHotSystem), kPkzip);
}

TEST(UnarchiveCommand, TheArchiveWindowsMembersGoToItsFamilyWhateverIsInUse) {
  BuilderHost b({});
  b.host.MakeDir("WORK");
  WriteBytes(b.host.Host("WORK/PLAIN.ZIP"), test::BuildZip({{"A.TXT", test::Text("aaa")}}));
  b.s.config.Set(cfg::kHotSystem, kArc);
  ASSERT_EQ(ReadZipDirectory(b.s, "C:\\WORK\\PLAIN.ZIP"), 1);
  b.s.archive.Tags()[0] = 1;
  ArchiveWindowState& w = b.s.archiveWindow;
  w.memberExtractionCount = 1;
  w.memberCount = 1;
  w.kind = ZipKind;
  w.archivePath = "C:\\WORK\\PLAIN.ZIP";
  b.host.Keys("x");
  OpResult r = UnarchiveCommand(b.s, b.Request());
  EXPECT_EQ(b.Lines(),
            std::vector<std::string>{"PKUNZIP -en C:\\WORK\\PLAIN.ZIP " + std::string(kResponse) + " D:\\OUT"});
  EXPECT_TRUE(r.leaveArchiveWindow);
  EXPECT_EQ(b.s.config.Get(cfg::kHotSystem), kArc);
}

TEST(UnarchiveCommand, ASelfExtractingProgramTaggedUnderAutoGoesToTheFamilyOfItsArchive) {
  BuilderHost b({"NOTE.TXT"});
  WriteBytes(b.host.Host("WORK/SFX.EXE"), ZipProgram());
  WriteBytes(b.host.Host("WORK/PLAIN.EXE"), test::Stub(4000));
  RelistBoth(b.s, false, true);
  MakePresent(b, kPkzip);
  b.s.config.Set(cfg::kHotSystem, kLharc);
  b.s.config.Set(cfg::kAutoUnarchive, true);
  Tag(b, {"SFX.EXE"});
  b.host.Keys("x");
  UnarchiveCommand(b.s, b.Request());
  EXPECT_EQ(b.Lines(), std::vector<std::string>{"PKUNZIP -en SFX.EXE D:\\OUT"});
  EXPECT_EQ(b.s.config.Get(cfg::kHotSystem), kLharc);

  // A DOS program that holds no archive has no family to unpack it.
  BuilderHost plain({"NOTE.TXT"});
  WriteBytes(plain.host.Host("WORK/PLAIN.EXE"), test::Stub(4000));
  RelistBoth(plain.s, false, true);
  plain.s.config.Set(cfg::kAutoUnarchive, true);
  Tag(plain, {"PLAIN.EXE"});
  plain.host.Keys("Enter");
  EXPECT_EQ(UnarchiveCommand(plain.s, plain.Request()), OpResult{});
  EXPECT_TRUE(plain.host.exec.runs.empty());
  EXPECT_EQ(plain.s.win.taggedCount, 0);  // with the message
}

// --- Update ---

TEST(UpdateArchives, EveryTaggedFileGoesIntoEveryArchiveOfTheFamily) {
  BuilderHost b({"A.TXT", "B.TXT", "C.TXT"}, {}, true);
  for (const char* n : {"X.ZIP", "Y.ZIP", "Z.ZIP", "W.ARC"}) WriteRight(b, n);
  RelistBoth(b.s, true, false);
  Tag(b, {"A.TXT", "C.TXT"});
  b.host.Keys("Enter");  // after "Press any key"
  OpResult r = UpdateArchives(b.s, b.Request(), b.s.right.Count());
  EXPECT_EQ(b.Lines(), (std::vector<std::string>{
                           "PKZIP -u D:\\OUT\\X.ZIP C:\\WORK\\A.TXT",
                           "PKZIP -u D:\\OUT\\Y.ZIP C:\\WORK\\A.TXT",
                           "PKZIP -u D:\\OUT\\Z.ZIP C:\\WORK\\A.TXT",
                           "PKZIP -u D:\\OUT\\X.ZIP C:\\WORK\\C.TXT",
                           "PKZIP -u D:\\OUT\\Y.ZIP C:\\WORK\\C.TXT",
                           "PKZIP -u D:\\OUT\\Z.ZIP C:\\WORK\\C.TXT",
                       }));
  EXPECT_NE(b.Transcript().find("Processed 6 archive(d) files."), std::string::npos) << b.Transcript();
  EXPECT_TRUE(r.rereadRight);

  struct Case {
    uint8_t system;
    std::string line;
  } cases[] = {
      {kPkpak, "PKPAK -u D:\\OUT\\W.ARC C:\\WORK\\A.TXT"}, {kArca, "ARCA D:\\OUT\\W.ARC C:\\WORK\\A.TXT"},
      {kArc, "ARC u D:\\OUT\\W.ARC C:\\WORK\\A.TXT"},
  };
  for (const Case& c : cases) {
    b.host.exec.runs.clear();
    b.s.config.Set(cfg::kHotSystem, c.system);
    b.s.config.Set(cfg::kPauseAfterOps, false);
    UntagAll(b.s);
    Tag(b, {"A.TXT"});
    UpdateArchives(b.s, b.Request(), b.s.right.Count());
    EXPECT_EQ(b.Lines(), std::vector<std::string>{c.line});
  }
}

// --- self-extracting programs ---

TEST(RunSelfExtractors, RunsEachTaggedProgramDirectlyInTheRightDirectoryWithThePassword) {
  BuilderHost b({"A.TXT", "X.COM", "Y.EXE"}, {}, true);
  b.host.keyboard.typeAhead = false;
  Tag(b, {"A.TXT", "X.COM", "Y.EXE"});
  StorePassword(b.s, "Pw");
  b.host.Keys("Enter");  // the closing key
  OpResult r = RunSelfExtractors(b.s, TaggedOrCursorRequest(b.s, 1));
  ASSERT_EQ(b.host.exec.runs.size(), 2u);
  EXPECT_EQ(b.host.exec.runs[0].program, "C:\\WORK\\X.COM");
  EXPECT_EQ(b.host.exec.runs[0].params, " -sPw");
  EXPECT_EQ(b.host.exec.runs[0].currentDir, "D:\\OUT");
  EXPECT_EQ(b.host.exec.runs[1].program, "C:\\WORK\\Y.EXE");
  EXPECT_EQ(b.host.exec.runs[1].params, " -sPw");
  EXPECT_EQ(b.Transcript(),
            "<clear>Extracting files to D:\\OUT\r\n\r\nExtracting X.COM\r\n\r\nExtracting Y.EXE\r\n"
            "\r\nExtracted 2 files.  Any key continues...\r\n");
  EXPECT_EQ(b.Transcript().find("Pw"), std::string::npos);  // the password stays on the command line
  EXPECT_EQ(b.host.sound.tones.at(0).hz, 800);  // the beep, with Beeps/Bells off
  EXPECT_TRUE(r.rereadRight);
  EXPECT_EQ(b.s.win.taggedCount, 3);
  EXPECT_EQ(CurrentDir(b.s), "C:\\WORK");
}

TEST(RunSelfExtractors, TheCursorProgramAloneWhenNothingIsTaggedAndNoPasswordUnlessStored) {
  BuilderHost b({"X.EXE", "Y.COM"});
  b.s.config.Set(cfg::kUsePassword, true);  // but none stored: nothing is asked
  RunSelfExtractors(b.s, TaggedOrCursorRequest(b.s, b.Index("Y.COM")));
  ASSERT_EQ(b.host.exec.runs.size(), 1u);
  EXPECT_EQ(b.host.exec.runs[0].program, "C:\\WORK\\Y.COM");
  EXPECT_EQ(b.host.exec.runs[0].params, "");
  EXPECT_EQ(b.s.win.taggedCount, 0);
  EXPECT_TRUE(b.host.keyboard.queue.empty());

  // Esc between programs ends the list.
  BuilderHost esc({"X.EXE", "Y.COM"});
  Tag(esc, {"X.EXE", "Y.COM"});
  esc.KeysDuringRuns({"Esc"});
  RunSelfExtractors(esc.s, TaggedOrCursorRequest(esc.s, 1));
  EXPECT_EQ(esc.host.exec.runs.size(), 1u);
}

}  // namespace
}  // namespace pl
