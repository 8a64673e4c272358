// Programs started from the main screen: Ctrl-Enter on a program, Enter and Ctrl-E on a file, the
// DOS shell. Each runs through the interpreter on the DOS screen and the main screen comes back
// unchanged, with the current directory as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "shell/launching.h"
#include "support/run_program.h"

namespace pl {
namespace {

using test::RunProgram;
using test::TestHost;

// WORK holds the given files; the program starts on it.
void Start(TestHost& host, std::initializer_list<std::string_view> files) {
  for (auto f : files) host.WriteFile("WORK/" + std::string(f), "x");
  RunProgram(host, {"C:\\WORK", "C:\\"});
}

// The screen with its cells and attributes, the free space (which the machine decides) blanked.
std::string Cells(const TestHost& host) {
  return std::regex_replace(host.ScreenDump(true), std::regex("Bytes free = [0-9]+ *"), "Bytes free = ");
}

// The main screen as a test host shows it before any launch.
std::string MainScreen(std::initializer_list<std::string_view> files) {
  TestHost plain;
  Start(plain, files);
  return Cells(plain);
}

TEST(Launching, CtrlEnterRunsTheCursorProgramByItsPathAndTheScreenComesBack) {
  for (std::string_view name : {"GO.BAT", "TOOL.COM", "TOOL.EXE"}) {
    TestHost host;
    host.Keys("Ctrl-Enter", "Enter");  // Enter answers "Any key returns" (Pause is on)
    Start(host, {name});
    ASSERT_EQ(host.exec.runs.size(), 1u) << name;
    const auto& run = host.exec.runs[0];
    EXPECT_EQ(run.program, host.dos->GetEnv("COMSPEC"));
    EXPECT_EQ(run.params, "/C C:\\WORK\\" + std::string(name));
    EXPECT_EQ(host.dosScreen.transcript, "<clear>\r\nAny key returns to Pelicrate....");
    EXPECT_TRUE(host.keyboard.queue.empty());
    EXPECT_FALSE(host.dosScreen.active);
    EXPECT_EQ(Cells(host), MainScreen({name})) << name;
  }
}

TEST(Launching, AProgramThatCannotStartSaysSoAndWaitsEvenWithPauseOff) {
  TestHost host;
  host.session.config.Set(cfg::kPauseAfterOps, false);
  host.exec.result = 8;
  host.Keys("Ctrl-Enter", "Enter");
  Start(host, {"GO.EXE"});
  EXPECT_EQ(host.dosScreen.transcript,
            "<clear>\r\nInsufficient memory or bad file.\r\nAny key returns to Pelicrate....");
  EXPECT_TRUE(host.keyboard.queue.empty());

  TestHost quiet;
  quiet.session.config.Set(cfg::kPauseAfterOps, false);
  quiet.Keys("Ctrl-Enter");
  Start(quiet, {"GO.EXE"});
  EXPECT_EQ(quiet.exec.runs.size(), 1u);
  EXPECT_EQ(quiet.dosScreen.transcript, "<clear>\r\n");
}

TEST(Launching, CtrlEnterOnAnotherFileRunsNothing) {
  TestHost host;
  host.Keys("Ctrl-Enter");
  Start(host, {"A.TXT"});
  EXPECT_TRUE(host.exec.runs.empty());
  EXPECT_EQ(Cells(host), MainScreen({"A.TXT"}));
}

TEST(Launching, EnterShowsTheFileWithTheListerAndCtrlEEditsIt) {
  TestHost host;
  host.Keys("Enter", "Ctrl-E");
  Start(host, {"A.TXT"});
  ASSERT_EQ(host.exec.runs.size(), 2u);
  EXPECT_EQ(host.exec.runs[0].params, "/C LIST.COM C:\\WORK\\A.TXT");
  EXPECT_EQ(host.exec.runs[1].params, "/C QEDIT.EXE C:\\WORK\\A.TXT");
  EXPECT_EQ(host.session.triggerEvent, kAfterLister);
  EXPECT_EQ(Cells(host), MainScreen({"A.TXT"}));
  std::string dir;
  host.dos->GetCurrentDir(-1, dir);
  EXPECT_EQ(host.exec.runs[0].currentDir, dir);
}

TEST(Launching, WithAMouseTheListerGetsItsSwitchButTheEditorDoesNot) {
  TestHost host({.mouse = true});
  host.Keys("Enter", "Ctrl-E");
  Start(host, {"A.TXT"});
  ASSERT_EQ(host.exec.runs.size(), 2u);
  EXPECT_EQ(host.exec.runs[0].Line(), "LIST.COM C:\\WORK\\A.TXT /m");
  EXPECT_EQ(host.exec.runs[1].Line(), "QEDIT.EXE C:\\WORK\\A.TXT");
}

TEST(Launching, NoEditorNameMeansCtrlEDoesNothing) {
  TestHost host;
  host.session.config.Set(cfg::kEditorName, "");
  host.Keys("Ctrl-E");
  Start(host, {"A.TXT"});
  EXPECT_TRUE(host.exec.runs.empty());
}

TEST(Launching, EnterOnAnArchiveNeverStartsTheLister) {
  TestHost host;
  host.Keys("Enter");
  Start(host, {"A.ZIP"});
  EXPECT_TRUE(host.exec.runs.empty());
}

TEST(Launching, TheDosShellShowsTheFreeMemoryAndRunsTheInterpreterAlone) {
  TestHost host;
  Start(host, {"A.TXT"});
  std::string before = Cells(host);
  DosShell(host.session);
  ASSERT_EQ(host.exec.runs.size(), 1u);
  EXPECT_EQ(host.exec.runs[0].program, host.dos->GetEnv("COMSPEC"));
  EXPECT_EQ(host.exec.runs[0].params, "");
  // In the current window's directory; the one before comes back afterwards.
  EXPECT_EQ(host.exec.runs[0].currentDir, "C:\\WORK");
  std::string after;
  host.dos->GetCurrentDir(-1, after);
  EXPECT_NE(after, "C:\\WORK");
  EXPECT_EQ(host.dosScreen.transcript,
            "<clear>Approximately 405,600 bytes RAM available.\r\n"
            " Use EXIT to return to Pelicrate. (exit or Ctrl-D)\r\n");
  EXPECT_EQ(Cells(host), before);
}

TEST(Launching, TheCurrentDirectoryComesBackAfterTheRun) {
  TestHost host;
  host.MakeDir("ELSEWHERE");
  host.exec.onRun = [&](const test::ExecRecord&) { host.dos->ChangeDir("C:\\ELSEWHERE"); };
  host.Keys("Enter");
  Start(host, {"A.TXT"});
  std::string before = host.exec.runs.at(0).currentDir, after;
  host.dos->GetCurrentDir(-1, after);
  EXPECT_EQ(after, before);
}

TEST(Launching, F10OnASelfExtractingProgramSaysThatF8UnpacksIt) {
  TestHost host;
  std::filesystem::copy_file(PL_SOURCE_DIR "/tests/fixtures/archives/sfx-odd.exe", host.Host("SFX.EXE"));
  host.Keys("F10");
  ASSERT_FALSE(RunProgram(host).ended);
  EXPECT_EQ(host.TextAt(9, 17, 37), "SFX.EXE is a self-extracting program:");
  EXPECT_EQ(host.TextAt(10, 17, 39), "F8 unpacks it into the RIGHT directory.");
  EXPECT_TRUE(host.exec.runs.empty());

  // A DOS program that holds no archive: F10 has nothing to say about it.
  TestHost plain;
  plain.WriteFile("TOOL.EXE", std::string("MZ\x90\x00\x03\x00\x00\x00", 8) + "a program for DOS");
  plain.Keys("F10");
  ASSERT_FALSE(RunProgram(plain).ended);
  EXPECT_EQ(plain.RowText(9).find("self-extracting"), std::string::npos);
  EXPECT_TRUE(plain.exec.runs.empty());
}

}  // namespace
}  // namespace pl
