// A copy of the built pl44 with settings saved into it starts with those settings.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>

#include "support/tmux_session.h"

namespace pl {
namespace {

namespace fs = std::filesystem;
using test::TmuxSession;

TEST(SavedProgramFile, ACopyStartedAgainShowsTheSavedSettings) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  std::string templ = (fs::temp_directory_path() / "pl44-saved-XXXXXX").string();
  ASSERT_TRUE(mkdtemp(templ.data()));
  fs::path root(templ);
  fs::create_directories(root / "bin");
  // The marker file gives the saved directory a name to show, so the test can tell that its
  // contents were listed.
  fs::create_directories(root / "work" / "start");
  std::ofstream(root / "work" / "start" / "marker.txt") << "x";
  // The save rewrites a program file, so it works on a copy and leaves the built one unchanged.
  fs::copy_file(fs::path(PL_BIN_DIR) / "pl44", root / "bin" / "pl44");
  // The temporary root is the whole of drive C:, so C:\WORK\START is root/work/start.
  const std::string drives = "C=" + root.string();

  // A separate process does the save, so the settings can reach the later run only through files.
  std::string save = "PL44_DRIVES='" + drives + "' " + PL_TEST_BIN_DIR + "/save_into_program 'C:\\BIN\\PL44' 'C:\\WORK\\START'";
  ASSERT_EQ(WEXITSTATUS(std::system(save.c_str())), 0);

  TmuxSession tmux({"env", "PL44_DRIVES=" + drives, "PATH=" + (root / "bin").string() + ":/usr/bin:/bin", "sh", "-c",
                    "cd '" + root.string() + "' && pl44; sleep 30"});
  std::string screen;
  EXPECT_TRUE(tmux.WaitFor(
      [](const std::string& s) { return s.find("C:\\WORK\\START\\*.*") != std::string::npos && s.find("MARKER") != std::string::npos; },
      std::chrono::seconds(15), &screen))
      << screen;
  // The RIGHT window keeps the start directory: only the LEFT start path was saved.
  EXPECT_NE(screen.find("═C:\\*.*"), std::string::npos) << screen;
  // Alt-X leads to a farewell that waits for a key, which the Enter below supplies.
  tmux.SendKey("M-x");
  EXPECT_TRUE(tmux.WaitForText("Press any key", std::chrono::seconds(15), &screen)) << screen;
  tmux.SendKey("Enter");
  fs::remove_all(root);
}

}  // namespace
}  // namespace pl
