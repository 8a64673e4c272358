/*
 * Checks how the POSIX-backed Dos shows the host environment to a DOS program: variables that hold
 * paths come back as DOS paths, and FindOnPath resolves a program name in a set order. The fixture
 * fills a small host tree and builds a Dos of its own on it, with drive C: at the tree's root. The
 * host path and the program path are passed in as options, so the PATH of the test run plays no
 * part. COMSPEC and PL40LOC are read from the process environment at the time of the call, so the
 * tests that set them also unset them.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "support/test_host.h"

namespace pl {
namespace {

class DosEnv : public ::testing::Test {
 protected:
  void SetUp() override {
    host.WriteFile("TOOLS/pkunzip", "#!/bin/true\n");
    chmod(host.Host("TOOLS/pkunzip").c_str(), 0755);
    host.WriteFile("TOOLS/notexec", "data");
    host.WriteFile("TOOLS/ARC.EXE", "MZ");
    host.WriteFile("BIN/LHARC.EXE", "MZ");
    host.WriteFile("WORK/LHARC.EXE", "MZ");
    // Not a valid 8.3 name, so PATH must show an alias: the blank is dropped and the first six
    // letters of LONGTOOLS get ~1, which gives LONGTO~1.
    host.MakeDir("Long Tools");
    PosixDosOptions o;
    o.drives = {{'C', host.root.string()}};
    o.hostPath = host.Host("TOOLS").string() + "::/usr/bin:" + host.Host("Long Tools").string() + ":" +
                 host.Host("BIN").string();
    o.programPath = host.Host("BIN/PL44.EXE").string();
    dos = MakePosixDos(o);
  }
  test::TestHost host;
  std::unique_ptr<Dos> dos;
};

TEST_F(DosEnv, PathIsWrittenInDosPaths) {
  // /usr/bin lies under no drive and is left out; the empty entry too.
  EXPECT_EQ(dos->GetEnv("PATH"), "C:\\TOOLS;C:\\LONGTO~1;C:\\BIN");
  EXPECT_EQ(dos->ProgramDirectory(), "C:\\BIN");
}

TEST_F(DosEnv, ComspecIsPlcmdBesideTheProgramWhenUnset) {
  unsetenv("COMSPEC");
  EXPECT_EQ(dos->GetEnv("COMSPEC"), "C:\\BIN\\PLCMD");
  setenv("COMSPEC", host.Host("TOOLS/pkunzip").c_str(), 1);
  EXPECT_EQ(dos->GetEnv("COMSPEC"), "C:\\TOOLS\\PKUNZIP");
  // A path under no drive has no DOS form. It comes back unchanged, while such an entry in PATH is
  // left out.
  setenv("COMSPEC", "/opt/emulator/command.com", 1);
  EXPECT_EQ(dos->GetEnv("COMSPEC"), "/opt/emulator/command.com");
  unsetenv("COMSPEC");
}

TEST_F(DosEnv, Pl40locIsWrittenInDosPathsAndOthersPassAsTheyAre) {
  setenv("PL40LOC", (host.Host("TOOLS").string() + ":" + host.Host("BIN").string()).c_str(), 1);
  EXPECT_EQ(dos->GetEnv("PL40LOC"), "C:\\TOOLS;C:\\BIN");
  // A value already in DOS form passes through; the colon after C must not be taken for a
  // separator of host paths.
  setenv("PL40LOC", "C:\\PL44", 1);
  EXPECT_EQ(dos->GetEnv("PL40LOC"), "C:\\PL44");
  unsetenv("PL40LOC");
  EXPECT_EQ(dos->GetEnv("PL40LOC"), "");
  setenv("PL44_SOMETHING", "as it is", 1);
  EXPECT_EQ(dos->GetEnv("PL44_SOMETHING"), "as it is");
  EXPECT_EQ(dos->GetEnv("PL44_NOT_SET"), "");
}

TEST_F(DosEnv, FindOnPathLooksHereThenBesideTheProgramThenAlongThePath) {
  // Current directory first.
  ASSERT_EQ(dos->ChangeDir("C:\\WORK"), 0);
  EXPECT_EQ(dos->FindOnPath("LHARC.EXE"), "C:\\WORK\\LHARC.EXE");
  ASSERT_EQ(dos->ChangeDir("C:\\"), 0);
  // Then the program's own directory, before PATH.
  EXPECT_EQ(dos->FindOnPath("lharc.exe"), "C:\\BIN\\LHARC.EXE");
  EXPECT_EQ(dos->FindOnPath("PL44.EXE"), "C:\\BIN\\PL44.EXE");
  EXPECT_EQ(dos->FindOnPath("ARC.EXE"), "C:\\TOOLS\\ARC.EXE");
  // A host executable without extension answers to NAME.EXE, NAME.COM and NAME.
  EXPECT_EQ(dos->FindOnPath("PKUNZIP.EXE"), "C:\\TOOLS\\PKUNZIP");
  EXPECT_EQ(dos->FindOnPath("PKUNZIP.COM"), "C:\\TOOLS\\PKUNZIP");
  EXPECT_EQ(dos->FindOnPath("PKUNZIP"), "C:\\TOOLS\\PKUNZIP");
  EXPECT_FALSE(dos->FindOnPath("PKUNZIP.BAT"));
  // The file notexec gets no chmod in SetUp, so it answers to its exact name but not to NAME.EXE.
  EXPECT_FALSE(dos->FindOnPath("NOTEXEC.EXE"));
  EXPECT_EQ(dos->FindOnPath("NOTEXEC"), "C:\\TOOLS\\NOTEXEC");
  EXPECT_FALSE(dos->FindOnPath("PKZIP.EXE"));
  EXPECT_FALSE(dos->FindOnPath("*.EXE"));
  EXPECT_FALSE(dos->FindOnPath(""));
  // A name with a directory is taken as it stands.
  EXPECT_EQ(dos->FindOnPath("C:\\TOOLS\\ARC.EXE"), "C:\\TOOLS\\ARC.EXE");
  EXPECT_FALSE(dos->FindOnPath("C:\\WORK\\ARC.EXE"));
}

TEST(DosEnvHost, TestHostSeesItsOwnBinFolder) {
  test::TestHost host;
  EXPECT_EQ(host.dos->GetEnv("PATH"), "C:\\BIN");
  EXPECT_EQ(host.dos->FindOnPath("PL44.EXE"), "C:\\BIN\\PL44.EXE");
}

}  // namespace
}  // namespace pl
