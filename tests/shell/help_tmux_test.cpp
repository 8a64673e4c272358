// End to end: the real pl44 in a private tmux with the pl.hlp the build put beside it. F1 on the
// main screen shows the main-screen topic, Alt-H does the same, Esc gives the screen back; F1 in
// the PKZIP option menu on "-a" shows the topic of adding files, and the menu is still there after.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/ui/help_file.h"
#include "support/tmux_session.h"

namespace pl {
namespace {

using test::TmuxSession;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The first line of a topic of the built help file, as the help window shows it.
std::string FirstLine(int topic) {
  std::optional<HelpFile> file = LoadHelpFile(PL_BIN_DIR "/pl.hlp");
  if (!file || !file->Find(topic) || file->Find(topic)->lines.empty()) return "(no topic " + std::to_string(topic) + ")";
  return file->Find(topic)->lines.front().text;
}

class HelpInTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    std::string templ = (fs::temp_directory_path() / "pl44-help-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(templ.data()));
    root_ = templ;
    fs::create_directories(root_ / "work");
    fs::create_directories(root_ / "out");
    std::ofstream(root_ / "work" / "ALPHA.TXT") << "alpha\n";
    tmux_ = std::make_unique<TmuxSession>(std::vector<std::string>{
        "env", "PL44_DRIVES=C=" + root_.string() + ";D=" PL_BIN_DIR, "PATH=" PL_BIN_DIR ":/usr/bin:/bin", "/bin/sh",
        "-c", "cd '" + root_.string() + "' && exec pl44 C:\\\\WORK C:\\\\OUT"});
    ASSERT_TRUE(Wait("Total Files")) << screen_;
  }
  void TearDown() override {
    tmux_.reset();
    std::error_code ec;
    if (!root_.empty()) fs::remove_all(root_, ec);
  }
  bool Wait(std::string_view text) { return tmux_->WaitForText(text, 15s, &screen_); }
  bool Gone(std::string_view text) {
    return tmux_->WaitFor([&](const std::string& s) { return s.find(text) == std::string::npos; }, 10s, &screen_);
  }

  fs::path root_;
  std::unique_ptr<TmuxSession> tmux_;
  std::string screen_;
};

TEST_F(HelpInTmux, F1OnTheMainScreenShowsTheMainScreenTopic) {
  const std::string text = FirstLine(63);
  tmux_->SendKey("F1");
  ASSERT_TRUE(Wait(text)) << screen_;
  EXPECT_TRUE(Wait(" The main screen ")) << screen_;
  tmux_->SendKey("Escape");
  ASSERT_TRUE(Gone(text)) << screen_;
  EXPECT_TRUE(Wait("ALPHA")) << screen_;
  // Alt-H, for terminals that keep F1; F1 in the help window then shows the index.
  tmux_->SendKey("M-h");
  ASSERT_TRUE(Wait(text)) << screen_;
  tmux_->SendKey("F1");
  EXPECT_TRUE(Wait(" Pelicrate Help Topics ")) << screen_;
  tmux_->SendKey("Escape");
  tmux_->SendKey("Escape");
  EXPECT_TRUE(Gone(" Pelicrate Help Topics ")) << screen_;
}

TEST_F(HelpInTmux, F1InThePkzipMenuOnAddShowsTheTopicOfAddingFiles) {
  const std::string text = FirstLine(81);
  tmux_->SendKey("F9");
  ASSERT_TRUE(Wait(" Name Archive File ")) << screen_;
  tmux_->SendText("NEW");
  tmux_->SendKey("Enter");
  ASSERT_TRUE(Wait(" PKZIP Options ")) << screen_;
  ASSERT_TRUE(Wait("-a  Add files to ZIP file")) << screen_;
  tmux_->SendKey("F1");
  ASSERT_TRUE(Wait(text)) << screen_;
  EXPECT_TRUE(Wait(" Adding files to an archive ")) << screen_;
  tmux_->SendKey("Escape");
  ASSERT_TRUE(Gone(text)) << screen_;
  EXPECT_TRUE(Wait(" PKZIP Options ")) << screen_;
  tmux_->SendKey("Escape");
  EXPECT_TRUE(Gone(" PKZIP Options ")) << screen_;
}

}  // namespace
}  // namespace pl
