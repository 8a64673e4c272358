/*
 * Runs small programs through an Exec built on a temporary DOS-like host and checks the result
 * codes, what the started program saw, and the messages written for programs that cannot run. The
 * fixture puts a recording script, a file with an "MZ" start and a script with no "#!" line into
 * BIN. Tests call Execute with DOS paths, then read back record.txt or the text caught from a
 * pipe. A current directory set through host.dos carries over into later Execute calls, so the
 * order of those calls matters.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>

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
    // The script finds its own directory through $0, so the record lands in BIN whatever directory
    // it is started in. Each run overwrites the former record.
    host.WriteFile("BIN/recorder", kRecorder);
    chmod(host.Host("BIN/recorder").c_str(), 0755);
    host.WriteFile("BIN/PLAIN.EXE", "MZ not for Linux");
    chmod(host.Host("BIN/PLAIN.EXE").c_str(), 0644);
    // Executable but without "#!": the kernel refuses such a file, while execvp would fall back to
    // a shell.
    host.WriteFile("BIN/NOSHEBANG", "echo would need a shell\n");
    chmod(host.Host("BIN/NOSHEBANG").c_str(), 0755);
    host.MakeDir("WORK/Sub Dir");
    exec = MakePosixExec(*host.dos);
  }
  // Declared before exec, which is built on *host.dos, so that exec is destroyed first.
  test::TestHost host;
  std::unique_ptr<Exec> exec;
};

TEST_F(DosExec, RunsTheHostProgramWithArgumentsDirectoryAndEnvironment) {
  ASSERT_EQ(host.dos->ChangeDir("C:\\WORK\\SUBDIR~1"), 0);
  setenv("PL44_TEST_VALUE", "inherited", 1);
  setenv("PL44_CMDTAIL", "stale", 1);
  // The leading blank, the double blank and the tab separate five arguments, yet PL44_CMDTAIL must
  // hold the text unchanged and replace the stale value. "$!" would be expanded if a shell saw
  // this line.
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
  // A missing directory gives the same code as a missing file here.
  EXPECT_EQ(exec->Execute("C:\\NOWHERE\\X.EXE", ""), doserr::kFileNotFound);
  EXPECT_EQ(exec->Execute("", ""), doserr::kFileNotFound);
  EXPECT_EQ(exec->Execute("C:\\WORK", ""), doserr::kAccessDenied);            // a directory
  EXPECT_EQ(exec->Execute("C:\\BIN\\NOSHEBANG", ""), doserr::kAccessDenied);  // no shell runs it
}

// What Exec writes for a DOS program, read from a pipe.
std::string MessagesOf(const std::function<void(Exec&)>& run, Dos& dos, SelfExtractionFinder finder = {}) {
  int p[2];
  // EXPECT, since ASSERT can only be used in functions that return void.
  EXPECT_EQ(pipe(p), 0);
  auto exec = MakePosixExec(dos, {finder, p[1]});
  run(*exec);
  // Without this close the loop below would never see the end of the pipe. Nothing is read while
  // run works, so the messages must fit in the pipe's buffer.
  close(p[1]);
  std::string out;
  char buf[256];
  for (ssize_t n; (n = read(p[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
  close(p[0]);
  return out;
}

TEST_F(DosExec, ADosProgramGivesItsLineAndCountsAsStarted) {
  host.WriteFile("BIN/GAME.COM", "\xe9\x10 a DOS .COM");
  host.WriteFile("BIN/TOOL.COM", "#!/bin/sh\nexit 0\n");
  chmod(host.Host("BIN/TOOL.COM").c_str(), 0755);
  std::string said = MessagesOf(
      [](Exec& e) {
        EXPECT_EQ(e.Execute("C:\\BIN\\PLAIN.EXE", "D:\\OUT"), 0);  // "MZ", executable or not
        EXPECT_EQ(e.Execute("c:\\bin\\game.com", ""), 0);
        EXPECT_EQ(e.Execute("C:\\BIN\\TOOL.COM", ""), 0);  // a host program with a .COM name runs
      },
      *host.dos);
  // Names appear as the caller typed them, and TOOL.COM adds no line.
  EXPECT_EQ(said,
            "C:\\BIN\\PLAIN.EXE: a DOS program; it cannot run here.\n"
            "c:\\bin\\game.com: a DOS program; it cannot run here.\n");
  EXPECT_TRUE(IsDosProgram(host.Host("BIN/PLAIN.EXE"), "PLAIN.EXE"));
  // No "MZ" here, yet it counts; the scripts below do not, even under a .COM or .EXE name.
  EXPECT_TRUE(IsDosProgram(host.Host("BIN/GAME.COM"), "GAME.COM"));
  EXPECT_FALSE(IsDosProgram(host.Host("BIN/TOOL.COM"), "TOOL.COM"));
  EXPECT_FALSE(IsDosProgram(host.Host("BIN/recorder"), "RECORDER.EXE"));
  EXPECT_FALSE(IsDosProgram(host.Host("BIN/NOSHEBANG"), "NOSHEBANG"));
}

TEST_F(DosExec, ASelfExtractingArchiveIsHandedToItsStandIn) {
  std::string seen;
  SelfExtractionFinder finder = [&](const std::string& hostPath,
                                    std::string_view params) -> std::optional<SelfExtraction> {
    seen = hostPath + " " + std::string(params);
    // The tail becomes "-en C:\BIN\PLAIN.EXE D:\OUT -sPW", which the recorder must then report.
    return SelfExtraction{"C:\\BIN\\RECORDER", "-en C:\\BIN\\PLAIN.EXE " + std::string(params), {}};
  };
  std::string said = MessagesOf(
      [](Exec& e) { EXPECT_EQ(e.Execute("C:\\BIN\\PLAIN.EXE", "D:\\OUT -sPW"), 0); }, *host.dos, finder);
  EXPECT_EQ(said, "");
  EXPECT_EQ(seen, host.Host("BIN/PLAIN.EXE").string() + " D:\\OUT -sPW");
  EXPECT_NE(host.ReadFile("BIN/record.txt").find("tail=[-en C:\\BIN\\PLAIN.EXE D:\\OUT -sPW]"),
            std::string::npos);
}

TEST(DosExecParams, ParameterTextSplitsAtBlanks) {
  // No parameters means an empty list, not one empty argument.
  EXPECT_EQ(SplitParameters(""), std::vector<std::string>{});
  EXPECT_EQ(SplitParameters("   "), std::vector<std::string>{});
  EXPECT_EQ(SplitParameters(" /C  dir\t*.* "), (std::vector<std::string>{"/C", "dir", "*.*"}));
  // Shell signs are plain text and do not split.
  EXPECT_EQ(SplitParameters("a;b|c>d"), (std::vector<std::string>{"a;b|c>d"}));
}

}  // namespace
}  // namespace pl
