// End to end: the real pl44 on a real directory of 300 files in a private tmux, driven as a user
// drives it: cursor keys, pages, tags and their totals, the window switch, F4, the speed search,
// Ctrl-Home, Esc and N, Alt-X; afterwards the shell's screen is back with nothing of ours on it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/tmux_session.h"

namespace pl {
namespace {

using test::CapturedColumns;
using test::CapturedLine;
using test::TmuxSession;
namespace fs = std::filesystem;

struct Directory {
  fs::path path;
  Directory() {
    std::string templ = (fs::temp_directory_path() / "pl44-tmux-XXXXXX").string();
    if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
    path = templ;
    // F001.TXT .. F300.TXT of 1001 .. 1300 bytes.
    for (int i = 1; i <= 300; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "F%03d.TXT", i);
      std::ofstream(path / name) << std::string(static_cast<size_t>(1000 + i), 'x');
    }
  }
  ~Directory() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

class LoopInTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    tmux_ = std::make_unique<TmuxSession>(std::vector<std::string>{"env", "PS1=pl-test$ ", "/bin/sh"});
    ASSERT_TRUE(tmux_->WaitForText("pl-test$", std::chrono::seconds(15), &screen_)) << screen_;
    // The directory is drive C: itself (and the program's directory D:): under the default mapping it
    // would sit in /tmp among the directories of other tests, whose coming and going renumbers the
    // DOS aliases of their names.
    tmux_->SendText("cd " + dir_.path.string() + " && echo before-pl44 && PL44_DRIVES='C=" + dir_.path.string() +
                    ";D=" PL_BIN_DIR "' PATH=" PL_BIN_DIR ":$PATH pl44");
    tmux_->SendKey("Enter");
    ASSERT_TRUE(tmux_->WaitForText("Total Files  =        300", std::chrono::seconds(15), &screen_)) << screen_;
  }
  // Sends a key (its tmux name), then waits until row `row` shows `text` from column `col`.
  bool Key(const std::string& key, int row, int col, const std::string& text) {
    tmux_->SendKey(key);
    return Shows(row, col, text);
  }
  bool Shows(int row, int col, const std::string& text,
             std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    return tmux_->WaitForAt(row, col, text, limit, &screen_);
  }

  Directory dir_;
  std::unique_ptr<TmuxSession> tmux_;
  std::string screen_;
};

TEST_F(LoopInTmux, KeysOfTheMainScreenAsAUserExpectsThem) {
  // Cursor index under the LEFT window: row 20, columns 36..38.
  EXPECT_TRUE(Key("Down", 20, 36, "  2")) << screen_;
  EXPECT_TRUE(Key("Down", 20, 36, "  3")) << screen_;
  EXPECT_TRUE(Key("Up", 20, 36, "  2")) << screen_;
  EXPECT_TRUE(Key("NPage", 20, 36, " 17")) << screen_;
  EXPECT_EQ(CapturedColumns(CapturedLine(screen_, 4), 7, 4), "F016") << screen_;
  EXPECT_TRUE(Key("PPage", 20, 36, "  2")) << screen_;
  EXPECT_TRUE(Key("End", 20, 36, "300")) << screen_;
  EXPECT_NE(CapturedLine(screen_, 19).find("Page 20 "), std::string::npos) << screen_;
  EXPECT_TRUE(Key("Home", 20, 36, "  1")) << screen_;

  // Two tags: the totals under the LEFT window.
  EXPECT_TRUE(Key("Space", 22, 3, "Files Tagged =          1")) << screen_;
  EXPECT_TRUE(Key("Space", 22, 3, "Files Tagged =          2")) << screen_;
  EXPECT_TRUE(Shows(23, 3, "Bytes Tagged =      2,003")) << screen_;
  EXPECT_EQ(CapturedColumns(CapturedLine(screen_, 4), 4, 1), "♦") << screen_;

  // Tab: the RIGHT window's cursor index, the LEFT cursor row marked.
  EXPECT_TRUE(Key("Tab", 6, 5, "█")) << screen_;  // the LEFT cursor is on row 3
  EXPECT_TRUE(Key("Down", 20, 76, "  2")) << screen_;
  // F4 with both windows on one directory changes nothing.
  std::string before = screen_;
  tmux_->SendKey("F4");
  tmux_->SendKey("Down");
  EXPECT_TRUE(Shows(20, 76, "  3")) << screen_;
  EXPECT_EQ(CapturedLine(screen_, 3), CapturedLine(before, 3));
  EXPECT_TRUE(Key("Tab", 20, 36, "  3")) << screen_;

  // Typing a name: the cursor goes to it and the text shows on the frame.
  tmux_->SendText("f2");
  EXPECT_TRUE(Shows(20, 36, "200")) << screen_;
  EXPECT_EQ(CapturedColumns(CapturedLine(screen_, 19), 5, 4), " F2 ") << screen_;

  // Ctrl-Home: the start directory again, cursor on the first file, tags gone.
  EXPECT_TRUE(Key("C-Home", 20, 36, "  1")) << screen_;
  EXPECT_TRUE(Shows(22, 3, "Files Tagged =          0")) << screen_;

  // Esc asks; N keeps the program.
  EXPECT_TRUE(Key("Escape", 10, 22, "Do you really want to Quit (Y/N)? ")) << screen_;
  tmux_->SendKey("n");
  EXPECT_TRUE(
      tmux_->WaitFor([](const std::string& s) { return s.find("Exit Pelicrate") == std::string::npos; },
                     std::chrono::seconds(10), &screen_))
      << screen_;
  EXPECT_NE(screen_.find("Alt-X to quit"), std::string::npos) << screen_;

  // Alt-X: the farewell lines on the shell's screen, one key, and the shell is back.
  tmux_->SendKey("M-x");
  ASSERT_TRUE(
      tmux_->WaitForText("Press any key to return to your shell.", std::chrono::seconds(10), &screen_))
      << screen_;
  tmux_->SendKey("Enter");
  ASSERT_TRUE(tmux_->WaitFor(
      [](const std::string& s) {
        size_t bye = s.find("Press any key to return to your shell.");
        return bye != std::string::npos && s.find("pl-test$", bye) != std::string::npos;
      },
      std::chrono::seconds(10), &screen_))
      << screen_;
  EXPECT_NE(screen_.find("before-pl44"), std::string::npos) << screen_;
  EXPECT_EQ(screen_.find("Alt-X to quit"), std::string::npos) << screen_;
  EXPECT_EQ(screen_.find("Total Files"), std::string::npos) << screen_;
}

}  // namespace
}  // namespace pl
