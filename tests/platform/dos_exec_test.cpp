#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "platform/dos/posix_exec.h"
#include "support/test_host.h"

namespace pl {
namespace {

// A program that writes down what it was given: its arguments, directory and environment.
const char* kRecorder =
    "#!/bin/sh\n"
    "out=\"$(dirname \"$0\")/record.txt\"\n"
    "{ pwd; for a in \"$@\"; do echo \"arg=[$a]\"; done;\n"
    "  echo \"tail=[$PL44_CMDTAIL]\"; echo \"drives=[$PL44_DRIVES]\"; echo \"progdir=[$PL44_PROGDIR]\";\n"
    "  echo \"mine=[$PL44_TEST_VALUE]\"; } > \"$out\"\n";

class DosExec : public ::testing::Test {
 protected:
  void SetUp() override {
    host.WriteFile("BIN/recorder", kRecorder);
    chmod(host.Host("BIN/recorder").c_str(), 0755);
    host.WriteFile("BIN/PLAIN.EXE", "MZ not for Linux");
    chmod(host.Host("BIN/PLAIN.EXE").c_str(), 0644);
    host.WriteFile("BIN/NOSHEBANG", "echo would need a shell\n");
    chmod(host.Host("BIN/NOSHEBANG").c_str(), 0755);
    host.MakeDir("WORK/Sub Dir");
    exec = MakePosixExec(*host.dos);
  }
  test::TestHost host;
  std::unique_ptr<Exec> exec;
};

TEST_F(DosExec, RunsTheHostProgramWithArgumentsDirectoryAndEnvironment) {
  ASSERT_EQ(host.dos->ChangeDir("C:\\WORK\\SUBDIR~1"), 0);
  setenv("PL44_TEST_VALUE", "inherited", 1);
  setenv("PL44_CMDTAIL", "stale", 1);
  ASSERT_EQ(exec->Execute("C:\\BIN\\RECORDER", " /C PKZIP  -a\tX.ZIP @C:\\PL44RESP.$!$"), 0);
  std::string root = host.root.string();
  EXPECT_EQ(host.ReadFile("BIN/record.txt"),
            root +
                "/WORK/Sub Dir\n"
                "arg=[/C]\narg=[PKZIP]\narg=[-a]\narg=[X.ZIP]\narg=[@C:\\PL44RESP.$!$]\n"
                "tail=[ /C PKZIP  -a\tX.ZIP @C:\\PL44RESP.$!$]\n"
                "drives=[C=" +
                root + "]\nprogdir=[" + root + "/BIN]\nmine=[inherited]\n");
}

TEST_F(DosExec, ProgramNamesAreDosNames) {
  // Case does not matter, and a host program without extension answers to NAME.EXE.
  EXPECT_EQ(exec->Execute("c:\\bin\\recorder.exe", ""), 0);
  EXPECT_EQ(host.ReadFile("BIN/record.txt").substr(0, host.root.string().size()), host.root.string());
  // Without a directory the program is looked for in the current directory only.
  ASSERT_EQ(host.dos->ChangeDir("C:\\BIN"), 0);
  EXPECT_EQ(exec->Execute("RECORDER", "x"), 0);
  ASSERT_EQ(host.dos->ChangeDir("C:\\WORK"), 0);
  EXPECT_EQ(exec->Execute("RECORDER", "x"), doserr::kFileNotFound);
}

TEST_F(DosExec, FailuresAreDosCodes) {
  EXPECT_EQ(exec->Execute("C:\\BIN\\MISSING.EXE", ""), doserr::kFileNotFound);
  EXPECT_EQ(exec->Execute("C:\\NOWHERE\\X.EXE", ""), doserr::kFileNotFound);
  EXPECT_EQ(exec->Execute("", ""), doserr::kFileNotFound);
  EXPECT_EQ(exec->Execute("C:\\BIN\\PLAIN.EXE", ""), doserr::kAccessDenied);  // not executable
  EXPECT_EQ(exec->Execute("C:\\WORK", ""), doserr::kAccessDenied);            // a directory
  EXPECT_EQ(exec->Execute("C:\\BIN\\NOSHEBANG", ""), doserr::kAccessDenied);  // no shell runs it
}

}  // namespace
}  // namespace pl
