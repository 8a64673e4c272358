// End to end: the real pl44 in a private tmux, with two archivers on its PATH (fake programs that
// only need to be found): F2 lists the six systems, a system whose program is missing is reported
// and the one in use stays, one that is there is taken; F6 renames a real file.
//
// The program runs from a copy in a directory of its own, so that the stand-ins beside the built
// program do not count as present; its directory, the work directory and the fake programs' directory
// are drives C:, D: and E:, so that the DOS PATH holds D:\ and E:\.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/tmux_session.h"

namespace pl {
namespace {

using test::TmuxSession;
namespace fs = std::filesystem;

class SystemsInTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    std::string templ = (fs::temp_directory_path() / "pl44-systems-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(templ.data()));
    base_ = templ;
    for (const char* d : {"work", "prog", "tools"}) fs::create_directories(base_ / d);
    fs::copy_file(fs::path(PL_BIN_DIR) / "pl44", base_ / "prog" / "pl44");
    for (const char* p : {"pkunzip", "arc"}) {
      std::ofstream(base_ / "tools" / p) << "#!/bin/sh\n";
      fs::permissions(base_ / "tools" / p, fs::perms::owner_all);
    }
    std::ofstream(base_ / "work" / "notes.txt") << "my notes\n";

    tmux_ = std::make_unique<TmuxSession>(std::vector<std::string>{"env", "PS1=pl-test$ ", "/bin/sh"});
    ASSERT_TRUE(tmux_->WaitForText("pl-test$", std::chrono::seconds(15), &screen_)) << screen_;
    std::string b = base_.string();
    tmux_->SendText("cd " + b + "/work && PL44_DRIVES='C=" + b + "/work;D=" + b + "/prog;E=" + b +
                    "/tools' PATH=" + b + "/prog:" + b + "/tools:$PATH pl44");
    tmux_->SendKey("Enter");
    ASSERT_TRUE(tmux_->WaitForAt(23, 43, "PKZIP/PKUNZIP is active", std::chrono::seconds(15), &screen_))
        << screen_;
  }
  void TearDown() override {
    tmux_.reset();
    std::error_code ec;
    if (!base_.empty()) fs::remove_all(base_, ec);
  }
  bool Shows(int row, int col, const std::string& text) {
    return tmux_->WaitForAt(row, col, text, kLimit, &screen_);
  }

  static constexpr std::chrono::seconds kLimit{10};
  fs::path base_;
  std::unique_ptr<TmuxSession> tmux_;
  std::string screen_;
};

TEST_F(SystemsInTmux, F2ChoosesASystemThatIsThereAndF6RenamesAFile) {
  tmux_->SendKey("F2");
  ASSERT_TRUE(Shows(9, 23, "╔═══ Default ARChive System ════╗")) << screen_;
  const char* rows[] = {"A - ARC from SEA",          "P - PKPAK/UNPAK",     "B - ARCA/E from Buerg",
                        "Z - ZIP/UNZIP from PKWare", "K - PAK from NoGate", "L - LHARC from Yoshi"};
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(Shows(10 + i, 24, rows[i])) << screen_;

  // LHARC is not on the PATH: the message, and PKZIP stays in use.
  tmux_->SendKey("l");
  ASSERT_TRUE(tmux_->WaitForText("Archive system not in DOS path!", kLimit, &screen_)) << screen_;
  tmux_->SendKey("Enter");
  ASSERT_TRUE(tmux_->WaitFor(
      [](const std::string& s) {
        return s.find("Archive system not in DOS path!") == std::string::npos &&
               s.find("Default ARChive System") == std::string::npos;
      },
      kLimit, &screen_))
      << screen_;
  EXPECT_TRUE(Shows(23, 43, "PKZIP/PKUNZIP is active")) << screen_;

  // ARC is there: it becomes the system in use.
  tmux_->SendKey("F2");
  ASSERT_TRUE(Shows(10, 24, "A - ARC from SEA")) << screen_;
  tmux_->SendKey("a");
  EXPECT_TRUE(Shows(23, 43, "ARC is active")) << screen_;
  // Nothing of the longer name is left (the capture drops trailing blanks).
  EXPECT_EQ(test::CapturedColumns(test::CapturedLine(screen_, 23), 43, 30), "ARC is active") << screen_;

  // F6 on the only file.
  ASSERT_TRUE(Shows(4, 7, "NOTES    TXT")) << screen_;
  tmux_->SendKey("F6");
  ASSERT_TRUE(tmux_->WaitForText("New file name for NOTES.TXT", kLimit, &screen_)) << screen_;
  tmux_->SendText("renamed.txt");
  tmux_->SendKey("Enter");
  EXPECT_TRUE(Shows(4, 7, "RENAMED  TXT")) << screen_;
  EXPECT_TRUE(fs::exists(base_ / "work" / "renamed.txt"));
  EXPECT_FALSE(fs::exists(base_ / "work" / "notes.txt"));
  std::ifstream in(base_ / "work" / "renamed.txt");
  std::string content;
  std::getline(in, content);
  EXPECT_EQ(content, "my notes");

  tmux_->SendKey("M-x");
  ASSERT_TRUE(tmux_->WaitForText("Press any key to return to your shell.", kLimit, &screen_)) << screen_;
  tmux_->SendKey("Enter");
  EXPECT_TRUE(tmux_->WaitFor(
      [](const std::string& s) {
        size_t bye = s.find("Press any key to return to your shell.");
        return bye != std::string::npos && s.find("pl-test$", bye) != std::string::npos;
      },
      kLimit, &screen_))
      << screen_;
}

}  // namespace
}  // namespace pl
