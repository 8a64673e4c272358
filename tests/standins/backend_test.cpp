// Running a backend: status, standard input, collected output, the time bound, and never this
// program itself.
#include <unistd.h>

#include <chrono>

#include "common/tool_dos.h"
#include "standins/standin_fixture.h"

namespace pl::standin {
namespace {

using test::StandinTest;

// Runs small shell scripts as backends through RunBackend and checks how each run ended: status,
// output, error text and the flags for a time-out or a stop. Script writes the script into BIN and
// returns a run with only the program's absolute path set; each test then adds the arguments,
// input, output or time limit it needs.
class BackendTest : public StandinTest {
 protected:
  BackendRun Script(const std::string& name, const std::string& body) {
    tree.Script("BIN/" + name, body);
    BackendRun run;
    run.program = tree.Path("BIN/" + name);
    return run;
  }
};

TEST_F(BackendTest, StatusArgumentsAndOutput) {
  BackendRun run =
      Script("tool", "for a in \"$@\"; do echo \"[$a]\"; done; pwd; echo \"tail=$PL44_CMDTAIL\"; exit 3\n");
  // A blank, a command substitution and a wildcard: each must arrive as one unchanged argument,
  // which would fail if a shell read the line on the way.
  run.args = {"a b", "$(id)", "*"};
  run.workDir = tree.Path("BIN");
  std::string out;
  run.output = &out;
  // Set in our own environment, yet the script must print an empty tail: the variable is not
  // handed on to a backend.
  test::ScopedEnv tail("PL44_CMDTAIL", "-a X");
  BackendResult r = RunBackend(run);
  EXPECT_TRUE(r.started);
  EXPECT_EQ(r.status, 3);
  EXPECT_FALSE(r.Succeeded());
  EXPECT_EQ(out, "[a b]\n[$(id)]\n[*]\n" + tree.Path("BIN") + "\ntail=\n");
}

TEST_F(BackendTest, ProgressIsLookedAtWhileItRunsAndSeesHowFarAFileWasRead) {
  // The backend reads 400 bytes of a file and holds it open a while.
  tree.Write("WORK/BIG.DAT", std::string(1000, 'x'));
  BackendRun run = Script("reader", "exec 3< \"$1\"\ndd bs=400 count=1 <&3 >/dev/null 2>&1\nsleep 1\n");
  run.args = {tree.Path("WORK/BIG.DAT")};
  int looks = 0;
  std::optional<uint64_t> furthest;
  run.progress = [&](pid_t pid) {
    ++looks;
    if (auto at = ReadOffsetOf(pid, tree.Path("WORK/BIG.DAT"))) furthest = std::max(furthest.value_or(0), *at);
  };
  EXPECT_TRUE(RunBackend(run).Succeeded());
  EXPECT_GE(looks, 2);
  EXPECT_EQ(furthest, 400u);
  // A process that holds the file nowhere: nothing.
  EXPECT_EQ(ReadOffsetOf(getpid(), tree.Path("WORK/BIG.DAT")), std::nullopt);
}

TEST_F(BackendTest, AWatchedFileShowsEachTenthOnceAsItGrows) {
  // From 100 bytes on (a small threshold in place of the real one): BIG.DAT and LATE.DAT are
  // watched, SMALL.DAT is not.
  std::vector<std::string> lines;
  ProgressWatch watch({[&](const std::string& line) { lines.push_back(line); }, "unpacked"}, 100);
  const std::string big = tree.Path("WORK") + "/BIG.DAT";
  std::optional<std::string> late;
  watch.AddGrowing("BIG.DAT", 1000, [&] { return big; });
  watch.AddGrowing("SMALL.DAT", 99, [&] { return big; });
  watch.AddGrowing("LATE.DAT", 200, [&] { return late; });
  BackendRun run;
  watch.Attach(run);
  ASSERT_TRUE(run.progress);
  run.progress(0);  // nothing there yet
  for (size_t size : {0, 50, 100, 150, 199, 250, 420, 420, 999, 1000}) {
    tree.Write("WORK/BIG.DAT", std::string(size, 'x'));
    run.progress(0);
  }
  late = big;  // now known, and whole: past its end shows nothing
  run.progress(0);
  EXPECT_EQ(lines, (std::vector<std::string>{"BIG.DAT: 10% unpacked", "BIG.DAT: 20% unpacked",
                                             "BIG.DAT: 40% unpacked", "BIG.DAT: 90% unpacked"}));
  // Only small files: no hook at all.
  ProgressWatch none({[&](const std::string&) { ADD_FAILURE(); }, "packed"}, 100);
  none.AddRead("SMALL.DAT", 99, big);
  BackendRun quiet;
  none.Attach(quiet);
  EXPECT_FALSE(quiet.progress);
}

TEST_F(BackendTest, StandardInputIsNullUnlessAskedFor) {
  BackendRun run =
      Script("ask", "if read answer; then echo \"got [$answer]\"; else echo \"end of input\"; fi\n");
  std::string out;
  run.output = &out;
  EXPECT_TRUE(RunBackend(run).Succeeded());
  // `read` meets the end of input at once instead of waiting for someone to type.
  EXPECT_EQ(out, "end of input\n");

  run.input = "y\n";
  EXPECT_TRUE(RunBackend(run).Succeeded());
  // The same string was used for the run before, so this match also shows that output replaces the
  // old text and is not added to it.
  EXPECT_EQ(out, "got [y]\n");

  // The user's terminal: here, our standard input.
  run.input.reset();
  run.userTerminal = true;
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  ASSERT_EQ(write(p[1], "typed\n", 6), 6);
  // With the writing end closed, the script gets its line and then end of input; it cannot hang on
  // an open pipe.
  close(p[1]);
  int saved = dup(0);
  dup2(p[0], 0);
  close(p[0]);
  BackendResult r = RunBackend(run);
  // Our real standard input is put back before any check, so that a failing check cannot leave
  // later tests reading from the pipe.
  dup2(saved, 0);
  close(saved);
  EXPECT_TRUE(r.Succeeded());
  EXPECT_EQ(out, "got [typed]\n");
}

// Our standard output and error, caught in files while it lives.
class OutputCapture {
 public:
  OutputCapture() {
    for (int k = 0; k < 2; ++k) {
      char templ[] = "/tmp/pl44-output-XXXXXX";
      file_[k] = mkstemp(templ);
      unlink(templ);
      saved_[k] = dup(k + 1);
      dup2(file_[k], k + 1);
    }
  }
  ~OutputCapture() {
    Restore();
    for (int fd : file_) close(fd);
  }
  // What was written to standard output (0) or error (1).
  std::string Text(int k) {
    Restore();
    std::string out;
    char buf[4096];
    lseek(file_[k], 0, SEEK_SET);
    for (ssize_t n; (n = read(file_[k], buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
    return out;
  }

 private:
  void Restore() {
    for (int k = 0; k < 2; ++k) {
      if (saved_[k] < 0) continue;
      dup2(saved_[k], k + 1);
      close(saved_[k]);
      saved_[k] = -1;
    }
  }
  int file_[2] = {-1, -1};
  int saved_[2] = {-1, -1};
};

TEST_F(BackendTest, HeldOutputIsPassedOnDroppedOrLeftForTheCallerAsDecided) {
  // The backend says a line on each, tells it has, and says one more once it may go on.
  BackendRun run = Script("talk",
                          "echo first; echo warned >&2; : >said\n"
                          "while [ ! -e go ]; do sleep 0.01; done; echo last\n");
  run.workDir = tree.Path("WORK");
  run.timeLimitSeconds = 20;
  struct Case {
    const char* name;
    std::optional<bool> answer;  // once the backend has said its first lines
    std::string out, err, heldOut, heldErr;
  } cases[] = {
      {"passed on", true, "first\nlast\n", "warned\n", "", ""},
      {"dropped", false, "", "", "", ""},
      {"undecided", std::nullopt, "", "", "first\nlast\n", "warned\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    unlink(tree.Path("WORK/said").c_str());
    unlink(tree.Path("WORK/go").c_str());
    // Undecided too, the backend is let go once it has said its first lines.
    run.passOn = [&]() -> std::optional<bool> {
      if (!tree.Exists("WORK/said")) return std::nullopt;
      tree.Write("WORK/go", "");
      return c.answer;
    };
    OutputCapture caught;
    BackendResult r = RunBackend(run);
    const std::string out = caught.Text(0), err = caught.Text(1);
    EXPECT_TRUE(r.Succeeded());
    EXPECT_EQ(out, c.out);
    EXPECT_EQ(err, c.err);
    EXPECT_EQ(r.heldOut, c.heldOut);
    EXPECT_EQ(r.heldErr, c.heldErr);
  }
}

TEST_F(BackendTest, TheTimeBoundStopsABackendThatHangs) {
  auto start = std::chrono::steady_clock::now();
  BackendRun run = Script("hang", "sleep 30\n");
  run.timeLimitSeconds = 1;
  BackendResult r = RunBackend(run);
  EXPECT_TRUE(r.timedOut);
  EXPECT_FALSE(r.Succeeded());
  // A backend ended by a signal reports 128 plus its number: 143 for SIGTERM.
  EXPECT_EQ(r.status, 128 + 15);
  EXPECT_EQ(r.error, run.program + " did not finish within 1 seconds");
  // One that will not stop on SIGTERM is killed.
  run = Script("stubborn", "trap '' TERM; while :; do sleep 1; done\n");
  // Script returned a new run, so the limit has to be set again.
  run.timeLimitSeconds = 1;
  r = RunBackend(run);
  EXPECT_TRUE(r.timedOut);
  EXPECT_EQ(r.status, 128 + 9);
  // Both runs together must take less than the 30 seconds the first script would sleep, or nothing
  // was really cut short.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

TEST_F(BackendTest, CtrlCReachesTheBackendAndAStopRequestStopsIt) {
  // The backend signals us, as the terminal or a kill would; we live on to clean up.
  BackendRun run = Script("interrupt", "kill -INT $PPID; sleep 5; exit 0\n");
  BackendResult r = RunBackend(run);
  // The script would exit with 0 after its sleep; 130 shows that the SIGINT sent to us was passed
  // on and ended it. That is not counted as a request to stop, unlike the SIGTERM below.
  EXPECT_EQ(r.status, 128 + 2);
  EXPECT_FALSE(r.interrupted);
  EXPECT_FALSE(r.Succeeded());
  run = Script("terminate", "kill -TERM $PPID; sleep 5; exit 0\n");
  r = RunBackend(run);
  EXPECT_TRUE(r.interrupted);
  EXPECT_EQ(r.status, 128 + 15);
  EXPECT_EQ(r.error, run.program + " was stopped");
}

TEST_F(BackendTest, ABackendIsNeverThisProgram) {
  BackendRun run;
  run.program = tools::OwnExecutable();
  BackendResult r = RunBackend(run);
  EXPECT_FALSE(r.started);
  EXPECT_EQ(r.error, run.program + " is this stand-in, not the Linux tool");
  run.program = "zip";  // never looked up here: FindTool gives the absolute path
  EXPECT_FALSE(RunBackend(run).started);
  run.program = tree.Path("BIN/missing");
  r = RunBackend(run);
  EXPECT_FALSE(r.started);
  EXPECT_EQ(r.error, "cannot start " + run.program + " (No such file or directory)");
}

TEST_F(BackendTest, FindToolWalksThePathSkippingThisProgram) {
  tree.MakeDir("SELF");
  ASSERT_EQ(symlink(tools::OwnExecutable().c_str(), tree.Path("SELF/zip").c_str()), 0);
  tree.Script("TOOLS/zip", "exit 0\n");
  tree.Write("TOOLS/unzip", "not executable", 0644);
  tree.Script("WORK/arc", "exit 0\n");
  test::ScopedEnv path("PATH", tree.Path("SELF") + ":.:" + tree.Path("TOOLS"));
  // SELF comes first and also has a zip, so the search must go on past it to TOOLS.
  EXPECT_EQ(FindTool("zip"), tree.Path("TOOLS/zip"));
  EXPECT_EQ(FindTool("unzip"), std::nullopt);
  EXPECT_EQ(FindTool("arc"), std::nullopt);  // only from the relative entry "."
  EXPECT_EQ(FindTool(tree.Path("TOOLS/zip")), tree.Path("TOOLS/zip"));
  // An absolute path skips the search but not the check against this program.
  EXPECT_EQ(FindTool(tree.Path("SELF/zip")), std::nullopt);
  standin::Call call = Call("PKZIP");
  test::StderrCapture err;
  EXPECT_EQ(RequireTool(call, "zipnote"), std::nullopt);
  EXPECT_EQ(err.Text(), "PKZIP: the Linux tool zipnote is not installed; nothing was changed.\n");
}

TEST_F(BackendTest, FindToolPassesOverEveryOtherCopyOfTheStandIns) {
  // An installed copy of the stand-ins first on the PATH, under the name of a Debian tool (its own
  // file, not a link to this one), and a link to the build's: neither is taken for the tool.
  tree.MakeDir("INSTALLED");
  std::filesystem::copy_file(PL_BIN_DIR "/standin", tree.Path("INSTALLED/arc"));
  std::filesystem::permissions(tree.Path("INSTALLED/arc"), std::filesystem::perms::owner_all);
  tree.MakeDir("BUILD");
  ASSERT_EQ(symlink(PL_BIN_DIR "/standin", tree.Path("BUILD/zip").c_str()), 0);
  tree.Script("TOOLS/arc", "exit 0\n");
  tree.Script("TOOLS/zip", "exit 0\n");
  test::ScopedEnv path("PATH", tree.Path("INSTALLED") + ":" + tree.Path("BUILD") + ":" + tree.Path("TOOLS"));
  EXPECT_TRUE(IsStandinProgram(tree.Path("INSTALLED/arc")));
  EXPECT_TRUE(IsStandinProgram(tools::OwnExecutable()));
  EXPECT_FALSE(IsStandinProgram(tree.Path("TOOLS/arc")));
  EXPECT_EQ(FindTool("arc"), tree.Path("TOOLS/arc"));
  EXPECT_EQ(FindTool("zip"), tree.Path("TOOLS/zip"));
  EXPECT_EQ(FindTool(tree.Path("INSTALLED/arc")), std::nullopt);
  // With only the copies there, the tool is missing, as it is.
  test::ScopedEnv only("PATH", tree.Path("INSTALLED"));
  EXPECT_EQ(FindTool("arc"), std::nullopt);
}

TEST_F(BackendTest, TheTimeBoundCanBeSet) {
  {
    test::ScopedEnv unset("PL44_STANDIN_SECONDS", std::nullopt);
    EXPECT_EQ(DefaultTimeLimit(), 1800);
  }
  {
    test::ScopedEnv set("PL44_STANDIN_SECONDS", "90");
    EXPECT_EQ(DefaultTimeLimit(), 90);
  }
  test::ScopedEnv bad("PL44_STANDIN_SECONDS", "soon");
  // A value that is no number falls back to the default, as if the variable were not set.
  EXPECT_EQ(DefaultTimeLimit(), 1800);
}

}  // namespace
}  // namespace pl::standin
