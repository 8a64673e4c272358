// End to end: the real pl44 in a private tmux launches programs through plcmd and the stand-ins as a
// user would: Enter on a text file shows it in less through LIST, q returns; Ctrl-Enter on a batch
// file shows its line on the plain screen until the closing key; Ctrl-Enter on a DOS program shows
// its one-line message. After each the main screen is back cell for cell.
#include <sys/stat.h>
#include <utime.h>

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "support/golden.h"
#include "support/tmux_session.h"

namespace pl {
namespace {

using test::TmuxSession;
namespace fs = std::filesystem;

constexpr std::string_view kTitle = "Pelicrate 4.4  Archive Manager";

// A directory of three files, all dated 5 January 1991 at 09:05 so that the rows do not change.
struct Files {
  fs::path path;
  Files() {
    std::string templ = (fs::temp_directory_path() / "pl44-launch-XXXXXX").string();
    if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
    path = templ;
    Write("README.TXT", "hello from the lister\n");
    Write("ECHO.BAT", "@ECHO OFF\r\nREM not shown\r\nECHO batch line here\r\n");
    Write("DOSPROG.EXE", std::string("MZ\x90\x00\x03\x00\x00\x00", 8) + "a program for DOS");
  }
  ~Files() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  void Write(const std::string& name, const std::string& content) {
    std::ofstream(path / name, std::ios::binary) << content;
    std::tm tm{};
    tm.tm_year = 91;
    tm.tm_mon = 0;
    tm.tm_mday = 5;
    tm.tm_hour = 9;
    tm.tm_min = 5;
    tm.tm_isdst = -1;
    utimbuf times{std::mktime(&tm), std::mktime(&tm)};
    utime((path / name).c_str(), &times);
  }
};

// A captured screen with what the machine decides blanked: the free space and the clock line.
std::string Masked(const std::string& screen) {
  std::string out = std::regex_replace(screen, std::regex("Bytes free = [0-9]+"), "Bytes free = #");
  return std::regex_replace(out, std::regex("[0-9]{2}:[0-9]{2}[ap] [A-Za-z]+ [0-9-]+"), "# clock #");
}

class LaunchingInTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    tmux_ = std::make_unique<TmuxSession>(std::vector<std::string>{"env", "PS1=pl-test$ ", "/bin/sh"});
    ASSERT_TRUE(tmux_->WaitForText("pl-test$", std::chrono::seconds(15), &screen_)) << screen_;
    tmux_->SendText("cd " + files_.path.string() + " && env -u COMSPEC -u LESS PAGER=less PL44_DRIVES='C=" +
                    files_.path.string() + ";D=" PL_BIN_DIR "' PATH=" PL_BIN_DIR ":$PATH pl44");
    tmux_->SendKey("Enter");
    ASSERT_TRUE(tmux_->WaitForText("Total Files  =          3", std::chrono::seconds(15), &screen_)) << screen_;
  }

  // The main screen once the LEFT cursor is on entry `index` (its number under the window, row 20).
  std::string MainScreenAtEntry(int index) {
    std::string want = "  " + std::to_string(index);
    EXPECT_TRUE(tmux_->WaitFor(
        [&](const std::string& s) {
          std::istringstream lines(s);
          std::string line;
          for (int r = 1; r <= 20 && std::getline(lines, line); ++r) {
          }
          return line.size() >= 38 && line.substr(35, 3) == want;
        },
        std::chrono::seconds(10), &screen_))
        << screen_;
    return Masked(tmux_->CaptureWithAttributes());
  }

  // Waits until the main screen is back and returns it.
  std::string MainScreenBack() {
    EXPECT_TRUE(tmux_->WaitForText("Total Files  =          3", std::chrono::seconds(15), &screen_)) << screen_;
    // Every cell is sent again; wait until the last row has come too.
    tmux_->WaitForText("Convert to ZIP", std::chrono::seconds(5), &screen_);
    return Masked(tmux_->CaptureWithAttributes());
  }

  Files files_;
  std::unique_ptr<TmuxSession> tmux_;
  std::string screen_;
};

TEST_F(LaunchingInTmux, ABatchFileEchoesItsLineOnThePlainScreenUntilTheClosingKey) {
  // The files are listed by extension: ECHO.BAT, DOSPROG.EXE, README.TXT.
  std::string before = MainScreenAtEntry(1);
  EXPECT_TRUE(test::MatchesGoldenFile(Masked(tmux_->Capture()), "shell/launch_main_screen.txt"));

  tmux_->SendKey("C-Enter");
  ASSERT_TRUE(tmux_->WaitForText("Any key returns to Pelicrate....", std::chrono::seconds(15), &screen_))
      << screen_;
  EXPECT_NE(screen_.find("batch line here"), std::string::npos) << screen_;
  EXPECT_EQ(screen_.find("not shown"), std::string::npos) << screen_;
  EXPECT_EQ(screen_.find(kTitle), std::string::npos) << screen_;

  tmux_->SendKey("Enter");
  EXPECT_EQ(MainScreenBack(), before);
}

TEST_F(LaunchingInTmux, ADosProgramGivesItsOneLineMessage) {
  tmux_->SendKey("Down");
  std::string before = MainScreenAtEntry(2);

  tmux_->SendKey("C-Enter");
  ASSERT_TRUE(tmux_->WaitForText("Any key returns to Pelicrate....", std::chrono::seconds(15), &screen_))
      << screen_;
  EXPECT_NE(screen_.find("DOSPROG.EXE: a DOS program; it cannot run here."), std::string::npos) << screen_;

  tmux_->SendKey("Enter");
  EXPECT_EQ(MainScreenBack(), before);
}

TEST_F(LaunchingInTmux, EnterOnATextFileShowsItInLessAndQReturns) {
  tmux_->SendKey("Down");
  tmux_->SendKey("Down");
  std::string before = MainScreenAtEntry(3);

  tmux_->SendKey("Enter");
  ASSERT_TRUE(tmux_->WaitForText("hello from the lister", std::chrono::seconds(15), &screen_)) << screen_;
  EXPECT_EQ(screen_.find(kTitle), std::string::npos) << screen_;

  tmux_->SendKey("q");
  EXPECT_EQ(MainScreenBack(), before);
}

}  // namespace
}  // namespace pl
