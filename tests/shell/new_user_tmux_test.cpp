// End to end, in a private tmux, what a new user meets: a terminal of 80 x 24 and one smaller than
// that, a crash from outside, a stop and fg, a drive table with a fault, and pl44 started by its full
// path from a directory that no drive covers.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "support/tmux_session.h"

namespace pl {
namespace {

using test::CapturedLine;
using test::TmuxSession;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct Directory {
  fs::path path;
  Directory() {
    std::string templ = (fs::temp_directory_path() / "pl44-newuser-XXXXXX").string();
    if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
    path = templ;
    for (int i = 1; i <= 20; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "F%03d.TXT", i);
      std::ofstream(path / name) << std::string(static_cast<size_t>(i), 'x');
    }
  }
  ~Directory() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

class NewUserInTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  }
  // A shell in a terminal of `cols` x `rows`, in the directory of 20 files.
  void Start(int cols, int rows) {
    tmux_ = std::make_unique<TmuxSession>(std::vector<std::string>{"env", "PS1=pl-test$ ", "/bin/sh"}, cols, rows);
    ASSERT_TRUE(tmux_->WaitForText("pl-test$", 15s, &screen_)) << screen_;
    Type("cd " + dir_.path.string());
  }
  void Type(const std::string& line) {
    tmux_->SendText(line);
    tmux_->SendKey("Enter");
  }
  // pl44 on the directory of 20 files, which is drive C: (the program's directory is D:).
  void StartPl44(const std::string& env = "") {
    Type(env + "PL44_DRIVES='C=" + dir_.path.string() + ";D=" PL_BIN_DIR "' PATH=" PL_BIN_DIR ":$PATH pl44");
  }
  // A lister that writes what it is given into log_ by the shell line `record` (LOG stands for the
  // log's path); the PAGER setting that makes pl44 use it.
  std::string RecordingPager(const std::string& record) {
    const fs::path pager = dir_.path / ".pager";
    std::string body = record;
    body.replace(body.find("LOG"), 3, "'" + log_.string() + "'");
    std::ofstream(pager) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(pager, fs::perms::owner_all);
    return "PAGER='" + pager.string() + "' ";
  }
  // What the lister wrote down, once it holds at least `least` bytes (or 15 s have passed).
  std::string Logged(size_t least = 1) const {
    std::string got;
    for (auto until = std::chrono::steady_clock::now() + 15s; std::chrono::steady_clock::now() < until;) {
      std::ifstream in(log_);
      got.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      if (got.size() >= least) break;
      std::this_thread::sleep_for(50ms);
    }
    return got;
  }
  bool Waits(std::string_view text) { return tmux_->WaitForText(text, 15s, &screen_); }
  // The pid of the program the shell runs now.
  pid_t Child() const {
    std::string shell = tmux_->Format("#{pane_pid}");
    std::ifstream children("/proc/" + shell + "/task/" + shell + "/children");
    pid_t pid = 0;
    children >> pid;
    return pid;
  }
  // Alt-X, the farewell, a key: the shell's prompt again.
  void LeaveWithAltX() {
    tmux_->SendKey("M-x");
    ASSERT_TRUE(Waits("Press any key to return to your shell.")) << screen_;
    tmux_->SendKey("Enter");
    ASSERT_TRUE(tmux_->WaitFor(
        [](const std::string& s) {
          size_t bye = s.find("Press any key to return to your shell.");
          return bye != std::string::npos && s.find("pl-test$", bye) != std::string::npos;
        },
        15s, &screen_))
        << screen_;
  }

  Directory dir_;
  fs::path log_ = dir_.path / ".pager.log";
  std::unique_ptr<TmuxSession> tmux_;
  std::string screen_;
};

TEST_F(NewUserInTmux, EightyByTwentyFourShowsFourteenRowsAWindow) {
  Start(80, 24);
  StartPl44();
  ASSERT_TRUE(Waits("Total Files  =         20")) << screen_;
  EXPECT_EQ(CapturedLine(screen_, 19).substr(0, 27), "  Total Files  =         20") << screen_;
  EXPECT_NE(CapturedLine(screen_, 17).find("F014     TXT"), std::string::npos) << screen_;
  EXPECT_EQ(CapturedLine(screen_, 18).find("F015"), std::string::npos) << screen_;
  EXPECT_NE(CapturedLine(screen_, 18).find("╘"), std::string::npos) << screen_;
  EXPECT_EQ(CapturedLine(screen_, 23).substr(0, 16), "  File Time    =") << screen_;
  LeaveWithAltX();
}

TEST_F(NewUserInTmux, AResizeTo24LinesAndBackLaysTheScreenOutAgain) {
  Start(80, 25);
  StartPl44();
  ASSERT_TRUE(Waits("Total Files  =         20")) << screen_;
  ASSERT_NE(CapturedLine(screen_, 18).find("F015     TXT"), std::string::npos) << screen_;
  tmux_->Resize(80, 24);
  // 14 rows a window, and no request to grow.
  ASSERT_TRUE(tmux_->WaitFor([](const std::string& s) { return CapturedLine(s, 19).starts_with("  Total Files"); },
                             15s, &screen_))
      << screen_;
  EXPECT_EQ(screen_.find("Please make"), std::string::npos) << screen_;
  EXPECT_NE(CapturedLine(screen_, 17).find("F014     TXT"), std::string::npos) << screen_;
  EXPECT_NE(CapturedLine(screen_, 18).find("╘"), std::string::npos) << screen_;
  // The keys act on the new layout: PgDn goes to the 15th file.
  tmux_->SendKey("PgDn");
  ASSERT_TRUE(tmux_->WaitFor([](const std::string& s) { return CapturedLine(s, 4).find("F015") != s.npos; }, 15s,
                             &screen_))
      << screen_;
  tmux_->Resize(80, 25);
  ASSERT_TRUE(tmux_->WaitFor([](const std::string& s) { return CapturedLine(s, 20).starts_with("  Total Files"); },
                             15s, &screen_))
      << screen_;
  EXPECT_NE(CapturedLine(screen_, 19).find("╘"), std::string::npos) << screen_;
  // Smaller than 24 lines: the request names 24.
  tmux_->Resize(80, 22);
  EXPECT_TRUE(Waits("Please make the terminal at least 80 x 24 (it is 80 x 22 now).")) << screen_;
  tmux_->Resize(80, 24);
  ASSERT_TRUE(tmux_->WaitFor([](const std::string& s) { return CapturedLine(s, 19).starts_with("  Total Files"); },
                             15s, &screen_))
      << screen_;
  LeaveWithAltX();
}

TEST_F(NewUserInTmux, AMouseClickMovesTheCursorToTheRowADoubleClickShowsThatFile) {
  const std::string pager = RecordingPager("printf '%s\\n' \"$@\" >> LOG");
  Start(80, 25);
  StartPl44(pager);
  ASSERT_TRUE(Waits("Total Files  =         20")) << screen_;
  const std::string press = "\x1b[<0;12;9M", release = "\x1b[<0;12;9m";
  tmux_->SendBytes(press + release);  // LEFT row 6: F006
  ASSERT_TRUE(tmux_->WaitFor([](const std::string& s) { return CapturedLine(s, 20).find("  6   ") == 35; }, 15s,
                             &screen_))
      << screen_;
  EXPECT_FALSE(fs::exists(log_)) << "a single click shows nothing";
  // Twice quickly on row 3: F003 shown by the lister.
  const std::string again = "\x1b[<0;12;6M\x1b[<0;12;6m";
  tmux_->SendBytes(again + again);
  EXPECT_EQ(Logged(), "--\n" + (dir_.path / "F003.TXT").string() + "\n") << tmux_->Capture();
}

TEST_F(NewUserInTmux, EnterShowsFilesWhoseLinuxNamesHoldShellCharacters) {
  // The lister gets each file's Linux path as one argument, never through a shell: a pager that
  // writes down its arguments, one a line.
  const char* const names[] = {"a;b.txt", "c|d.txt", "e>f.txt", "g$(h).txt", "i`j`.txt"};
  for (const char* name : names) std::ofstream(dir_.path / name) << name;
  const std::string pager = RecordingPager("for a in \"$@\"; do printf '%s\\n' \"$a\" >> LOG; done");
  Start(80, 25);
  StartPl44(pager);
  ASSERT_TRUE(Waits("Total Files  =         25")) << screen_;
  std::string expected;
  for (const char* name : names) {
    // The speed search puts the cursor on it (the aliases begin with the same letter; Home clears
    // what was typed before), Enter shows it.
    tmux_->SendKey("Home");
    tmux_->SendText(std::string(1, name[0]));
    tmux_->SendKey("Enter");
    expected += "--\n" + (dir_.path / name).string() + "\n";
    ASSERT_EQ(Logged(expected.size()), expected) << name << "\n" << tmux_->Capture();
    // Back on the main screen before the next.
    ASSERT_TRUE(Waits("Total Files  =         25")) << screen_;
  }
  LeaveWithAltX();
}

TEST_F(NewUserInTmux, ASmallerTerminalShowsTheWholeRequestAndAltXEnds) {
  Start(70, 20);
  StartPl44();
  ASSERT_TRUE(Waits("Please make the terminal at least 80 x 24 (it is 70 x 20 now). Alt-X,")) << screen_;
  EXPECT_NE(screen_.find("Esc or Ctrl-C ends the program."), std::string::npos) << screen_;
  tmux_->SendKey("F5");  // dropped
  tmux_->SendKey("M-x");
  ASSERT_TRUE(tmux_->WaitFor(
      [](const std::string& s) { return s.find("Please make") == std::string::npos && s.find("pl-test$") != s.npos; },
      15s, &screen_))
      << screen_;
  Type("echo status=$?");
  EXPECT_TRUE(Waits("status=0")) << screen_;
  EXPECT_EQ(tmux_->Format("#{alternate_on}"), "0");
}

TEST_F(NewUserInTmux, AKillWithSegvLeavesTheNormalScreenNoMouseAndAVisibleCursor) {
  Start(80, 25);
  StartPl44();
  ASSERT_TRUE(Waits("Total Files  =         20")) << screen_;
  // While it runs: the alternate screen, mouse reports, no cursor.
  ASSERT_EQ(tmux_->Format("#{alternate_on} #{mouse_any_flag} #{cursor_flag}"), "1 1 0");
  pid_t pl44 = Child();
  ASSERT_GT(pl44, 0);
  kill(pl44, SIGSEGV);
  ASSERT_TRUE(tmux_->WaitFor([&](const std::string&) { return tmux_->Format("#{alternate_on}") == "0"; }, 15s))
      << tmux_->Capture();
  Type("echo status=$?");
  EXPECT_TRUE(Waits("status=139")) << screen_;  // 128 + SIGSEGV: it died of the signal
  EXPECT_EQ(tmux_->Format("#{alternate_on} #{mouse_any_flag} #{cursor_flag}"), "0 0 1");
}

TEST_F(NewUserInTmux, AStopFromOutsideAndFgComeBackWithTheCursorHidden) {
  Start(80, 25);
  StartPl44();
  ASSERT_TRUE(Waits("Total Files  =         20")) << screen_;
  pid_t pl44 = Child();
  ASSERT_GT(pl44, 0);
  kill(pl44, SIGTSTP);
  ASSERT_TRUE(tmux_->WaitFor([&](const std::string&) { return tmux_->Format("#{alternate_on}") == "0"; }, 15s))
      << tmux_->Capture();
  EXPECT_EQ(tmux_->Format("#{cursor_flag}"), "1");
  Type("fg");
  ASSERT_TRUE(tmux_->WaitFor(
      [&](const std::string& s) {
        return tmux_->Format("#{alternate_on}") == "1" && s.find("Total Files  =         20") != s.npos;
      },
      15s, &screen_))
      << screen_;
  EXPECT_TRUE(tmux_->WaitFor([&](const std::string&) { return tmux_->Format("#{cursor_flag}") == "0"; }, 5s));
  LeaveWithAltX();
}

TEST_F(NewUserInTmux, ADriveTableWithAFaultIsOneLineAndStatusTwo) {
  Start(80, 25);
  Type("PL44_DRIVES=garbage " PL_BIN_DIR "/pl44; echo status=$?");
  ASSERT_TRUE(Waits("status=2")) << screen_;
  EXPECT_NE(screen_.find("pl44: PL44_DRIVES=\"garbage\" cannot be used (no \"=\" in \"garbage\")"), std::string::npos)
      << screen_;
  EXPECT_EQ(screen_.find("Alt-X to quit"), std::string::npos) << screen_;
}

TEST_F(NewUserInTmux, StartedByItsFullPathFromADirectoryNoDriveCovers) {
  // Only the directory of the files is a drive; pl44 is not on the PATH.
  Start(80, 25);
  Type("PL44_DRIVES='C=" + dir_.path.string() + "' PATH=/usr/bin:/bin " PL_BIN_DIR "/pl44");
  ASSERT_TRUE(Waits("Total Files  =         20")) << screen_;
  EXPECT_EQ(screen_.find("Cannot locate"), std::string::npos) << screen_;
  LeaveWithAltX();
}

TEST_F(NewUserInTmux, TheStandInsBesideAProgramOnNoDriveViewAnArchiveMember) {
  if (std::system("command -v zip >/dev/null 2>&1") != 0) GTEST_SKIP() << "zip is not installed";
  fs::path work = dir_.path / ".work";
  fs::create_directories(work);
  std::ofstream(work / "member.txt") << "the member's own text\n";
  ASSERT_EQ(std::system(("cd '" + work.string() + "' && zip -q '" + (dir_.path / "ARCH.ZIP").string() +
                         "' member.txt")
                            .c_str()),
            0);
  const std::string pager = RecordingPager("cat >> LOG");
  // Only the files' directory is a drive, and the PATH has no stand-in: they are beside pl44.
  Start(80, 25);
  Type(pager + "PL44_DRIVES='C=" + dir_.path.string() + "' PATH=/usr/bin:/bin " PL_BIN_DIR
       "/pl44");
  ASSERT_TRUE(Waits("Total Files  =         21")) << screen_;
  tmux_->SendText("A");
  tmux_->SendKey("Enter");
  ASSERT_TRUE(Waits("MEMBER.TXT")) << screen_;
  tmux_->SendKey("Enter");
  EXPECT_EQ(Logged(), "the member's own text\n") << tmux_->Capture();
  EXPECT_EQ(tmux_->Capture().find("Archive system not in DOS path!"), std::string::npos);
}

}  // namespace
}  // namespace pl
