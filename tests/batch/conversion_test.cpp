// Conversion over the recorder, with the archivers played by the test (fake_archivers.h): which
// lines run where, which sources are erased and which kept, and what the DOS screen says.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include <filesystem>
#include <fstream>
#include <string>

#include "batch/archive_members.h"
#include "batch/batch_lines.h"
#include "batch/conversion.h"
#include "batch/fake_archivers.h"
#include "batch/scratch.h"
#include "core/archive_system.h"
#include "platform/dos/dos_time.h"
#include "windows/tagging.h"
#include "windows/window_helpers.h"

namespace pl {
namespace {

using test::BuilderHost;
using test::Bytes;
using test::FakeArchivers;
using test::Text;
namespace fs = std::filesystem;

// Built from the whole range, not from a C string, so zero bytes inside an archive stay in the
// text.
std::string AsText(const Bytes& b) {
  return std::string(b.begin(), b.end());
}

// The source archives hold what the fake unpack writes: A.TXT and B.TXT.
Bytes TwoMemberZip() {
  return test::BuildZip({{"A.TXT", Text("alpha")}, {"B.TXT", Text("bravo!")}});
}
Bytes TwoMemberArc() {
  return test::BuildArc({{"A.TXT", Text("alpha")}, {"B.TXT", Text("bravo!")}});
}

// One conversion run for a test: put archives in WORK with Source, choose the target, then call
// Convert and read the recorded lines, the transcript and the files on the host. LEFT is C:\WORK
// and new archives go to D:\OUT unless a test sets another path.
struct ConvertHost {
  ConvertHost() : fake(b) {}
  void Source(const std::string& hostName, const Bytes& bytes) {
    b.host.WriteFile("WORK/" + hostName, AsText(bytes));
    // A fixed date and time, so a test can tell whether a new archive took over its source's
    // stamp.
    b.host.SetTime("WORK/" + hostName, 1993, 4, 5, 6, 7, 8);
  }
  void Relist() { RelistBoth(b.s, true, true); }
  void Target(uint8_t target) { b.s.config.Set(cfg::kConversionTarget, target); }
  // Runs the command on the named LEFT files, given by their DOS names. It may be called again in
  // one test: the lists are read anew and waited starts over, but the recorded runs and the
  // transcript go on growing unless the test clears them.
  void Convert(std::initializer_list<std::string_view> names) {
    // Files written since the last listing must be in the LEFT list before they can be tagged.
    Relist();
    b.Tag(names);
    b.s.win.taggedCount = static_cast<uint16_t>(names.size());
    // The closing text waits for a key: the command ends there.
    waited = false;
    try {
      ConversionCommand(b.s);
    } catch (const KeysExhausted&) {
      // The command asked for a key when none was left, so it had stopped at a text that waits.
      // When it returns by itself, waited stays false.
      waited = true;
    }
  }
  bool waited = false;
  const std::string& Screen() const { return b.host.dosScreen.transcript; }
  bool Has(std::string_view text) const { return Screen().find(text) != std::string::npos; }
  // A plain host path: the case of the name must be that of the file on disk.
  fs::path Out(const std::string& name) const { return b.host.DriveRoot('D') / "OUT" / name; }
  std::string Scratch() const { return "C:\\" + ScratchName(); }

  // Must stay before fake: members are built in the order they are declared, and fake is handed b.
  BuilderHost b{{"NOTE.TXT"}};
  FakeArchivers fake;
};

TEST(Conversion, AVerifiedConversionErasesTheSourceAndKeepsItsLongNameAndDate) {
  ConvertHost h;
  h.Source("Quarterly Report.zip", TwoMemberZip());
  h.Target(kToLzh);
  h.b.s.config.Set(cfg::kEraseConverted, true);
  h.b.s.config.Set(cfg::kMaintainTimeDate, true);
  // The list and the DOS lines know the long name only by its short alias; the new archive must
  // still come out under the long name, with the new extension.
  h.Convert({"QUARTE~1.ZIP"});

  ASSERT_EQ(h.b.Lines().size(), 2u) << h.Screen();
  EXPECT_EQ(h.b.Lines()[0], "PKUNZIP C:\\WORK\\QUARTE~1.ZIP");
  EXPECT_EQ(h.b.host.exec.runs[0].currentDir, h.Scratch());
  EXPECT_EQ(h.b.Lines()[1], "LHARC m /n QUARTE~1.LZH " + h.Scratch() + "\\*.*");
  EXPECT_EQ(h.b.host.exec.runs[1].currentDir, "D:\\OUT");
  EXPECT_TRUE(h.Has("Converting to .LZH files."));
  EXPECT_TRUE(h.Has("Temporary directory is " + h.Scratch()));
  EXPECT_TRUE(h.Has("Deleting C:\\WORK\\QUARTE~1.ZIP"));

  EXPECT_FALSE(fs::exists(h.b.host.Host("WORK/Quarterly Report.zip")));
  ASSERT_TRUE(fs::exists(h.Out("Quarterly Report.lzh"))) << h.Screen();
  struct stat st{};
  stat(h.Out("Quarterly Report.lzh").c_str(), &st);
  DosDateTime d = PackDosTime(st.st_mtime);
  // The stamp is compared in packed DOS form, which counts seconds in steps of two; the 8 seconds
  // of the source are even and so survive exactly.
  EXPECT_EQ(d.date, PackDate(1993, 4, 5));
  EXPECT_EQ(d.time, PackTime(6, 7, 8));
  // Nothing of the scratch directory is left.
  EXPECT_FALSE(fs::exists(h.b.host.Host(ScratchName())));
  // The host may tell capitals from small letters, so both spellings of the scratch name must be
  // gone.
  EXPECT_FALSE(fs::exists(h.b.host.Host(test::FakeArchivers::LowerName(ScratchName()))));
}

// A scratch directory that a killed run left (its process gone) is swept; one of a live process stays.
TEST(Conversion, ScratchDirectoriesOfKilledRunsAreSwept) {
  ConvertHost h;
  // The child ends at once and waitpid reaps it, which leaves a process number that no process
  // holds. Unreaped, it would still count as existing.
  pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  char dead[16], live[16];
  // The owner's process number is part of the directory name, as six hex digits: 4660 gives
  // pl001234.$!$. Even eight digits fit the 16 bytes with the closing zero.
  std::snprintf(dead, sizeof dead, "pl%06x.$!$", static_cast<unsigned>(child));
  // Process 1 runs as long as the system does, so its directory stands for a run still going.
  std::snprintf(live, sizeof live, "pl%06x.$!$", 1u);
  h.b.host.WriteFile(std::string(dead) + "/LEFT.TXT", "left by a killed run");
  h.b.host.WriteFile(std::string(live) + "/BUSY.TXT", "a run still going");
  h.Source("X.ZIP", TwoMemberZip());
  h.Target(kToLzh);
  h.Convert({"X.ZIP"});
  EXPECT_FALSE(fs::exists(h.b.host.Host(dead)));
  EXPECT_TRUE(fs::exists(h.b.host.Host(std::string(live) + "/BUSY.TXT")));
}

// The new archive's date cannot be set: the error with the bell, and the command stops after it.
TEST(Conversion, ADateThatCannotBeSetStopsTheCommand) {
  ConvertHost h;
  h.Source("A.ZIP", TwoMemberZip());
  h.Source("B.ZIP", TwoMemberZip());
  h.Target(kToLzh);
  h.b.s.config.Set(cfg::kMaintainTimeDate, true);
  // Only the setting of a file time fails, with EIO; 0 lets every other call through, so A.ZIP is
  // unpacked and compressed before the error comes.
  h.b.host.fault = [](std::string_view call, std::string_view) { return call == "settime" ? EIO : 0; };
  h.Convert({"A.ZIP", "B.ZIP"});
  h.b.host.fault = nullptr;
  EXPECT_TRUE(h.waited);
  EXPECT_TRUE(h.Has("Resetting D:\\OUT\\A.LZH date/time stamp.")) << h.Screen();
  EXPECT_TRUE(h.Has("ERROR in resetting date/time stamp for D:\\OUT\\A.LZH\a"));
  EXPECT_TRUE(h.Has("This function is aborted...press any key to continue..."));
  EXPECT_EQ(h.b.Lines().size(), 2u);  // B.ZIP is not begun
}

TEST(Conversion, SameFormatInOneDirectoryIsRefusedBeforeAnythingRuns) {
  ConvertHost h;
  h.Source("X.ZIP", TwoMemberZip());
  // RIGHT now shows the source's own directory, so X.ZIP converted to ZIP would be written over
  // X.ZIP.
  h.b.s.right.SetPath("C:\\WORK\\*.*");
  h.Target(kToZip);
  h.b.s.config.Set(cfg::kEraseConverted, true);
  h.Convert({"X.ZIP"});
  EXPECT_TRUE(h.b.Lines().empty());
  EXPECT_TRUE(h.waited);  // a failure is always shown, whatever the pause setting
  EXPECT_TRUE(h.Has("X.ZIP kept: it would replace itself.")) << h.Screen();
  EXPECT_TRUE(h.Has("Not converted: X.ZIP"));
  // Compared byte by byte, since a file that merely exists could have been rewritten.
  EXPECT_EQ(h.b.host.ReadFile("WORK/X.ZIP"), AsText(TwoMemberZip()));
}

TEST(Conversion, AFailedCompressKeepsTheSourceEvenWithEraseOn) {
  ConvertHost h;
  h.Source("X.ZIP", TwoMemberZip());
  h.Target(kToArc);
  h.b.s.config.Set(cfg::kEraseConverted, true);
  // The compress line is still run and recorded, hence two lines below, but no new archive
  // appears.
  h.fake.compressWrites = false;
  h.Convert({"X.ZIP"});
  EXPECT_EQ(h.b.Lines().size(), 2u);
  EXPECT_TRUE(h.Has("X.ZIP kept: the new archive was not written.")) << h.Screen();
  EXPECT_FALSE(h.Has("Deleting"));
  EXPECT_FALSE(h.Has("Processed 1"));
  EXPECT_TRUE(fs::exists(h.b.host.Host("WORK/X.ZIP")));
}

TEST(Conversion, TheUsersFilesInTheTemporaryDirectoryStayOutOfTheArchive) {
  ConvertHost h;
  // Lies directly in the temporary directory, where a compress line over C:\TMP\*.* would pack it
  // and move it away.
  h.b.host.WriteFile("TMP/X.TXT", "the user's own");
  h.b.s.config.Set(cfg::kTempDirectory, "C:\\TMP");
  h.Source("X.ZIP", TwoMemberZip());
  h.Target(kToZip);
  h.b.s.config.Set(cfg::kEraseConverted, true);
  h.Convert({"X.ZIP"});
  const std::string scratch = "C:\\TMP\\" + ScratchName();
  ASSERT_EQ(h.b.Lines().size(), 2u) << h.Screen();
  EXPECT_EQ(h.b.host.exec.runs[0].currentDir, scratch);
  // Only the tail of the line is checked, because the ZIP switches before it depend on the
  // settings.
  EXPECT_NE(h.b.Lines()[1].find(" " + scratch + "\\*.*"), std::string::npos) << h.b.Lines()[1];
  EXPECT_EQ(h.b.host.ReadFile("TMP/X.TXT"), "the user's own");
  std::vector<MemberStamp> members = ReadMemberStamps(h.b.s, "D:\\OUT\\X.ZIP", ZipKind);
  ASSERT_EQ(members.size(), 2u);
  EXPECT_EQ(members[0].storedName, "A.TXT");
  EXPECT_EQ(members[1].storedName, "B.TXT");
  EXPECT_FALSE(fs::exists(h.b.host.Host("WORK/X.ZIP")));
  // A setting that is no whole DOS path is refused before anything is made.
  h.b.s.config.Set(cfg::kTempDirectory, "TMP");
  // Forgets the two runs of X.ZIP, so that the empty list below speaks for Y.ZIP alone.
  h.b.host.exec.runs.clear();
  h.Source("Y.ZIP", TwoMemberZip());
  h.Convert({"Y.ZIP"});
  EXPECT_TRUE(h.waited);
  EXPECT_TRUE(h.b.Lines().empty());
  EXPECT_TRUE(h.Has("The temporary directory TMP is no whole DOS path")) << h.Screen();
}

TEST(Conversion, ANewArchiveNameThatIsTakenIsRefusedForThatArchive) {
  ConvertHost h;
  h.Source("FOO.ARC", TwoMemberArc());
  h.Source("FOO.ZIP", TwoMemberZip());
  h.Target(kToLzh);
  // Both sources lead to FOO.LZH. FOO.ARC comes first and takes the name, so the two recorded
  // lines are its unpack and its compress, and FOO.ZIP runs nothing.
  h.Convert({"FOO.ARC", "FOO.ZIP"});
  ASSERT_EQ(h.b.Lines().size(), 2u) << h.Screen();
  EXPECT_EQ(h.b.Lines()[0], "PKUNPAK -x C:\\WORK\\FOO.ARC");
  EXPECT_TRUE(h.Has("FOO.ZIP not converted: FOO.LZH exists in D:\\OUT.")) << h.Screen();
  EXPECT_TRUE(h.Has("Not converted: FOO.ZIP"));
  EXPECT_TRUE(h.Has("Processed 1 archive(d) files."));
  EXPECT_EQ(ReadMemberStamps(h.b.s, "D:\\OUT\\FOO.LZH", LzhKind).size(), 2u);
}

TEST(Conversion, AnUnpackedLinkMakesTheConversionFailAndIsNeverFollowed) {
  ConvertHost h;
  h.b.host.WriteFile("SECRET.TXT", "not for the archive");
  h.fake.link = "EVIL.TXT";
  // The link leads out of the scratch directory to a file on the drive; following it would pack or
  // remove that file.
  h.fake.linkTarget = h.b.host.Host("SECRET.TXT").string();
  h.Source("X.ZIP", TwoMemberZip());
  h.Target(kToZip);
  h.b.s.config.Set(cfg::kEraseConverted, true);
  h.Convert({"X.ZIP"});
  ASSERT_EQ(h.b.Lines().size(), 1u);  // no compress run
  EXPECT_TRUE(h.Has("X.ZIP kept: it unpacked a link (EVIL.TXT), which is never followed.")) << h.Screen();
  EXPECT_TRUE(fs::exists(h.b.host.Host("WORK/X.ZIP")));
  EXPECT_EQ(h.b.host.ReadFile("SECRET.TXT"), "not for the archive");
  EXPECT_FALSE(fs::exists(h.Out("x.zip")));
  for (const std::string& dir : h.fake.scratchSeen) EXPECT_FALSE(fs::exists(dir)) << dir;
}

TEST(Conversion, WhatIsNoArchiveIsNotConvertedAndNotCounted) {
  ConvertHost h;
  h.b.s.config.Set(cfg::kPauseAfterOps, true);
  // NOTE.TXT is there from the start, put in by the host's constructor, and is a plain text file.
  h.Convert({"NOTE.TXT"});
  EXPECT_TRUE(h.b.Lines().empty());
  EXPECT_TRUE(h.Has("Cannot convert NOTE.TXT"));
  EXPECT_FALSE(h.Has("Processed"));
  EXPECT_TRUE(h.Has("Press any key to return to Pelicrate...."));
}

TEST(Conversion, AMissingCompressProgramIsNamed) {
  ConvertHost h;
  h.Source("X.ZIP", TwoMemberZip());
  h.Target(kToLzh);
  h.b.s.config.Set(ArchiverPresentField(kLharc), false);
  h.Convert({"X.ZIP"});
  EXPECT_TRUE(h.waited);
  EXPECT_TRUE(h.Has("LHARC.EXE not in DOS path...aborting...")) << h.Screen();
  EXPECT_TRUE(h.b.Lines().empty());
  h.Target(kToArc);
  // Any of these three programs can make an ARC, so all must be absent before the target is
  // refused; for LZH the one flag was enough.
  for (uint8_t sys : {kPkpak, kArc, kArca}) h.b.s.config.Set(ArchiverPresentField(sys), false);
  // Leaves only the second command's text to be searched.
  h.b.host.dosScreen.transcript.clear();
  h.Convert({"X.ZIP"});
  EXPECT_TRUE(h.waited);
  EXPECT_TRUE(h.Has("ARC.EXE ,ARCA.COM, PKPAK.EXE not in DOS path...aborting...")) << h.Screen();
}

TEST(Conversion, WithOnlyArcaTheCompressLineMovesWithD) {
  ConvertHost h;
  h.Source("X.ZIP", TwoMemberZip());
  h.Target(kToArc);
  // With PKPAK and ARC gone, ARCA is the only program left for the ARC target. Its line has no
  // move command in front but ends in /D.
  for (uint8_t sys : {kPkpak, kArc}) h.b.s.config.Set(ArchiverPresentField(sys), false);
  h.Convert({"X.ZIP"});
  EXPECT_FALSE(h.waited);  // the pause is off and nothing failed
  ASSERT_EQ(h.b.Lines().size(), 2u) << h.Screen();
  EXPECT_EQ(h.b.Lines()[0], "PKUNZIP C:\\WORK\\X.ZIP");
  EXPECT_EQ(h.b.Lines()[1], "ARCA X.ARC " + h.Scratch() + "\\*.* /D");
  EXPECT_EQ(ReadMemberStamps(h.b.s, "D:\\OUT\\X.ARC", ArcKind).size(), 2u);
}

TEST(Conversion, EscBetweenArchivesStopsBeforeTheNext) {
  ConvertHost h;
  h.Source("A.ZIP", TwoMemberZip());
  h.Source("B.ZIP", TwoMemberZip());
  h.Target(kToLzh);
  // The keys arrive while the first program runs, so Esc is already waiting when A.ZIP is
  // finished; Enter is there for the text that asks for a key.
  h.fake.keysOnFirstRun = {"Esc", "Enter"};
  h.Convert({"A.ZIP", "B.ZIP"});
  // The unpack and the compress of A.ZIP: Esc does not cut short the archive in hand, and B.ZIP is
  // never begun.
  EXPECT_EQ(h.b.Lines().size(), 2u);
  EXPECT_TRUE(fs::exists(h.Out("a.lzh")) || fs::exists(h.Out("A.LZH")));
  EXPECT_TRUE(h.Has("This function is aborted...press any key to continue...")) << h.Screen();
}

}  // namespace
}  // namespace pl
