// plcmd on a self-extracting DOS program: the family's stand-in (a recorder here) unpacks it into
// the current directory, with the password when one was given; any other DOS program only says that
// it cannot run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "catalogue/archive_builders.h"
#include "plcmd/child_run.h"

namespace pl::test {
namespace {

// Runs the real plcmd binary on programs in a temporary tree that stands for drive C: and checks
// what a recording script was handed. The fixture writes two programs with an archive behind their
// stub and one that is a stub alone. Run starts the child in OUT, and the script, found through
// PROG, leaves record.txt. A test then compares that record, or the child's error text when no
// script should have run.
std::string AsText(Bytes b) {
  return std::string(b.begin(), b.end());
}

class PlcmdSelfExtract : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.MakeDir("BIN");
    tree.MakeDir("OUT");
    // The redirection truncates record.txt, so a second run in the same test leaves only its own
    // record.
    tree.Script("PROG/standin",
                "{ echo \"name=[$(basename \"$0\")]\"; pwd; for a in \"$@\"; do echo \"arg=[$a]\"; done; } > \"" +
                    tree.Path("record.txt") + "\"\n");
    // One script under three names: basename of $0 shows which link was called. The link target is
    // relative, so it is looked up within PROG.
    for (const char* name : {"pkunzip", "lharc", "pak"}) symlink("standin", tree.Path(std::string("PROG/") + name).c_str());
    Bytes zip = Stub(2934);
    // A ZIP directory stores offsets, so the builder gets the same 2934 as the stub before it;
    // change both together.
    Append(zip, BuildZip({{"INSIDE.TXT", Text("inside")}}, 2934));
    tree.Write("WORK/ZIPSFX.EXE", AsText(zip));
    Bytes lzh = Stub(1870);
    Append(lzh, BuildLzh({{"INSIDE.TXT", Text("inside")}}));
    tree.Write("WORK/LZHSFX.EXE", AsText(lzh));
    tree.Write("WORK/GAME.EXE", AsText(Stub(3000)));
  }

  ChildResult Run(const std::string& line) {
    std::vector<std::string> env = {
        "PATH=" + tree.Path("BIN") + ":/usr/bin:/bin",
        "HOME=" + tree.root,
        "PL44_DRIVES=C=" + tree.root,
        "PL44_PROGDIR=" + tree.Path("PROG"),
    };
    for (const char* keep : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
      if (const char* v = std::getenv(keep)) env.push_back(std::string(keep) + "=" + v);
    return RunChild(PL_BIN_DIR "/plcmd", {"/C", line}, env, tree.Path("OUT"));
  }

  TempTree tree;
};

TEST_F(PlcmdSelfExtract, TheFamilysStandInUnpacksIntoTheCurrentDirectory) {
  ChildResult r = Run("C:\\WORK\\ZIPSFX.EXE -sPW");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(tree.Read("record.txt"), "name=[pkunzip]\n" + tree.Path("OUT") +
                                         "\narg=[-sPW]\narg=[C:\\WORK\\ZIPSFX.EXE]\narg=[C:\\OUT]\n");

  // With lharc no target is passed, so the recorded directory is what shows where the files go.
  r = Run("C:\\WORK\\LZHSFX.EXE");
  EXPECT_EQ(tree.Read("record.txt"), "name=[lharc]\n" + tree.Path("OUT") + "\narg=[x]\narg=[C:\\WORK\\LZHSFX.EXE]\n");
}

TEST_F(PlcmdSelfExtract, AnyOtherDosProgramSaysItCannotRun) {
  ChildResult r = Run("C:\\WORK\\GAME.EXE -sPW");
  EXPECT_EQ(r.err, "C:\\WORK\\GAME.EXE: a DOS program; it cannot run here.\n");
  EXPECT_FALSE(tree.Exists("record.txt"));
}

}  // namespace
}  // namespace pl::test
