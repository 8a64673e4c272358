// PKPAK and PKUNPAK over the recorder: the menus as the user works them, the command line, current
// directory and response file of every run, and the menus' screens.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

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

// PKPAK is made the hot system before a test touches the menus. As with PAK, a test tags files,
// queues keys, calls PkpakArchive or PkunpakUnarchive and reads the recorded runs. The two menus
// overlap in their programs: some PKUNPAK items, such as viewing comments or erasing members, are
// carried out by PKPAK.
struct PkpakHost : BuilderHost {
  explicit PkpakHost(std::vector<std::string> names) : BuilderHost(std::move(names)) {
    s.config.Set(cfg::kHotSystem, kPkpak);
  }
};

TEST(PkpakMenus, EachMenuAsItOpens) {
  PkpakHost b({"A.TXT", "B.ARC"});
  b.Tag({"A.TXT"});
  b.host.Keys("NEW", "Enter");
  EXPECT_FALSE(EndsWithKeys([&] { PkpakArchive(b.s, b.Request()); }));
  EXPECT_TRUE(MatchesGolden(b.host.screen, "drivers/pkpak_menu", kFreeSpace));

  // A second host is needed because the first still has the PKPAK menu open on its screen.
  PkpakHost u({"A.TXT", "B.ARC"});
  u.Tag({"B.ARC"});
  EXPECT_FALSE(EndsWithKeys([&] { PkunpakUnarchive(u.s, u.Request()); }));
  EXPECT_TRUE(MatchesGolden(u.host.screen, "drivers/pkunpak_menu", kFreeSpace));
}

// --- PKPAK ---

TEST(PkpakArchive, EachItemGivesItsSwitchAndAddWithCommentsWritesAxc) {
  struct Case {
    const char* key;
    const char* sw;
    bool move;
  };
  // Adding has four forms built from one stem: "a" gives -a, "x" appends x, "c" appends c and "k"
  // appends both, in the order -axc. Only "m" takes files from the left side.
  const Case cases[] = {{"a", "-a", false}, {"x", "-ax", false}, {"c", "-ac", false}, {"k", "-axc", false},
                        {"f", "-f", false}, {"u", "-u", false},  {"i", "-i", false},  {"m", "-m", true}};
  for (const Case& c : cases) {
    PkpakHost b({"A.TXT", "B.TXT"});
    b.Tag({"A.TXT", "B.TXT"});
    b.host.Keys("NEW", "Enter", c.key);
    OpResult r = PkpakArchive(b.s, b.Request());
    // The typed name goes out as D:\OUT\NEW, with no extension added, where PAK writes NEW.PAK.
    // This is an ASSERT because the next lines index the first run, which must exist.
    ASSERT_EQ(b.Lines(), std::vector<std::string>{WithResponse("PKPAK " + std::string(c.sw) + " D:\\OUT\\NEW")})
        << c.key;
    EXPECT_EQ(b.host.exec.runs[0].currentDir, "C:\\WORK");
    EXPECT_EQ(b.host.exec.runs[0].responseFile, "A.TXT\r\nB.TXT\r\n");
    EXPECT_EQ(r.rereadLeft, c.move) << c.key;
  }
}

TEST(PkpakArchive, AStoredPasswordFollowsTheSwitchAfterAG) {
  PkpakHost b({"A.TXT"});
  b.Tag({"A.TXT"});
  StoreArcPassword(b.s, "OPEN");
  b.host.Keys("NEW", "Enter", "k");
  PkpakArchive(b.s, b.Request());
  // The password has no switch of its own: -axc, then g, then OPEN make the single word -axcgOPEN.
  // A blank anywhere inside it would split it into two arguments.
  EXPECT_EQ(b.Lines(), std::vector<std::string>{WithResponse("PKPAK -axcgOPEN D:\\OUT\\NEW")});
  EXPECT_EQ(b.host.exec.runs[0].responseFile.find("OPEN"), std::string::npos);
}

TEST(PkpakArchive, UsePasswordWithNoneStoredAndNoneGivenWritesTheSwitchAlone) {
  PkpakHost b({"A.TXT"});
  b.Tag({"A.TXT"});
  b.s.config.Set(cfg::kUsePassword, true);
  // Esc gives up the password, not the command. The run still takes place, with neither a g nor a
  // password after -a.
  b.host.Keys("NEW", "Enter", "a", "Esc");  // Esc leaves the " Define Password " dialog
  PkpakArchive(b.s, b.Request());
  EXPECT_EQ(b.Lines(), std::vector<std::string>{WithResponse("PKPAK -a D:\\OUT\\NEW")});
}

TEST(PkpakArchive, APasswordTheShellWouldActOnIsRefusedWhenStoredAndAskedForAgain) {
  PkpakHost b({"A.TXT"});
  b.Tag({"A.TXT"});
  // To the DOS shell ">" means redirection, so A>B on a command line would send output to a file.
  // The builder therefore opens the password dialog instead of using the stored text, and the keys
  // run out there before anything has run.
  StoreArcPassword(b.s, "A>B");
  b.host.Keys("NEW", "Enter", "a");
  EXPECT_FALSE(EndsWithKeys([&] { PkpakArchive(b.s, b.Request()); }));
  EXPECT_NE(b.host.ScreenDump().find("Define Password"), std::string::npos);
  EXPECT_TRUE(b.host.exec.runs.empty());
}

TEST(PkpakArchive, PgDnDoesNotEndTheMenuEscDoes) {
  PkpakHost b({"A.TXT"});
  b.Tag({"A.TXT"});
  // PgDn is passed over and the menu is still there to take "u". In the PAK and PKZIP menus the
  // same key would have ended the command.
  b.host.Keys("NEW", "Enter", "PgDn", "u");
  PkpakArchive(b.s, b.Request());
  EXPECT_EQ(b.Lines(), std::vector<std::string>{WithResponse("PKPAK -u D:\\OUT\\NEW")});

  PkpakHost e({"A.TXT"});
  e.Tag({"A.TXT"});
  e.host.Keys("NEW", "Enter", "Esc");
  EXPECT_EQ(PkpakArchive(e.s, e.Request()), OpResult{});
  EXPECT_TRUE(e.host.exec.runs.empty());
}

TEST(PkpakArchive, SeparateArchivesGiveOneRunPerFileAndNoDateReset) {
  PkpakHost b({"A.TXT", "B.DOC"});
  b.Tag({"A.TXT", "B.DOC"});
  b.mode = ArchiveMode::PerFile;
  b.s.config.Set(cfg::kTimeDateReset, true);
  StoreArcPassword(b.s, "PW");
  // The hook writes A.ARC on both runs, so the archive exists for the date check. It holds b by
  // reference, which is fine here since b also owns the hook.
  b.host.exec.onRun = [&](const test::ExecRecord&) {
    std::ofstream(b.host.DriveRoot('D') / "OUT" / "A.ARC") << "archive";
  };
  // One key is enough: archives named after their files need no question for a name.
  b.host.Keys("a");
  PkpakArchive(b.s, b.Request());
  // The password is joined to the switch on every run, not just the first. B.DOC leads because the
  // list is grouped by extension.
  EXPECT_EQ(b.Lines(), (std::vector<std::string>{"PKPAK -agPW D:\\OUT\\B C:\\WORK\\B.DOC", "PKPAK -agPW D:\\OUT\\A C:\\WORK\\A.TXT"}));
  SearchRec made;
  ASSERT_EQ(b.s.platform.dos.FindFirst("D:\\OUT\\A.ARC", attr::kArchive, made), 0);
  EXPECT_NE(made.date, b.s.left.list[0].date);
}

// --- PKUNPAK ---

TEST(PkunpakUnarchive, EachItemRunsOncePerTaggedArchiveIntoTheRightDirectory) {
  struct Case {
    const char* key;
    const char* sw;
  };
  const Case cases[] = {{"x", "-x"}, {"r", "-r"}, {"n", "-n"}, {"a", "-pa"}, {"b", "-pb"}, {"t", "-t"}};
  for (const Case& c : cases) {
    PkpakHost b({"A.ARC", "B.ARC", "C.TXT"});
    b.Tag({"A.ARC", "B.ARC"});
    StoreArcPassword(b.s, "PW");
    b.host.Keys(c.key);
    OpResult r = PkunpakUnarchive(b.s, b.Request());
    // The password rule is the same as for packing: "-pa" becomes "-pagPW" and "-t" becomes
    // "-tgPW".
    const std::string sw = std::string(c.sw) + "gPW";
    EXPECT_EQ(b.Lines(),
              (std::vector<std::string>{"PKUNPAK " + sw + " A.ARC D:\\OUT", "PKUNPAK " + sw + " B.ARC D:\\OUT"}))
        << c.key;
    for (const auto& run : b.host.exec.runs) EXPECT_EQ(run.currentDir, "C:\\WORK");
    EXPECT_TRUE(r.rereadRight);
  }
}

TEST(PkunpakUnarchive, ViewCommentsRunsPkpakOncePerTaggedArchiveByItsFullName) {
  PkpakHost b({"A.ARC", "B.ARC"});
  b.Tag({"A.ARC", "B.ARC"});
  b.host.Keys("v");
  PkunpakUnarchive(b.s, b.Request());
  // This item takes the full path and no target directory, unlike the extracting items, since
  // nothing is written to the right side.
  EXPECT_EQ(b.Lines(), (std::vector<std::string>{"PKPAK -vc C:\\WORK\\A.ARC", "PKPAK -vc C:\\WORK\\B.ARC"}));
}

TEST(PkunpakUnarchive, EraseOfTaggedArchivesAsksFirstForEachArchive) {
  PkpakHost b({"A.ARC", "B.ARC"});
  b.Tag({"A.ARC", "B.ARC"});
  b.host.Keys("e", "n", "y");
  const OpResult r = PkunpakUnarchive(b.s, b.Request());
  // "n" answers for A.ARC and "y" for B.ARC. A refusal skips that one archive and does not end the
  // command.
  EXPECT_EQ(b.Lines(), std::vector<std::string>{"PKUNPAK -d B.ARC D:\\OUT"});
  EXPECT_TRUE(r.rereadLeft);  // B.ARC shrank
  EXPECT_NE(b.Transcript().find("Delete ALL members of A.ARC (Y/N)?N"), std::string::npos);
  // A.ARC was refused but is still tagged afterwards, so leaving an archive out of the runs must
  // not cost the user the tag.
  EXPECT_EQ(b.s.win.tagArray[0], 1);
}

TEST(PkunpakUnarchive, EraseInTheArchiveWindowRemovesTheTaggedMembersWithPkpak) {
  PkpakHost b({"X.ARC"});
  ShowArcMembers(b.s, "C:\\WORK\\X.ARC", {"A.TXT", "B.TXT", "C.TXT"});
  // Clearing the third tag leaves A.TXT and B.TXT, so C.TXT must be missing from the line below.
  b.s.archive.Tags()[2] = 0;
  StoreArcPassword(b.s, "PW");
  b.host.Keys("e");
  OpResult r = PkunpakUnarchive(b.s, b.Request());
  // Members are named on the line itself, without a path and without a response file. Tagged
  // members are deleted without a question, which is asked only for whole archives.
  EXPECT_EQ(b.Lines(), std::vector<std::string>{"PKPAK -dgPW C:\\WORK\\X.ARC A.TXT B.TXT"});
  EXPECT_EQ(b.host.exec.runs[0].currentDir, "C:\\WORK");
  EXPECT_EQ(b.Transcript().find("Delete ALL"), std::string::npos);
  EXPECT_TRUE(r.leaveArchiveWindow);
  EXPECT_TRUE(r.rereadLeft);
}

TEST(PkunpakUnarchive, ExtractInTheArchiveWindowNamesTheMembersInTheResponseFileBeforeTheTarget) {
  PkpakHost b({"X.ARC"});
  ShowArcMembers(b.s, "C:\\WORK\\X.ARC", {"A.TXT", "B.TXT"});
  b.host.Keys("r");
  OpResult r = PkunpakUnarchive(b.s, b.Request());
  // The target is added outside WithResponse because the response file has to stand between the
  // archive and D:\OUT.
  ASSERT_EQ(b.Lines(), std::vector<std::string>{WithResponse("PKUNPAK -r C:\\WORK\\X.ARC") + " D:\\OUT"});
  EXPECT_EQ(b.host.exec.runs[0].responseFile, "A.TXT\r\nB.TXT\r\n");
  EXPECT_TRUE(r.leaveArchiveWindow);
}

TEST(PkunpakUnarchive, ViewCommentsInTheArchiveWindowShowsTheArchiveShownOnce) {
  PkpakHost b({"X.ARC"});
  ShowArcMembers(b.s, "C:\\WORK\\X.ARC", {"A.TXT", "B.TXT"});
  b.host.Keys("v");
  OpResult r = PkunpakUnarchive(b.s, b.Request());
  // Two members are tagged, but the comments belong to the archive, so there is one run and no
  // member is named.
  EXPECT_EQ(b.Lines(), std::vector<std::string>{"PKPAK -vc C:\\WORK\\X.ARC"});
  EXPECT_TRUE(r.leaveArchiveWindow);
}

}  // namespace
}  // namespace pl
