// plcmd run as Pelicrate runs it, on a drive C: of its own with real programs in C:\BIN (the DOS
// PATH) and the working directory C:\WORK.
#include <gtest/gtest.h>

#include <cstdlib>

#include "catalogue/archive_builders.h"
#include "plcmd/child_run.h"
#include "plcmd/interpreter.h"

namespace pl::test {
namespace {

// Writes its arguments one a line in brackets.
const char* kShowArgs = "for a in \"$@\"; do echo \"[$a]\"; done\n";

class Plcmd : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.Script("BIN/showargs", kShowArgs);
    tree.Script("BIN/upper", "tr a-z A-Z\n");
    tree.Script("BIN/status", "exit \"$1\"\n");
    tree.Script("BIN/selfkill", "kill -TERM $$\n");
    tree.MakeDir("WORK");
    // Our own programs' directory: a recorder in the place of the stand-in, under one of its names.
    tree.Script("PROG/standin",
                "{ for a in \"$@\"; do echo \"arg=[$a]\"; done; echo \"tail=[$PL44_CMDTAIL]\";\n"
                "  echo \"drives=[$PL44_DRIVES]\"; echo \"name=[$(basename \"$0\")]\"; } > \"" +
                    tree.Path("record.txt") + "\"\n");
    symlink("standin", tree.Path("PROG/pkzip").c_str());
  }

  std::vector<std::string> Env() const {
    std::vector<std::string> env = {
        "PATH=" + tree.Path("BIN") + ":/usr/bin:/bin",
        "HOME=" + tree.root,
        "PL44_DRIVES=C=" + tree.root,
        "PL44_PROGDIR=" + tree.Path("PROG"),
    };
    for (const char* keep : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
      if (const char* v = std::getenv(keep)) env.push_back(std::string(keep) + "=" + v);
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    return env;
  }

  ChildResult Run(const std::string& line, const std::string& input = {}) {
    return RunChild(PL_BIN_DIR "/plcmd", {"/C", line}, Env(), tree.Path("WORK"), input);
  }

  TempTree tree;
  std::vector<std::string> extraEnv;
};

TEST_F(Plcmd, RedirectsOutputAppendsAndInput) {
  EXPECT_EQ(Run("SHOWARGS one two > OUT.TXT").status, 0);
  EXPECT_EQ(tree.Read("WORK/out.txt"), "[one]\n[two]\n");
  EXPECT_EQ(Run("SHOWARGS three>>C:\\WORK\\OUT.TXT").status, 0);
  EXPECT_EQ(tree.Read("WORK/out.txt"), "[one]\n[two]\n[three]\n");
  EXPECT_EQ(Run("UPPER < OUT.TXT > \\WORK\\UP.TXT").status, 0);
  EXPECT_EQ(tree.Read("WORK/up.txt"), "[ONE]\n[TWO]\n[THREE]\n");
  // A later redirection of the same direction holds, and NUL swallows the output.
  ChildResult r = Run("SHOWARGS x > NUL");
  EXPECT_EQ(r.out, "");
  EXPECT_FALSE(tree.Exists("WORK/nul"));
  // A file to read that is not there: nothing runs.
  r = Run("UPPER < MISSING.TXT > NEVER.TXT");
  EXPECT_EQ(r.err, "File not found\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_FALSE(tree.Exists("WORK/never.txt"));
  // A file that cannot be made: nothing runs.
  r = Run("SHOWARGS x > C:\\NOWHERE\\OUT.TXT");
  EXPECT_EQ(r.err, "File creation error\n");
  EXPECT_EQ(r.out, "");
}

TEST_F(Plcmd, PipesBetweenPrograms) {
  ChildResult r = Run("SHOWARGS abc def | UPPER");
  EXPECT_EQ(r.out, "[ABC]\n[DEF]\n");
  EXPECT_EQ(r.status, 0);
  r = Run("ECHO piped|UPPER|UPPER > UP.TXT");
  EXPECT_EQ(tree.Read("WORK/up.txt"), "PIPED\n");
  // A missing program in a pipe: the reader sees the end of its input.
  r = Run("NOSUCH | UPPER");
  EXPECT_EQ(r.err, "Bad command or file name\n");
  EXPECT_EQ(r.status, 0);
}

TEST_F(Plcmd, MissingProgramAndBadLines) {
  ChildResult r = Run("NOSUCH.EXE a b");
  EXPECT_EQ(r.err, "Bad command or file name\n");
  EXPECT_EQ(r.status, 1);
  // Only .COM, .EXE and .BAT name programs.
  EXPECT_EQ(Run("SHOWARGS.SH x").err, "Bad command or file name\n");
  EXPECT_EQ(Run("SHOWARGS x |").err, "Syntax error\n");
  EXPECT_EQ(Run("SHOWARGS >").err, "Syntax error\n");
}

TEST_F(Plcmd, ProgramNamesAnswerAsDosNames) {
  for (std::string name :
       {"SHOWARGS", "showargs.exe", "SHOWARGS.COM", "C:\\BIN\\SHOWARGS", "\\BIN\\\\SHOWARGS.EXE"}) {
    ChildResult r = Run(name + " ok");
    EXPECT_EQ(r.out, "[ok]\n") << name;
    EXPECT_EQ(r.status, 0) << name;
  }
}

TEST_F(Plcmd, DosPathsReachALinuxProgramAsHostPaths) {
  tree.Write("WORK/Notes.txt", "n");
  tree.MakeDir("WORK/Long directory name");
  ChildResult r =
      Run("SHOWARGS C:\\WORK\\NOTES.TXT \\WORK\\\\NOTES.TXT C:\\WORK\\LONGDI~1 C:\\WORK\\NEW.TXT "
          "SUB\\A.TXT NOTES.TXT /S -x");
  EXPECT_EQ(r.out, "[" + tree.Path("WORK/Notes.txt") + "]\n[" + tree.Path("WORK/Notes.txt") + "]\n[" +
                       tree.Path("WORK/Long directory name") + "]\n[" + tree.Path("WORK/new.txt") + "]\n[" +
                       tree.Path("WORK/sub/a.txt") + "]\n[NOTES.TXT]\n[/S]\n[-x]\n");
  // A drive that is not mapped is no path of ours.
  EXPECT_EQ(Run("SHOWARGS Q:\\X").out, "[Q:\\X]\n");
}

TEST_F(Plcmd, ShellCharactersStayLiteral) {
  ChildResult r =
      Run("SHOWARGS a;touch${IFS}PWNED1 $(touch PWNED2) `touch PWNED3` && touch PWNED4 \"q w\" *.*");
  EXPECT_EQ(r.out,
            "[a;touch${IFS}PWNED1]\n[$(touch]\n[PWNED2)]\n[`touch]\n[PWNED3`]\n[&&]\n[touch]\n[PWNED4]\n"
            "[\"q]\n[w\"]\n[*.*]\n");
  for (std::string f : {"PWNED1", "PWNED2", "PWNED3", "PWNED4", "PWNED2)", "PWNED3`"})
    EXPECT_FALSE(tree.Exists("WORK/" + f)) << f;
  EXPECT_EQ(r.status, 0);
}

TEST_F(Plcmd, ABareNameIsNeverTakenFromTheCurrentDirectory) {
  // As if an archive had unpacked these into the working directory.
  tree.Script("WORK/pkzip", "touch TAKEN\n");
  tree.Script("WORK/planted", "touch TAKEN\n");
  tree.Write("WORK/PLANTED.BAT", "SHOWARGS batch\r\n");
  EXPECT_EQ(Run("PLANTED x").err, "Bad command or file name\n");
  EXPECT_EQ(Run("PLANTED.BAT").err, "Bad command or file name\n");
  ChildResult r = Run("PKZIP -a X");  // our own PKZIP, from the program directory
  EXPECT_NE(tree.Read("record.txt").find("arg=[-a]"), std::string::npos);
  EXPECT_FALSE(tree.Exists("WORK/TAKEN"));
  // Named with its directory, it is the user's choice.
  EXPECT_EQ(Run(".\\PLANTED").status, 0);
  EXPECT_TRUE(tree.Exists("WORK/TAKEN"));
}

TEST_F(Plcmd, OurProgramsGetTheDosLineAndTheDriveTable) {
  ChildResult r = Run("PKZIP -a  -o D:\\OUT\\NEW @C:\\PL\\PL44RESP.$!$ -sPW > LOG.TXT");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(tree.Read("record.txt"),
            "arg=[-a]\narg=[-o]\narg=[D:\\OUT\\NEW]\narg=[@C:\\PL\\PL44RESP.$!$]\narg=[-sPW]\n"
            "tail=[ -a  -o D:\\OUT\\NEW @C:\\PL\\PL44RESP.$!$ -sPW ]\ndrives=[C=" +
                tree.root + "]\nname=[pkzip]\n");
  // plcmd's own line comes from PL44_CMDTAIL, which keeps doubled blanks, when it agrees with the
  // arguments; a tail left over from another call does not.
  extraEnv = {"PL44_CMDTAIL=/C PKZIP  -u   X.ZIP "};
  r = RunChild(PL_BIN_DIR "/plcmd", {"/C", "PKZIP", "-u", "X.ZIP"}, Env(), tree.Path("WORK"));
  EXPECT_NE(tree.Read("record.txt").find("tail=[  -u   X.ZIP ]"), std::string::npos)
      << tree.Read("record.txt");
  r = RunChild(PL_BIN_DIR "/plcmd", {"/C", "PKZIP", "-d", "Y.ZIP"}, Env(), tree.Path("WORK"));
  EXPECT_NE(tree.Read("record.txt").find("tail=[ -d Y.ZIP]"), std::string::npos) << tree.Read("record.txt");
  // A Linux program never sees the tail.
  tree.Script("BIN/showtail", "echo \"tail=[$PL44_CMDTAIL]\"\n");
  EXPECT_EQ(RunChild(PL_BIN_DIR "/plcmd", {"/C", "SHOWTAIL", "x"}, Env(), tree.Path("WORK")).out,
            "tail=[]\n");
}

TEST_F(Plcmd, BatchFilesRunLineByLine) {
  tree.Write("BIN/JOB.BAT",
             "@ECHO OFF\r\n"
             "REM nothing of this runs\r\n"
             "\r\n"
             "   \r\n"
             ":label\r\n"
             "ECHO first line\r\n"
             "@SHOWARGS C:\\WORK x>>LOG.TXT\r\n"
             "echo off\r\n"
             "SHOWARGS y | UPPER\n"
             "NOSUCH\r\n"
             "STATUS 4\r\n\x1a"
             "SHOWARGS after the end of the text\r\n");
  ChildResult r = Run("JOB");
  EXPECT_EQ(r.out, "first line\n[Y]\n");
  EXPECT_EQ(r.err, "Bad command or file name\n");
  EXPECT_EQ(tree.Read("WORK/log.txt"), "[" + tree.Path("WORK") + "]\n[x]\n");
  EXPECT_EQ(r.status, 4);  // the status of its last command
  // In a pipe, a batch file's output flows like a program's.
  r = Run("JOB.BAT | UPPER");
  EXPECT_EQ(r.out, "FIRST LINE\n[Y]\n");
  // A batch file that runs itself stops.
  tree.Write("BIN/LOOP.BAT", "LOOP\r\n");
  r = Run("LOOP");
  EXPECT_EQ(r.err, "Batch files call each other too deeply; stopped.\n");
}

TEST_F(Plcmd, EchoWritesItsText) {
  EXPECT_EQ(Run("ECHO  two  blanks ").out, " two  blanks \n");
  EXPECT_EQ(Run("ECHO.").out, "\n");
  EXPECT_EQ(Run("echo").out, "ECHO is off\n");
  EXPECT_EQ(Run("ECHO on").out, "");
}

TEST_F(Plcmd, DosProgramsSayTheyCannotRun) {
  tree.Write("BIN/SETUP.EXE", "MZ\x90\x00 a DOS program");
  tree.Write("WORK/GAME.COM", "\xe9\x10\x00 a DOS .COM");
  tree.Write("WORK/TOOL.COM", "#!/bin/sh\necho host\n", 0755);  // a host program with a .COM name
  ChildResult r = Run("SETUP D:\\OUT -sPW");
  EXPECT_EQ(r.err, "SETUP: a DOS program; it cannot run here.\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(Run("c:\\work\\game").err, "c:\\work\\game: a DOS program; it cannot run here.\n");
  EXPECT_EQ(Run("C:\\WORK\\TOOL.COM").out, "host\n");
}

// A self-extracting program is unpacked into the current directory by its family's stand-in, with
// the password of "-sPW" where the family takes one.
TEST_F(Plcmd, SelfExtractingProgramsGoToTheirFamilysStandIn) {
  for (const char* name : {"pkunzip", "lharc"}) symlink("standin", tree.Path(std::string("PROG/") + name).c_str());
  auto program = [](size_t stub, const Bytes& archive) {
    Bytes b = Stub(stub);
    Append(b, archive);
    return std::string(b.begin(), b.end());
  };
  tree.Write("WORK/ZIPSFX.EXE", program(2934, BuildZip({{"INSIDE.TXT", Text("inside")}}, 2934)));
  tree.Write("WORK/LZHSFX.EXE", program(1870, BuildLzh({{"INSIDE.TXT", Text("inside")}})));

  EXPECT_EQ(Run("C:\\WORK\\ZIPSFX.EXE -sPW").err, "");
  std::string record = tree.Read("record.txt");
  EXPECT_NE(record.find("arg=[-sPW]\narg=[C:\\WORK\\ZIPSFX.EXE]\narg=[C:\\WORK]\n"), std::string::npos) << record;
  EXPECT_NE(record.find("name=[pkunzip]"), std::string::npos) << record;

  EXPECT_EQ(Run("C:\\WORK\\LZHSFX.EXE -sPW").err, "");
  record = tree.Read("record.txt");
  EXPECT_NE(record.find("arg=[x]\narg=[C:\\WORK\\LZHSFX.EXE]\ntail="), std::string::npos) << record;
  EXPECT_NE(record.find("name=[lharc]"), std::string::npos) << record;
}

TEST_F(Plcmd, TheExitStatusIsPassedBack) {
  EXPECT_EQ(Run("STATUS 0").status, 0);
  EXPECT_EQ(Run("STATUS 7").status, 7);
  EXPECT_EQ(Run("STATUS 3 | STATUS 5").status, 5);
  EXPECT_EQ(Run("SELFKILL").status, 128 + 15);
}

TEST_F(Plcmd, AnEmptyLineStartsTheShellInTheCurrentDirectory) {
  tree.Script("BIN/fakeshell", "pwd; echo \"args=$#\"; exit 3\n");
  extraEnv = {"SHELL=" + tree.Path("BIN/fakeshell")};
  for (std::vector<std::string> args : {std::vector<std::string>{"/C"}, {"/C", ""}, {}}) {
    ChildResult r = RunChild(PL_BIN_DIR "/plcmd", args, Env(), tree.Path("WORK"));
    EXPECT_EQ(r.out, tree.Path("WORK") + "\nargs=0\n");
    EXPECT_EQ(r.status, 3);
  }
}

TEST_F(Plcmd, TheShellIsSHELLOnlyAsAnAbsolutePathToAProgram) {
  tree.Script("BIN/fakeshell", "echo fake\n");
  std::string fake = tree.Path("BIN/fakeshell");
  EXPECT_EQ(plcmd::ShellProgram(fake.c_str()), fake);
  // A bare name, a relative path, a file that is no program, nothing: /bin/sh.
  tree.Write("WORK/plain", "not a program");
  for (std::string shell : {std::string("fakeshell"), std::string("BIN/fakeshell"), tree.Path("WORK/plain"),
                            tree.Path("WORK"), std::string()}) {
    EXPECT_EQ(plcmd::ShellProgram(shell.c_str()), "/bin/sh") << shell;
  }
  EXPECT_EQ(plcmd::ShellProgram(nullptr), "/bin/sh");
  // Run from WORK, where a "fakeshell" of its own lies: the bare name does not reach it.
  tree.Script("WORK/fakeshell", "echo planted\n");
  extraEnv = {"SHELL=fakeshell"};
  ChildResult r = RunChild(PL_BIN_DIR "/plcmd", {}, Env(), tree.Path("WORK"), "echo from-sh\nexit\n");
  EXPECT_EQ(r.out.find("planted"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("from-sh"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace pl::test
