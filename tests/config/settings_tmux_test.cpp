// End to end in a private tmux: the real pl44 changes drive with F3, and opens the masks with Ctrl-M
// where the terminal reports it apart from Enter and with Alt-K, the binding every terminal can send.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "support/tmux_session.h"

namespace pl {
namespace {

namespace fs = std::filesystem;
using test::TmuxSession;

// Drive C: and drive D: as two temporary directories, one file on each.
class DrivesInTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    std::string templ = (fs::temp_directory_path() / "pl44-drives-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(templ.data()));
    root_ = templ;
    fs::create_directories(root_ / "c");
    fs::create_directories(root_ / "d");
    std::ofstream(root_ / "c" / "ON_C.TXT") << "c";
    std::ofstream(root_ / "d" / "ON_D.TXT") << "d";
    const std::string drives = "C=" + (root_ / "c").string() + ";D=" + (root_ / "d").string();
    tmux_ = std::make_unique<TmuxSession>(std::vector<std::string>{
        "env", "PL44_DRIVES=" + drives, "PATH=" PL_BIN_DIR ":/usr/bin:/bin", "sh", "-c",
        "cd '" + (root_ / "c").string() + "' && pl44; sleep 30"});
    ASSERT_TRUE(tmux_->WaitForText("ON_C", std::chrono::seconds(15), &screen_)) << screen_;
  }
  void TearDown() override {
    tmux_.reset();
    std::error_code ec;
    if (!root_.empty()) fs::remove_all(root_, ec);
  }

  fs::path root_;
  std::unique_ptr<TmuxSession> tmux_;
  std::string screen_;
};

TEST_F(DrivesInTmux, F3AndDShowDriveD) {
  tmux_->SendKey("F3");
  ASSERT_TRUE(tmux_->WaitForText("Active drive is C:", std::chrono::seconds(10), &screen_)) << screen_;
  EXPECT_NE(screen_.find("New Drive?"), std::string::npos) << screen_;
  tmux_->SendText("d");
  ASSERT_TRUE(tmux_->WaitForAt(3, 4, "D:\\*.*", std::chrono::seconds(10), &screen_)) << screen_;
  EXPECT_TRUE(tmux_->WaitForText("ON_D", std::chrono::seconds(10), &screen_)) << screen_;
  EXPECT_EQ(screen_.find("Change Drive"), std::string::npos) << screen_;

  // A drive that is not in the table is refused; the window stays on D:.
  tmux_->SendKey("F3");
  ASSERT_TRUE(tmux_->WaitForText("Active drive is D:", std::chrono::seconds(10), &screen_)) << screen_;
  tmux_->SendText("q");
  EXPECT_TRUE(tmux_->WaitForText("Invalid drive designator.", std::chrono::seconds(10), &screen_)) << screen_;
  tmux_->SendKey("Enter");
  EXPECT_TRUE(tmux_->WaitFor([](const std::string& s) { return s.find("Critical Error") == std::string::npos; },
                             std::chrono::seconds(10), &screen_))
      << screen_;
  EXPECT_NE(screen_.find("D:\\*.*"), std::string::npos) << screen_;
}

TEST_F(DrivesInTmux, AltKAndACtrlMReportedApartOpenTheMasks) {
  // Ctrl-M as a terminal with modified-key reports sends it (CSI 109;5u), not as Enter.
  tmux_->SendBytes("\x1b[109;5u");
  ASSERT_TRUE(tmux_->WaitForText("Select/Change Masks", std::chrono::seconds(10), &screen_)) << screen_;
  tmux_->SendKey("Escape");
  ASSERT_TRUE(tmux_->WaitFor([](const std::string& s) { return s.find("Select/Change Masks") == std::string::npos; },
                             std::chrono::seconds(10), &screen_))
      << screen_;

  tmux_->SendKey("M-k");
  ASSERT_TRUE(tmux_->WaitForText("Select/Change Masks", std::chrono::seconds(10), &screen_)) << screen_;
  // The first mask off, then Esc: the LEFT window lists nothing.
  tmux_->SendKey("Space");
  tmux_->SendKey("Escape");
  EXPECT_TRUE(tmux_->WaitForAt(20, 1, "  Total Files  =          0", std::chrono::seconds(10), &screen_)) << screen_;
  EXPECT_EQ(screen_.find("Select/Change Masks"), std::string::npos) << screen_;
}

}  // namespace
}  // namespace pl
