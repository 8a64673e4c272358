// End to end: the command menu of the real pl44 in a private tmux. "/" opens the tree and each
// submenu opens; an option switches and shows its new state; Sort Type > Size re-sorts the window;
// Save Configuration [A] writes the settings into the program file, and the next start shows them;
// the DOS shell runs commands and the screen comes back whole after exit.
//
// The program runs from a copy in a directory of its own (with plcmd beside it, its command
// interpreter), so that a save changes that copy only; the copy's directory and the work directory
// are drives D: and C:.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/tmux_session.h"

namespace pl {
namespace {

using test::CapturedColumns;
using test::CapturedLine;
using test::TmuxSession;
namespace fs = std::filesystem;

class CommandMenuInTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    std::string templ = (fs::temp_directory_path() / "pl44-menu-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(templ.data()));
    base_ = templ;
    for (const char* d : {"work", "prog"}) fs::create_directories(base_ / d);
    for (const char* p : {"pl44", "plcmd"}) fs::copy_file(fs::path(PL_BIN_DIR) / p, base_ / "prog" / p);
    // Sizes 300, 1 and 50: by name BIG, MID, SMALL; by size SMALL, MID, BIG.
    std::ofstream(base_ / "work" / "big.txt") << std::string(300, 'b');
    std::ofstream(base_ / "work" / "small.txt") << "s";
    std::ofstream(base_ / "work" / "mid.txt") << std::string(50, 'm');

    tmux_ = std::make_unique<TmuxSession>(
        std::vector<std::string>{"env", "PS1=pl-test$ ", "SHELL=/bin/sh", "/bin/sh"});
    ASSERT_TRUE(tmux_->WaitForText("pl-test$", std::chrono::seconds(15), &screen_)) << screen_;
    Start();
  }
  void TearDown() override {
    tmux_.reset();
    std::error_code ec;
    if (!base_.empty()) fs::remove_all(base_, ec);
  }
  void Start() {
    std::string b = base_.string();
    tmux_->SendText("cd " + b + "/work && PL44_DRIVES='C=" + b + "/work;D=" + b + "/prog' PATH=" + b +
                    "/prog:$PATH pl44");
    tmux_->SendKey("Enter");
    ASSERT_TRUE(Shows(4, 7, "BIG      TXT")) << screen_;
  }
  bool Shows(int row, int col, const std::string& text) {
    return tmux_->WaitForAt(row, col, text, kLimit, &screen_);
  }
  bool ShowsText(const std::string& text) { return tmux_->WaitForText(text, kLimit, &screen_); }
  bool Leaves(const std::string& text) {
    return tmux_->WaitFor([&](const std::string& s) { return s.find(text) == std::string::npos; }, kLimit,
                          &screen_);
  }
  void Quit() {
    tmux_->SendKey("M-x");
    ASSERT_TRUE(ShowsText("Press any key to return to your shell.")) << screen_;
    tmux_->SendKey("Enter");
    ASSERT_TRUE(tmux_->WaitFor(
        [](const std::string& s) {
          size_t bye = s.find("Press any key to return to your shell.");
          return bye != std::string::npos && s.find("pl-test$", bye) != std::string::npos;
        },
        kLimit, &screen_))
        << screen_;
  }

  static constexpr std::chrono::seconds kLimit{10};
  fs::path base_;
  std::unique_ptr<TmuxSession> tmux_;
  std::string screen_;
};

TEST_F(CommandMenuInTmux, TheTreeOpensItsSubmenusAndAnOptionShowsItsNewState) {
  tmux_->SendKey("/");
  ASSERT_TRUE(Shows(22, 3, " Archive    UnArchive   Options   DOS    Mask   Find   Sort Type   Config ")) << screen_;
  EXPECT_TRUE(ShowsText("Pelicrate Commands")) << screen_;

  tmux_->SendKey("o");
  ASSERT_TRUE(Shows(4, 22, "╒════════ Option Settings ═════════╕")) << screen_;
  EXPECT_TRUE(Shows(8, 23, " Keep file tags                OFF")) << screen_;
  tmux_->SendKey("k");
  EXPECT_TRUE(Shows(8, 23, " Keep file tags                 ON")) << screen_;
  EXPECT_TRUE(ShowsText("If ON, retains tags on files following operations.")) << screen_;

  tmux_->SendKey("Escape");
  ASSERT_TRUE(Leaves("Option Settings")) << screen_;
  tmux_->SendKey("s");
  ASSERT_TRUE(Shows(9, 34, "╒═ Sort Select ═╕")) << screen_;
  tmux_->SendKey("Escape");
  ASSERT_TRUE(Leaves("Sort Select")) << screen_;
  tmux_->SendKey("c");
  ASSERT_TRUE(Shows(4, 27, "╒══════ Configuration ══════╕")) << screen_;
  EXPECT_TRUE(Shows(16, 28, "Save Configuration")) << screen_;

  // Esc level by level, and the main screen is back.
  tmux_->SendKey("Escape");
  ASSERT_TRUE(Leaves("Configuration")) << screen_;
  tmux_->SendKey("Escape");
  ASSERT_TRUE(Leaves("Pelicrate Commands")) << screen_;
  EXPECT_TRUE(ShowsText("Slash (/ or \\) key for menu")) << screen_;
  Quit();
}

TEST_F(CommandMenuInTmux, SortBySizeReSortsTheWindow) {
  EXPECT_TRUE(Shows(5, 7, "MID      TXT")) << screen_;
  tmux_->SendText("\\");
  ASSERT_TRUE(ShowsText("Pelicrate Commands")) << screen_;
  tmux_->SendKey("s");
  ASSERT_TRUE(ShowsText("Sort Select")) << screen_;
  tmux_->SendKey("s");
  EXPECT_TRUE(Shows(4, 7, "SMALL    TXT")) << screen_;
  EXPECT_TRUE(Shows(5, 7, "MID      TXT")) << screen_;
  EXPECT_TRUE(Shows(6, 7, "BIG      TXT")) << screen_;
  // The menu stays, on the same entry.
  EXPECT_TRUE(ShowsText("Sorted numerically by file size.")) << screen_;
  EXPECT_TRUE(ShowsText("Sort Select")) << screen_;
  Quit();
}

TEST_F(CommandMenuInTmux, SaveConfigurationIntoTheProgramFileIsThereAtTheNextStart) {
  tmux_->SendKey("/");
  ASSERT_TRUE(ShowsText("Pelicrate Commands")) << screen_;
  tmux_->SendKey("o");
  ASSERT_TRUE(ShowsText("Option Settings")) << screen_;
  tmux_->SendKey("u");
  ASSERT_TRUE(Shows(14, 23, " Use Password                   ON")) << screen_;
  tmux_->SendKey("Escape");
  ASSERT_TRUE(Leaves("Option Settings")) << screen_;
  tmux_->SendKey("c");
  ASSERT_TRUE(ShowsText("Configuration")) << screen_;
  tmux_->SendKey("s");
  ASSERT_TRUE(ShowsText("[A]  Save TO D:\\PL44")) << screen_;
  tmux_->SendKey("a");
  ASSERT_TRUE(ShowsText("SAVED to D:\\PL44")) << screen_;
  tmux_->SendKey("Enter");
  ASSERT_TRUE(ShowsText("Select one (ESC to abort):")) << screen_;
  tmux_->SendKey("Escape");
  ASSERT_TRUE(Leaves("Save Defaults")) << screen_;
  tmux_->SendKey("Escape");
  tmux_->SendKey("Escape");
  ASSERT_TRUE(Leaves("Pelicrate Commands")) << screen_;
  Quit();

  // The copy that was saved into starts with the option on.
  Start();
  tmux_->SendKey("/");
  ASSERT_TRUE(ShowsText("Pelicrate Commands")) << screen_;
  tmux_->SendKey("o");
  EXPECT_TRUE(Shows(14, 23, " Use Password                   ON")) << screen_;
  tmux_->SendKey("Escape");
  tmux_->SendKey("Escape");
  ASSERT_TRUE(Leaves("Pelicrate Commands")) << screen_;
  Quit();
}

// The screen's cells and colours without the clock line, which may turn a minute meanwhile.
std::string WithoutClock(const std::string& screen) {
  std::istringstream in(screen);
  std::string line, out;
  for (int row = 1; std::getline(in, line); ++row)
    if (row != 25) out += line + "\n";
  return out;
}

TEST_F(CommandMenuInTmux, TheDosShellRunsCommandsAndTheScreenComesBackWhole) {
  tmux_->SendKey("/");
  ASSERT_TRUE(ShowsText("Pelicrate Commands")) << screen_;
  for (int i = 0; i < 3; ++i) tmux_->SendKey("Right");
  ASSERT_TRUE(ShowsText("Exit Pelicrate temporarily to DOS.")) << screen_;
  std::string before = WithoutClock(tmux_->CaptureWithAttributes());

  tmux_->SendKey("Enter");
  ASSERT_TRUE(ShowsText("Use EXIT to return to Pelicrate. (exit or Ctrl-D)")) << screen_;
  ASSERT_TRUE(ShowsText("pl-test$")) << screen_;
  tmux_->SendText("echo dos-$((40+2)) && pwd");
  tmux_->SendKey("Enter");
  ASSERT_TRUE(ShowsText("dos-42")) << screen_;
  // The shell runs in the current window's directory.
  EXPECT_NE(screen_.find((base_ / "work").string()), std::string::npos) << screen_;
  tmux_->SendText("exit");
  tmux_->SendKey("Enter");

  ASSERT_TRUE(ShowsText("Exit Pelicrate temporarily to DOS.")) << screen_;
  ASSERT_TRUE(tmux_->WaitFor([&](const std::string&) { return WithoutClock(tmux_->CaptureWithAttributes()) == before; },
                             kLimit, &screen_))
      << screen_;
  tmux_->SendKey("Escape");
  ASSERT_TRUE(Leaves("Pelicrate Commands")) << screen_;
  Quit();
}

}  // namespace
}  // namespace pl
